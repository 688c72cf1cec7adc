// The hub's way into a fight against the stand-in game server, in-process: tab 3 shows the
// story areas, an area pushes its stages, a stage asks for its fight; the story dialogue that
// comes with the first stage is played over the hub and the fight scene follows it; the end
// screens lead back to the hub with the points the fight cost.
#include "HubTestSupport.h"

#include "../server/TestSupport.h"
#include "Fight/GXFightClock.h"
#include "Fight/GXFightLayer.h"
#include "Fight/GXFightScene.h"
#include "Fight/GXFightSecLevelLayer.h"
#include "Fight/GXGetCardLayer.h"
#include "Fight/GXScriptLayer.h"
#include "Framework/GXAlertLayer.h"
#include "Framework/GXTableView.h"
#include "engine/label/Label.h"
#include "engine/support/NotificationCenter.h"

using namespace hubtest;

namespace {

// Drives the hub by simulated taps and time steps and checks the resulting layers, scenes, user
// state and sent requests. SetUp signs a player up in the in-process game, routes the client's
// requests to it, then loads the user state from a sign-in answer, so the token must exist before
// either of the later steps. Each test shows the hub first, since the helpers work on the main
// scene. A notification observer counts finished story talks in talkFinished, which tells a fight
// that is merely starting from one that is over.
class HubFight : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // The setter is static, so this constant clock outlives the fixture unless TearDown
        // replaces it.
        GXFightClock::setClock([] { return 0; });
        token = game.signUp("星矢", 3, "p1");
        // The handlers keep the path pointer by value; it points to a string literal and so stays
        // valid after the loop. A path for which the game gives no answer is sent back as an empty
        // JSON object.
        for (const char* path : {"main/index", "main/sync", "game/part_normal_list", "game/part_copy_list",
                                 "game/part_act_list", "fight/part_normal"}) {
            server->answer(url(path), [this, path](const engine::HttpTransfer& transfer) {
                return engine::HttpReply::ok(game.server.handle(path, transfer.body).value_or("{}"));
            });
        }
        user->setToken(engine::String::create(token));
        // This post goes straight to the game and not through the client's server, so it does not
        // add to the requests the tests count with sentTo.
        GXBaseLayer::create()->filterUserData(JsonValue::parse(game.post("main/index", test::emptyBody(token)).dump()));
        engine::NotificationCenter::shared().addObserver(this, GXFightSecLevelLayer::kTalkAllFinish,
                                                         [this](engine::Ref*) { ++talkFinished; });
    }
    void TearDown() override {
        // The observer's lambda holds this fixture, so it has to be gone before the fixture is
        // destroyed.
        engine::NotificationCenter::shared().removeAllObservers(this);
        GXFightClock::setClock(nullptr);
        HubTest::TearDown();
    }

    // Gives null when no child has the tag or the child is of another type; callers check before
    // use.
    GXFightLayer* stageScreen() const {
        return dynamic_cast<GXFightLayer*>(main->getContentRoot()->getChildByTag(102));
    }
    // Opens tab 3 and the first story area, as the player does.
    GXFightSecLevelLayer* openFirstArea() {
        tapTab(GXMainScene::kFightTab);
        // Long enough for the list request to be answered and the slide to end; after 0.1 the
        // screen is still moving.
        run(0.3);
        GXFightLayer* stages = stageScreen();
        // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is
        // recorded here and the null return lets the caller stop.
        EXPECT_TRUE(stages);
        if (!stages) return nullptr;
        stages->tableCellTouched(stages->getTableView(), stages->getTableView()->cellAtIndex(0));
        run(0.4);
        return dynamic_cast<GXFightSecLevelLayer*>(main->topLayer());
    }
    std::vector<GXScriptLayer*> dialogues() const { return frameworktest::findAll<GXScriptLayer>(main); }
    // Taps through a dialogue until it is gone (two taps a line at most).
    void readDialogue() {
        // The search is repeated after each tap because the tap may have removed the layer. The
        // cap ends a stuck dialogue after 100 taps, or 20 simulated seconds, so callers check for
        // themselves that it is gone. With no dialogue showing, nothing is tapped.
        for (int taps = 0; taps < 100 && !dialogues().empty(); ++taps) {
            frameworktest::tapNode(dialogues().front());
            run(0.2);
        }
    }

    test::Game game;
    std::string token;
    int talkFinished = 0;
};

TEST_F(HubFight, TheStageTabShowsTheStoryAreasAndAnAreaPushesItsStages) {
    showHubAfterLogin();
    EXPECT_EQ(&GXFightHub::current(), main) << "the main scene is the fight screens' hub";

    tapTab(GXMainScene::kFightTab);
    run(0.1);
    GXFightLayer* stages = stageScreen();
    ASSERT_TRUE(stages);
    EXPECT_GT(stages->getPositionX(), 1) << "still sliding in";
    run(0.2);
    EXPECT_EQ(stages->getPosition(), engine::Point(1, main->getContentRoot()->getContentSize().height - 16));
    EXPECT_EQ(stages->getContentSize().height, main->getContentRoot()->getContentSize().height - 16);
    EXPECT_EQ(stages->getLayerDelegate(), main);
    EXPECT_EQ(stages->getSelectedSegment(), GXFightLayer::kStoryTab);
    EXPECT_EQ(server->sentTo(url("game/part_normal_list")).size(), 1u);
    ASSERT_NE(stages->getAreasArray(), nullptr);
    const unsigned areas = stages->numberOfCellsInTableView(stages->getTableView());
    ASSERT_GE(areas, 1u);

    stages->tableCellTouched(stages->getTableView(), stages->getTableView()->cellAtIndex(0));
    auto* list = dynamic_cast<GXFightSecLevelLayer*>(main->topLayer());
    ASSERT_TRUE(list) << "the area's stages are pushed";
    auto* area = dynamic_cast<Part*>(stages->getAreasArray()->objectAtIndex(0));
    EXPECT_EQ(list->getPart(), area);
    EXPECT_EQ(list->getTitleLabel()->getString(), "闯关-" + area->getName()->getString());
    EXPECT_EQ(list->getContentSize(), engine::Size(640, main->getContentRoot()->getContentSize().height));
    EXPECT_GE(list->numberOfCellsInTableView(list->getTableView()), 1u);
    EXPECT_EQ(stackSize(), 2u);

    // Its one tab goes back to the areas.
    list->segmentSelectedClick(0);
    EXPECT_EQ(stackSize(), 1u);
    // Pointer equality: the areas screen is the same object as before the push, not a rebuilt one.
    EXPECT_EQ(stageScreen(), stages);

    // Logging out leaves the fight screens with no hub of a past session.
    GXMainScene::destroyMainScene();
    // Only the address is compared; main is not dereferenced after the destroy.
    EXPECT_NE(&GXFightHub::current(), main);
}

TEST_F(HubFight, ASegmentPresetOpensTheStageTabOnThatList) {
    showHubAfterLogin();
    main->goSegmentLayer(GXMainScene::kFightTab, GXFightLayer::kEventTab);
    run(0.3);
    ASSERT_TRUE(stageScreen());
    EXPECT_EQ(stageScreen()->getSelectedSegment(), GXFightLayer::kEventTab);
    EXPECT_EQ(server->sentTo(url("game/part_act_list")).size(), 1u);
    // The preset has to apply before the first request, otherwise the story list would be fetched
    // as well.
    EXPECT_TRUE(server->sentTo(url("game/part_normal_list")).empty());
}

TEST_F(HubFight, TheFirstStageTalksOverTheHubThenFightsAndComesBackWithFewerPoints) {
    const int before = user->getActionPointValue();
    showHubAfterLogin();
    GXFightSecLevelLayer* list = openFirstArea();
    ASSERT_TRUE(list);
    auto* stage = dynamic_cast<Part*>(list->getPart()->getSub()->objectAtIndex(0));

    list->tableCellTouched(list->getTableView(), list->getTableView()->cellAtIndex(0));
    // Checked before any time runs, so the freeze must happen within the tap itself.
    EXPECT_TRUE(main->apDisplayFrozen) << "the top bar holds still while the fight is asked for";
    run(0.05);
    const auto sent = server->sentTo(url("fight/part_normal"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("part_id=" + std::to_string(stage->getTheid())), std::string::npos) << sent[0].body;

    // "script1": the dialogue over the hub, the fight waiting for its end.
    ASSERT_EQ(dialogues().size(), 1u);
    EXPECT_EQ(dialogues().front()->getZOrder(), 30);
    ASSERT_NE(main->getFightData(), nullptr);
    // Bout count and outcome are copied now because the main scene gives up the fight data once
    // the dialogue ends.
    const size_t bouts = main->getFightData()->getStep1Array()->count();
    const bool won = main->getFightData()->getCDic()->objectForKey<engine::Integer>("V")->getValue() != 0;
    engine::Scene* hubScene = director->getRunningScene();
    EXPECT_EQ(hubScene, root.get());

    readDialogue();
    EXPECT_TRUE(dialogues().empty());
    EXPECT_EQ(main->getFightData(), nullptr) << "handed to the fight scene";
    EXPECT_EQ(talkFinished, 0) << "the fight follows; the end is announced after it";
    run(0.5);
    auto fights = frameworktest::findAll<GXFightScene>(director->getRunningScene());
    ASSERT_EQ(fights.size(), 1u);
    GXFightFloatLayer1* playback = fights[0]->getFloatLayer();

    // A generous allowance that grows with the fight: 3 bouts get 80 simulated seconds.
    run(20.0 * double(bouts) + 20);
    ASSERT_EQ(playback->getFloatType(), won ? GXFightFloatLayer1::kTypeWin : GXFightFloatLayer1::kTypeLose);
    EXPECT_EQ(playback->getBoutIndex(), int(bouts));
    // The fight may or may not award a card, so the extra screen is expected only when one is
    // there. It takes two taps to close.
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
    readDialogue();  // the dialogue after the fight, when the stage has one
    // Exactly one announcement, whether or not a second dialogue was shown.
    EXPECT_EQ(talkFinished, 1);
    run(1.1);
    EXPECT_EQ(main->topLayer(), list) << "the stage list again";
    EXPECT_FALSE(main->apDisplayFrozen);
    const int after = user->getActionPointValue();
    // The label must follow the user state: starting from 120, a stage costing 5 would leave 115
    // and show "115/120".
    EXPECT_EQ(after, before - stage->getAp());
    EXPECT_EQ(main->getActionPointLabel()->getString(), std::to_string(after) + "/120");
}

TEST_F(HubFight, ARefusedFightIsToldOverTheHub) {
    Player* player = game.world.findByNickname("星矢");
    // Changed in the world after SetUp filled the client's user state, so the refusal has to come
    // from the server's answer. Setting the start time to the game's present leaves no elapsed
    // time to count.
    player->ap.value = 0;
    player->ap.since = game.clock.nowSeconds();
    showHubAfterLogin();
    GXFightSecLevelLayer* list = openFirstArea();
    ASSERT_TRUE(list);
    list->tableCellTouched(list->getTableView(), list->getTableView()->cellAtIndex(0));
    run(0.05);
    EXPECT_TRUE(dialogues().empty());
    EXPECT_EQ(main->getFightData(), nullptr);
    EXPECT_EQ(frameworktest::findAll<GXAlertLayer>(main).size(), 1u) << "the server's refusal, over the hub";
    // The freeze set by the tap must be lifted on this path too, although no fight follows.
    EXPECT_FALSE(main->apDisplayFrozen);
    EXPECT_EQ(director->getRunningScene(), root.get());
}

}  // namespace
