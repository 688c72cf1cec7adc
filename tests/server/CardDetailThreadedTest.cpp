// The card detail of another player's card on the running server: read under that player's
// lock while the player sells cards on another connection, and found again after a restart
// (the bids' directory is rebuilt from the state file). The test control that gives cards is
// what the end-to-end runs use to fill a bag.
#include <gtest/gtest.h>

#include <thread>

#include "Catalogue.h"
#include "ServerHarness.h"

namespace {

std::vector<int> heroBids(const nlohmann::json& bag)
{
    std::vector<int> bids;
    for (const auto& card : bag["list"])
        if (card["active"] == 0) bids.push_back(card["bid"]);
    return bids;
}

TEST(CardDetailServer, AnotherPlayersCardsAreReadWhileTheySellThemAndAfterARestart)
{
    ServerOptions options = test::serverOptions();
    options.statePath = test::tempPath("cards.db");
    const int hero = Catalogue::kCompanionHero;
    std::vector<int> theirs;
    {
        test::RunningServer running(options);
        const std::string mine = running.signUp("小明", "p1")["token"];
        const std::string seller = running.signUp("阿强", "p2")["token"];
        running.control("give_cards", {{"nickname", "阿强"}, {"type", 1}, {"cid", hero}, {"count", 30}});
        theirs = heroBids(running.post("card/bag_list", "type=1&token=" + seller));
        ASSERT_EQ(theirs.size(), 34u);  // four starters and the thirty given

        // They sell half of them one by one while the detail of each is asked on another
        // connection: every answer is the card or "no such card", never anything else.
        httplib::Client other("127.0.0.1", running.server->httpPort());
        std::thread sales([&] {
            for (size_t i = 0; i < theirs.size() / 2; ++i)
                other.Post("/card/sale_role", "bid=" + std::to_string(theirs[i]) + "&token=" + seller,
                           "application/x-www-form-urlencoded");
        });
        int found = 0;
        for (int round = 0; round < 3; ++round)
            for (int bid : theirs) {
                const auto answer = running.post("card/card_info", "type=1&bid=" + std::to_string(bid) + "&token=" + mine);
                if (answer["ok"] == 1 && answer["card_info"]["bid"] == bid) {
                    ++found;
                } else {
                    EXPECT_EQ(answer["msg"], "卡牌不存在") << answer.dump();
                }
            }
        sales.join();
        EXPECT_GT(found, 0);
        const auto left = heroBids(running.post("card/bag_list", "type=1&token=" + seller));
        EXPECT_EQ(left.size(), theirs.size() - theirs.size() / 2);
    }
    {
        test::RunningServer restarted(options);
        const auto login = restarted.post("login", test::loginBody("p1", "dev-p1", restarted.ltokens->of("p1")));
        const std::string mine = login["token"];
        const int kept = theirs.back(), sold = theirs.front();
        const auto shown = restarted.post("card/card_info", "type=1&bid=" + std::to_string(kept) + "&token=" + mine);
        EXPECT_EQ(shown["card_info"]["bid"], kept) << shown.dump();
        EXPECT_EQ(restarted.post("card/card_info", "type=1&bid=" + std::to_string(sold) + "&token=" + mine)["ok"], 0);
    }
    std::filesystem::remove(options.statePath);
}

}  // namespace
