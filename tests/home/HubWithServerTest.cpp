// The hub against the stand-in game server, in-process: the player signs up, the sign-in
// answer fills the user state as the login flow does, and the hub shows the line-up and the
// figures the server's world holds; the home refresh brings changes of the world.
#include "HubTestSupport.h"

#include "../server/TestSupport.h"
#include "Card/GXCardBt.h"
#include "Card/GXZhengrCell.h"
#include "Framework/GXTableView.h"
#include "Home/GXFloatUserinfoLayer.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"

using namespace hubtest;

namespace {

class HubWithServer : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        token = game.signUp("星矢", 3, "p1");
        // The client's requests go to the world; its answers come back at once.
        for (const char* path : {"main/index", "main/sync", "main/userinfo"}) {
            server->answer(url(path), [this, path](const engine::HttpTransfer& transfer) {
                const auto text = game.server.handle(path, transfer.body);
                return engine::HttpReply::ok(text.value_or("{}"));
            });
        }
        // What the login flow keeps of the sign-in answer.
        user->setToken(engine::String::create(token));
        auto answer = game.post("main/index", test::emptyBody(token));
        GXBaseLayer::create()->filterUserData(JsonValue::parse(answer.dump()));
    }

    std::vector<GXCardBt*> cardsInGrid() const {
        std::vector<GXCardBt*> cards;
        for (auto* slot : frameworktest::findAll<engine::MenuItemSprite>(home()->getLineupPanel())) {
            if (auto* card = dynamic_cast<GXCardBt*>(slot->getNormalImage())) cards.push_back(card);
        }
        return cards;
    }

    test::Game game;
    std::string token;
};

TEST_F(HubWithServer, ShowsTheWorldsLineUpAndFigures) {
    showHubAfterLogin();
    const auto world = game.post("main/index", test::emptyBody(token));

    EXPECT_EQ(main->getNicknameLabel()->getString(), "星矢");
    EXPECT_EQ(main->getSilverCoinLabel()->getString(), std::to_string(world["userdata"]["v_money1"].get<int>()));
    EXPECT_EQ(main->getActionPointLabel()->getString(),
              std::to_string(world["userdata"]["ap_value"].get<int>()) + "/120");

    // Every hero of the world's line-up as a face card, in order.
    std::vector<std::string> expected;
    for (const auto& position : world["team"]) {
        if (position["active"] == 1)
            expected.push_back("cardjiaose/card_role_" + std::to_string(position["ico"].get<int>()) + "_face.png");
    }
    ASSERT_FALSE(expected.empty());
    std::vector<std::string> shown;
    for (GXCardBt* card : cardsInGrid()) shown.push_back(card->getCardSprite()->imageName());
    EXPECT_EQ(shown, expected);
}

TEST_F(HubWithServer, ReturningHomeRefreshesFromTheWorld) {
    showHubAfterLogin();
    const size_t before = cardsInGrid().size();

    // The world changes behind the client's back: more money.
    Player* player = game.world.findByNickname("星矢");
    ASSERT_TRUE(player);
    player->money1 += 1000;
    const int money = player->money1;

    tapTab(GXMainScene::kFightTab);
    tapTab(GXMainScene::kHomeTab);
    run(0.2);
    EXPECT_EQ(server->sentTo(url("main/index")).size(), 1u);
    EXPECT_EQ(main->getSilverCoinLabel()->getString(), std::to_string(money));
    EXPECT_EQ(cardsInGrid().size(), before);
}

TEST_F(HubWithServer, PlayerCardShowsAnotherPlayerOfTheWorld) {
    const std::string other = game.signUp("紫龙", 5, "p2");
    const int otherUid = game.post("main/index", test::emptyBody(other))["userdata"]["uid"].get<int>();
    const auto otherTeam = game.post("main/index", test::emptyBody(other))["team"];
    showHubAfterLogin();

    main->goUserinfo(otherUid);
    run(0.2);
    auto cards = frameworktest::findAll<GXFloatUserinfoLayer>(main);
    ASSERT_EQ(cards.size(), 1u);
    GXFloatUserinfoLayer* card = cards.front();
    EXPECT_EQ(card->getNameLabel()->getString(), "紫龙");
    ASSERT_EQ(card->getTeams()->count(), otherTeam.size());
    auto* first = dynamic_cast<GXZhengrCell*>(card->getTableView()->cellAtIndex(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getNameLabel()->getString(), otherTeam[0]["name"].get<std::string>());
    // The asker's own figures stay on the top bar.
    EXPECT_EQ(main->getNicknameLabel()->getString(), "星矢");
}

}  // namespace
