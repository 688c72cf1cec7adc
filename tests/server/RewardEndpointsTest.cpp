// The awards and the atlas: the states a new player starts with and the badge counts in every
// "userdata", collecting once (a resent collect grants nothing), the refusals, the recharge
// list, and the atlas marking the cards a player ever owned.
#include <gtest/gtest.h>

#include "GiftEndpoints.h"
#include "TestSupport.h"

namespace {

// Returns a pointer into the caller's list, valid only while that list lives and is unchanged;
// nullptr when no award has the id.
const nlohmann::json* awardWithId(const nlohmann::json& list, int id)
{
    for (const auto& award : list)
        if (award["id"] == id) return &award;
    return nullptr;
}

TEST(RewardEndpoints, ANewPlayerHasACollectableAPendingAndACollectedGameAward)
{
    test::Game game;
    const std::string token = game.signUp();
    auto answer = game.post("award/index", test::emptyBody(token));
    ASSERT_EQ(answer["ok"], 1) << answer.dump();
    const auto& list = answer["award_list"];
    // Counts the rows by status: 0 is pending, 1 can be collected, 2 is already collected.
    std::map<int, int> byStatus;
    for (const auto& award : list) {
        ++byStatus[award["status"].get<int>()];
        EXPECT_TRUE(award["title"].is_string());
        for (const char* member : {"id", "type", "sort", "ico", "light"}) EXPECT_TRUE(award[member].is_number_integer());
    }
    EXPECT_EQ(byStatus[1], 1);
    EXPECT_GE(byStatus[0], 1);
    EXPECT_EQ(byStatus[2], 1);
    // The badge counts only what can be collected now: one row has status 1, and the pending and
    // collected rows add nothing.
    EXPECT_EQ(answer["userdata"]["new_award"], 1);
    EXPECT_EQ(answer["userdata"]["new_award_total"], 1);
    EXPECT_EQ(game.post("main/index", test::emptyBody(token))["userdata"]["new_award"], 1) << "the home badge too";
}

TEST(RewardEndpoints, CollectingGrantsOnceAndKeepsTheRowAsCollected)
{
    test::Game game;
    const std::string token = game.signUp();
    const auto before = game.post("award/index", test::emptyBody(token));
    // 0 stands for "none found", and the assertion after the loop stops the test before it would
    // post such an id.
    int aid = 0;
    for (const auto& award : before["award_list"])
        if (award["status"] == 1) aid = award["id"];
    ASSERT_NE(aid, 0);

    const std::string body = "aid=" + std::to_string(aid) + "&type=0&token=" + token;
    auto first = game.post("award/get_award", body);
    ASSERT_EQ(first["ok"], 1) << first.dump();
    ASSERT_TRUE(first["award_card"].is_array());
    ASSERT_EQ(first["award_card"].size(), 1u);
    const auto* row = awardWithId(first["award_list"], aid);
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["status"], 2);
    // Collecting changes the status of the row from 1 to 2 and does not remove it, so the length
    // of the list stays the same.
    EXPECT_EQ(first["award_list"].size(), before["award_list"].size());
    EXPECT_EQ(first["userdata"]["new_award"], 0);
    EXPECT_EQ(first["userdata"]["new_award_total"], 0);

    // A resent collect (the player tapped "重新连接"): the list, nothing granted.
    auto again = game.post("award/get_award", body);
    // The repeat still answers ok 1, so a client that lost the first answer sees success. Only the
    // missing award_card shows that nothing was granted this time.
    EXPECT_EQ(again["ok"], 1);
    EXPECT_FALSE(again.contains("award_card"));
    EXPECT_EQ(again["award_list"], first["award_list"]);
}

TEST(RewardEndpoints, PendingUnknownAndOtherListAwardsAreRefused)
{
    test::Game game;
    const std::string token = game.signUp();
    const auto list = game.post("award/index", test::emptyBody(token))["award_list"];
    int pending = 0;
    for (const auto& award : list)
        if (award["status"] == 0) pending = award["id"];
    struct Case {
        std::string params;
        const char* msg;
    };
    // An unknown type and an empty one get the same message as an unknown id; only an award that
    // exists but is still pending gets its own message.
    const Case cases[] = {
        {"aid=" + std::to_string(pending) + "&type=0", "尚未达成领取条件"},
        {"aid=999&type=0", "该奖励不存在"},
        {"aid=1&type=7", "该奖励不存在"},
        {"aid=1&type=", "该奖励不存在"},
        {"aid=4&type=1", "该奖励不存在"},  // the recharge list has no award 4
    };
    for (const Case& c : cases) {
        auto answer = game.post("award/get_award", c.params + "&token=" + token);
        EXPECT_EQ(answer["ok"], 0) << c.params;
        EXPECT_EQ(answer["msg"], c.msg) << c.params;
        EXPECT_FALSE(answer.contains("award_card")) << c.params;
    }
    // Recharge awards wait for a payment.
    const auto recharge = game.post("award/pay_award_list", test::emptyBody(token));
    // A new player has paid nothing, so each recharge award is pending and collecting one is
    // refused.
    ASSERT_EQ(recharge["ok"], 1);
    ASSERT_FALSE(recharge["award_list"].empty());
    for (const auto& award : recharge["award_list"]) EXPECT_EQ(award["status"], 0);
    EXPECT_EQ(game.post("award/get_award", "aid=1&type=1&token=" + token)["ok"], 0);
}

TEST(RewardEndpoints, TheAtlasListsEveryCardOfAKindAndMarksTheOnesEverOwned)
{
    test::Game game;
    const std::string token = game.signUp("小明", 3);
    auto heroes = game.post("card/card_list_all", "type=1&token=" + token);
    ASSERT_EQ(heroes["ok"], 1) << heroes.dump();
    EXPECT_EQ(heroes["list"].size(), game.catalogue.cardsOfKind(kHero).size());
    int owned = 0;
    for (const auto& card : heroes["list"]) {
        EXPECT_EQ(card["type"], 1);
        // Both members carry the same mark. As it is 0 or 1, adding up state counts the cards that
        // were ever owned.
        EXPECT_EQ(card["open"], card["state"]);
        EXPECT_TRUE(card["name"].is_string());
        if (card["ico"] == 3) {
            EXPECT_EQ(card["state"], 1) << "the chosen gold hero";
        }
        owned += card["state"].get<int>();
    }
    // Both bounds matter: an atlas that marked nothing, or one that marked the whole kind, would
    // fail here.
    EXPECT_GT(owned, 0);
    EXPECT_LT(owned, static_cast<int>(heroes["list"].size()));

    auto armour = game.post("card/card_list_all", "type=2&token=" + token);
    EXPECT_EQ(armour["list"].size(), game.catalogue.cardsOfKind(kArmour).size());
    EXPECT_EQ(game.post("card/card_list_all", "type=3&token=" + token)["ok"], 0);
    // A stale token gets its own status, kExpired, unlike the plain 0 for an unknown kind just
    // above.
    EXPECT_EQ(game.post("card/card_list_all", "type=1&token=stale")["ok"], GameServer::kExpired);
}

TEST(RewardEndpoints, ACardOnceOwnedStaysMarkedAndCollectedAwardsAreStored)
{
    Player player;
    player.uid = 1;
    // Only the mark is set; no card is added to the player. What was ever owned is therefore kept
    // apart from the cards held now.
    player.rememberCard(kHero, 20);
    player.collectedAwards = {1};
    EXPECT_TRUE(player.hasEverOwned(kHero, 20));
    // The kind is part of the mark: hero 20 says nothing about armour 20.
    EXPECT_FALSE(player.hasEverOwned(kArmour, 20));
    // Goes to JSON and back, so a member left out of either conversion would be lost and fail the
    // checks below.
    const Player stored = nlohmann::json(player).get<Player>();
    EXPECT_TRUE(stored.hasEverOwned(kHero, 20));
    EXPECT_EQ(stored.collectedAwards, std::vector<int>{1});
}

}  // namespace

namespace {

TEST(GiftEndpoints, ACodeGivesItsRewardOncePerPlayerAndRefusalsAreNamed)
{
    test::Game game;
    const std::string token = game.signUp();
    // cardno goes into the body as it is, so callers have to percent-encode it themselves.
    auto post = [&](const std::string& cardno, const std::string& sid = "1") {
        return game.post("gift/get_gift", "pfid=&sid=" + sid + "&cardno=" + cardno + "&token=" + token);
    };
    const int silver = game.post("main/index", test::emptyBody(token))["userdata"]["v_money1"];
    // %2d decodes to a hyphen, so this claims the code VIP-2024, and the first case below is a
    // second claim of the same gift.
    auto claimed = post("VIP%2d2024");
    ASSERT_EQ(claimed["ok"], 1) << claimed.dump();
    EXPECT_EQ(claimed["msg"], "领取成功：银币x1000");
    EXPECT_EQ(claimed["userdata"]["v_money1"], silver + 1000);

    struct Case {
        std::string cardno, sid;
        const char* msg;
    };
    const Case cases[] = {
        {"VIP-2024", "1", "已领取过该礼包"},
        {"", "1", "请输入礼包码"},
        {"NOPE", "1", "礼包码无效"},
        {"OLD-2020", "1", "礼包码无效"},  // expired
        {"OTHER-SRV", "1", "该礼包不能在本服领取"},
    };
    // Five refusals follow, and the last one still gets its own message: as the next test shows,
    // the limit on wrong codes answers only after the fifth.
    for (const Case& c : cases) {
        auto answer = post(c.cardno, c.sid);
        EXPECT_EQ(answer["ok"], 0) << c.cardno;
        EXPECT_EQ(answer["msg"], c.msg) << c.cardno;
    }
}

TEST(GiftEndpoints, OddCodesAreRefusedAndTooManyWrongCodesMakeThePlayerWait)
{
    test::Game game;
    const std::string token = game.signUp();
    auto post = [&](const std::string& cardno) {
        return game.post("gift/get_gift", "pfid=&sid=1&cardno=" + cardno + "&token=" + token);
    };
    EXPECT_EQ(post("VIP%20-2024")["msg"], "礼包码无效") << "nothing trimmed";
    // Decodes to a quote followed by OR 1=1 and is treated as just another unknown code.
    EXPECT_EQ(post("%27%20OR%201%3d1")["msg"], "礼包码无效");
    EXPECT_EQ(post(std::string(65, 'A'))["msg"], "礼包码无效");
    // The bytes ff fe are not valid UTF-8, yet the answer has to be the ordinary refusal in
    // readable JSON.
    EXPECT_EQ(post("%ff%fe")["msg"], "礼包码无效");
    EXPECT_EQ(post("BAD5")["msg"], "礼包码无效");  // the fifth wrong code this minute
    // WELCOME is a valid code, as the claim below proves. The limit therefore comes before the
    // lookup, and a refusal for haste does not use the gift up.
    EXPECT_EQ(post("WELCOME")["msg"], "尝试过于频繁，请稍后再试");
    // One second more than a minute, so the wrong codes above no longer count against the player.
    game.clock.advance(61);
    const std::string again = game.post("login", test::loginBody("p1", "dev-p1", game.ltokens.of("p1")))["token"];
    auto answer = game.post("gift/get_gift", "pfid=&sid=1&cardno=WELCOME&token=" + again);
    EXPECT_EQ(answer["ok"], 1) << answer.dump();
    // Two characters are kept and the rest becomes three stars whatever its length: eight
    // characters turn into five.
    EXPECT_EQ(maskedGiftCode("VIP-2024"), "VI***");
}

}  // namespace
