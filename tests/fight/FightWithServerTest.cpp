// A story fight against the stand-in game server, in-process: the stage list from the world,
// the first stage with its dialogue first, the fight played at speed 2 to its result, the
// acquisition screen when the fight gave a card, and the action points the fight cost; then a
// fight skipped to its result, which spends a skip.
#include "../server/TestSupport.h"
#include "Fight/GXFightLayer.h"
#include "Fight/GXFightScene.h"
#include "Fight/GXFightSecLevelLayer.h"
#include "Fight/GXGetCardLayer.h"
#include "FightTestSupport.h"
#include "Framework/GXTableView.h"

using namespace fighttest;

namespace {

class FightWithServer : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        token = game.signUp("星矢", 3, "p1");
        for (const char* path :
             {"main/index", "game/part_normal_list", "fight/part_normal", "shop/use_skip_fight"}) {
            server->answer(frameworktest::url(path), [this, path](const engine::HttpTransfer& transfer) {
                return engine::HttpReply::ok(game.server.handle(path, transfer.body).value_or("{}"));
            });
        }
        user->setToken(engine::String::create(token));
        GXBaseLayer::create()->filterUserData(
            JsonValue::parse(game.post("main/index", test::emptyBody(token)).dump()));
        hubScene = GXScene::create();
        director->runWithScene(hubScene);
        director->tick(0);
    }

    // The first story area's stages, as the hub opens them from the stage screen.
    GXFightSecLevelLayer* openFirstArea() {
        auto* stages = GXFightLayer::create();
        stages->setContentSize({640, 800});
        hubScene->addChild(stages);
        stages->layoutSubLayers();
        run(0.05);
        EXPECT_EQ(stages->numberOfCellsInTableView(stages->getTableView()), 1u);
        stages->tableCellTouched(stages->getTableView(), stages->getTableView()->cellAtIndex(0));
        auto* area = dynamic_cast<Part*>(stages->getAreasArray()->objectAtIndex(0));
        auto* list = GXFightSecLevelLayer::createWithData(0, area, GXFightSecLevelLayer::kStoryType, 0);
        list->setContentSize({640, 800});
        hubScene->addChild(list);
        list->layoutSubLayers();
        return list;
    }

    test::Game game;
    std::string token;
    GXScene* hubScene = nullptr;
};

}  // namespace

TEST_F(FightWithServer, TheFirstStageTalksThenFightsAtSpeedTwoAndCostsItsActionPoints) {
    game.world.findByNickname("星矢")->vip = 1;  // fast fights are for VIPs in this world
    engine::UserDefault::shared().setIntegerForKey("fightLavel", 2);
    const int before = user->getActionPointValue();
    GXFightSecLevelLayer* list = openFirstArea();
    const int cost = dynamic_cast<Part*>(list->getPart()->getSub()->objectAtIndex(0))->getAp();
    list->tableCellTouched(list->getTableView(), list->getTableView()->cellAtIndex(0));
    run(0.05);

    // The dialogue comes first; when it ends the hub starts the fight.
    ASSERT_EQ(hub.calls, (std::vector<std::string>{"goFithtSecondListWithData 0 " +
                                                       list->getPart()->getName()->getString() + " 0 0",
                                                   "goPlayScriptWith 2"}));
    EXPECT_EQ(user->getActionPointValue(), before - cost);
    ASSERT_NE(hub.getFightData(), nullptr);
    const bool won = hub.getFightData()->getCDic()->objectForKey<engine::Integer>("V")->getValue() != 0;
    const size_t bouts = hub.getFightData()->getStep1Array()->count();
    GXFightScene* fight = GXFightScene::pushWithFight(hub.getFightData());
    run(0.8);
    ASSERT_EQ(fight->getFloatLayer()->getSpeed(), 1) << "the line-ups run at speed 1";
    run(3.0);
    EXPECT_EQ(fight->getFloatLayer()->getSpeed(), 2);
    run(10.0 * double(bouts) + 10);
    GXFightFloatLayer1* playback = fight->getFloatLayer();
    ASSERT_EQ(playback->getFloatType(), won ? GXFightFloatLayer1::kTypeWin : GXFightFloatLayer1::kTypeLose);
    EXPECT_EQ(playback->getBoutIndex(), int(bouts));

    const bool cardWon = user->getAwardCard() && user->getAwardCard()->count() > 0;
    frameworktest::tapNode(playback);
    run(0.1);
    if (cardWon) {
        auto presentations = frameworktest::findAll<GXGetCardLayer>(director->getRunningScene());
        ASSERT_EQ(presentations.size(), 1u);
        frameworktest::tapNode(presentations[0]);
        frameworktest::tapNode(presentations[0]);
        run(0.1);
    }
    EXPECT_EQ(director->getRunningScene(), hubScene) << "back at the hub";
}

TEST_F(FightWithServer, ASkippedFightSpendsASkip) {
    const int skips = user->getskipFight();
    ASSERT_GT(skips, 0);
    GXFightSecLevelLayer* list = openFirstArea();
    list->tableCellTouched(list->getTableView(), list->getTableView()->cellAtIndex(0));
    run(0.05);
    ASSERT_NE(hub.getFightData(), nullptr);
    GXFightScene* fight = GXFightScene::pushWithFight(hub.getFightData());
    run(1.0);
    fight->getFloatLayer()->jumpAniamtionClick(nullptr);
    run(0.1);
    EXPECT_NE(fight->getFloatLayer()->getFloatType(), GXFightFloatLayer1::kTypeFightStart);
    EXPECT_EQ(user->getskipFight(), skips - 1) << "the skip answer's envelope";
}
