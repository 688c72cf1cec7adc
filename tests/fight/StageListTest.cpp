// The stage screen against the in-process server: the story and dungeon lists from the
// network, then from the stored settings, and again after a new data version; the rows each
// tab shows; asking for a fight and its hand-over to the fight scene or the dialogue; the
// refusals; the stage list's refresh after the fight.

#include <gtest/gtest.h>

#include <climits>

#include "Fight/GXFightLayer.h"
#include "Fight/GXFightScene.h"
#include "Fight/GXFightSecLevelLayer.h"
#include "Fight/GXOtherTaskCell.h"
#include "FightTestSupport.h"
#include "Framework/GXTableView.h"
#include "Guide/GXGuideHub.h"
#include "engine/inspect/SceneQuery.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/support/NotificationCenter.h"

using namespace fighttest;
using engine::HttpReply;
using frameworktest::url;

namespace {

// Feeds prepared answers to the stage screens and follows them from the request through the user
// data and stored lists to the table rows, then from a touched row to a hub call or a fight
// request. StageListTest covers the screen with the story, dungeon and event tabs; SecondListTest
// builds on it for the stages of one area. Answers are registered before the step that requests
// them, and run() then gives them time to arrive. Navigation is read from hub.calls, which keeps
// growing, so tests clear it before checking a later step.
const char* kStoryList = R"({"ok":1,"userdata":{"part1":1,"part1_sub":1},"partdata":[
  {"id":1,"name":"圣域","sub":[{"id":101,"name":"入口","ap":5,"ico":3,"sort":2,"star":1},
                               {"id":102,"name":"白羊宫","ap":6,"ico":4,"sort":2,"star":2},
                               {"id":103,"name":"金牛宫","ap":6,"ico":5,"sort":3,"star":2}]},
  {"id":2,"name":"双子宫","sub":[{"id":201,"name":"迷宫","ap":7,"ico":6,"sort":3,"star":3},
                                 {"id":202,"name":"幻影","ap":7,"ico":7,"sort":3,"star":3},
                                 {"id":203,"name":"双子","ap":8,"ico":8,"sort":4,"star":3}]},
  {"id":3,"name":"巨蟹宫","sub":[]}]})";

// Three dungeons, so that a limit of two visibly cuts the list. Only the first has awards.
const char* kDungeonList = R"({"ok":1,"partdata":[
  {"id":7,"name":"冥界","ap":10,"ico":9,"sort":4,"star":3,"award":[{"type":1,"ico":2,"sort":3},{"type":4,"ico":105}]},
  {"id":8,"name":"海界","ap":12,"ico":10,"sort":4,"star":3},
  {"id":9,"name":"天界","ap":15,"ico":11,"sort":5,"star":4}]})";

class StageListTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        scene = GXScene::create();
        director->runWithScene(scene);
        director->tick(0);
    }

    // Each call builds a fresh layer and drops the previous one, so a second call stands for a
    // later visit: whatever it still knows comes from the user data or the stored settings. The
    // size is set before the layout, and the 0.05 s let the list answer arrive.
    GXFightLayer* openStageScreen() {
        if (stages) stages->removeFromParent();
        stages = GXFightLayer::create();
        stages->setContentSize({640, 800});
        scene->addChild(stages);
        stages->layoutSubLayers();
        run(0.05);
        return stages;
    }

    size_t sentTo(const std::string& path) const { return server->sentTo(url(path)).size(); }
    // Asks the data source directly, so rows outside the visible part of the table count too.
    unsigned rows() const { return stages->numberOfCellsInTableView(stages->getTableView()); }
    // Null when the row's cell is of another kind.
    GXOtherTaskCell* cell(engine::TableView* table, unsigned row) const {
        return dynamic_cast<GXOtherTaskCell*>(table->cellAtIndex(row));
    }

    GXFightLayer* stages = nullptr;
};

}  // namespace

TEST_F(StageListTest, StoryListIsAskedForOnceAndThenShownFromTheStoredSettings) {
    // answer() keeps serving this body on every request, so the request counts below show what the
    // screen asked for, not what the server had left.
    server->answer(url("game/part_normal_list"), HttpReply::ok(kStoryList));
    openStageScreen();
    EXPECT_EQ(sentTo("game/part_normal_list"), 1u);
    EXPECT_EQ(user->getPart1(), 1);
    // part1 is the zero-based index of the frontier area: 1 gives 1 + 1 = 2 rows, and the third
    // area stays hidden.
    EXPECT_EQ(rows(), 2u) << "areas up to the frontier";
    EXPECT_EQ(cell(stages->getTableView(), 0)->getTitleLabel()->getString(), "圣域");
    // Row 1 is the frontier and carries its own marker and a light; row 0 lies before it and has
    // the completed marker.
    EXPECT_EQ(cell(stages->getTableView(), 1)->getMarker()->imageName(), "fightImage/ico_xkq.png");
    EXPECT_NE(cell(stages->getTableView(), 1)->getLight(), nullptr);
    EXPECT_EQ(cell(stages->getTableView(), 0)->getMarker()->imageName(), "fightImage/ico_ytg.png");
    EXPECT_FALSE(engine::UserDefault::shared().getStringForKey("gx_fight_cache_data").empty());

    openStageScreen();  // a later visit
    EXPECT_EQ(sentTo("game/part_normal_list"), 1u);
    EXPECT_EQ(rows(), 2u);

    // A new data version empties the stored lists: the next visit asks again.
    server->answerOnce(url("main/sync"), HttpReply::ok(R"({"ok":1,"system":{"data_version":7}})"));
    // The new version arrives in the answer to an unrelated request, so the stored lists are
    // emptied by the general handling of answers, not by the list request.
    stages->postURL("main/sync", "");
    run(0.05);
    EXPECT_TRUE(engine::UserDefault::shared().getStringForKey("gx_fight_cache_data").empty());
    openStageScreen();
    EXPECT_EQ(sentTo("game/part_normal_list"), 2u);

    // Touching an area opens its stages: the frontier area as not yet completed.
    stages->tableCellTouched(stages->getTableView(), stages->getTableView()->cellAtIndex(1));
    stages->tableCellTouched(stages->getTableView(), stages->getTableView()->cellAtIndex(0));
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"goFithtSecondListWithData 0 双子宫 0 1",
                                                   "goFithtSecondListWithData 1 圣域 0 0"}));
}

TEST_F(StageListTest, DungeonRowsShowCostTriesAndAwardsUpToTheLimit) {
    // The three bounds differ, so the smallest must win: min(3 dungeons, 5 + 1, 2) = 2 rows.
    user->setPart2(5);
    user->setpart2Limit(2);
    user->setpart2TimesMax(3);
    // Tries already used, keyed by the dungeon id as text. With three allowed, dungeon 7 has 3 -
    // 5, shown as 0 and not as -2, and dungeon 8 has 3 - 1 = 2.
    auto* used = engine::Dictionary::create();
    used->setObject(engine::Integer::create(5), "7");  // more than allowed
    used->setObject(engine::Integer::create(1), "8");
    user->setPart2Times(used);
    server->answer(url("game/part_copy_list"), HttpReply::ok(kDungeonList));
    // This answer carries no "partdata", so rows seen after it can come only from the stored list.
    server->answer(url("game/part_copy_list?cache=1"), HttpReply::ok(R"({"ok":1})"));
    openStageScreen();
    stages->setDidSelectedSegmentIndex(GXFightLayer::kDungeonTab);
    run(0.05);
    ASSERT_EQ(rows(), 2u) << "min(dungeons, part2 + 1, part2Limit)";
    GXOtherTaskCell* first = cell(stages->getTableView(), 0);
    EXPECT_EQ(first->getCostLabel()->getString(), "体力:10");
    EXPECT_EQ(first->getTriesLabel()->getString(), "今日剩余 0 次");
    EXPECT_EQ(cell(stages->getTableView(), 1)->getTriesLabel()->getString(), "今日剩余 2 次");
    ASSERT_NE(first->getAwardMenu(), nullptr);
    EXPECT_EQ(first->getAwardMenu()->items().size(), 2u);
    // The award icons are menu items for display only; the disabled menu takes no touches.
    EXPECT_FALSE(first->getAwardMenu()->isEnabled());
    EXPECT_NE(first->getFaceCard(), nullptr);
    EXPECT_EQ(sentTo("game/part_copy_list?cache=1"), 0u);

    // Stored: the next visit shows it at once and only asks for the envelope.
    stages->setDidSelectedSegmentIndex(GXFightLayer::kStoryTab);
    // The clock does not run between this switch and the row check, so the two rows cannot have
    // waited for an answer.
    stages->setDidSelectedSegmentIndex(GXFightLayer::kDungeonTab);
    EXPECT_EQ(rows(), 2u);
    EXPECT_EQ(sentTo("game/part_copy_list"), 1u);
    EXPECT_EQ(sentTo("game/part_copy_list?cache=1"), 1u);
    // The request has no parameters of its own, and the token is still appended, hence the leading
    // ampersand.
    EXPECT_EQ(server->sentTo(url("game/part_copy_list?cache=1"))[0].body, "&token=tok-secret-42");
}

TEST_F(StageListTest, NoDungeonOpenShowsTheMessage) {
    // A limit of 0 makes the smallest bound 0, although the server does send three dungeons.
    user->setpart2Limit(0);
    server->answer(url("game/part_copy_list"), HttpReply::ok(kDungeonList));
    openStageScreen();
    stages->setDidSelectedSegmentIndex(GXFightLayer::kDungeonTab);
    run(0.05);
    EXPECT_EQ(rows(), 0u);
    EXPECT_TRUE(stages->getTipLabel()->isVisible());
    EXPECT_EQ(stages->getTipLabel()->getString(), GXFightLayer::kNoDungeonText);
}

TEST_F(StageListTest, ADungeonFightIsPlayedOverTheHubAndItsMessageShownAfterwards) {
    user->setpart2Limit(3);
    server->answer(url("game/part_copy_list"), HttpReply::ok(kDungeonList));
    std::string answer = readFixture("stage_fight.json");
    // The last closing brace ends the outer object, so the extra member lands at its top level
    // whatever the fixture nests inside.
    answer.insert(answer.rfind('}'), R"(, "fight_msg": "今日次数 -1")");
    server->answer(url("fight/part_copy"), HttpReply::ok(answer));
    openStageScreen();
    stages->setDidSelectedSegmentIndex(GXFightLayer::kDungeonTab);
    run(0.05);
    stages->tableCellTouched(stages->getTableView(), stages->getTableView()->cellAtIndex(0));
    // Checked before the clock moves: the touch itself sets the pending flag and freezes the
    // action points, without waiting for the answer.
    EXPECT_TRUE(stages->isFightPending());
    EXPECT_TRUE(hub.isActionPointDisplayFrozen());
    ASSERT_EQ(sentTo("fight/part_copy"), 1u);
    EXPECT_EQ(server->sentTo(url("fight/part_copy"))[0].body, "part_id=7&ver=1.5.0&token=tok-secret-42");
    run(0.05);
    EXPECT_FALSE(stages->isFightPending());
    // The pending flag clears with the answer, but the fight scene appears a little later, so the
    // scene count is checked only after this extra time.
    run(0.4);
    ASSERT_EQ(director->getSceneCount(), 2u);
    EXPECT_EQ(frameworktest::findAll<GXFightScene>(director->getRunningScene()).size(), 1u);
    // The screen's timers wait while the hub's scene is off stage, and run once it is back.
    run(3);
    EXPECT_TRUE(hub.isActionPointDisplayFrozen());
    director->popScene();
    run(1.55);
    EXPECT_FALSE(hub.isActionPointDisplayFrozen()) << "the user data refresh 1.5 s after the answer";
    // The unfreezing comes first and the message follows within the next 0.5 s; the two checks pin
    // that order.
    EXPECT_TRUE(frameworktest::alertsOnScreen().empty());
    run(0.5);
    auto alerts = frameworktest::alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(frameworktest::titleOf(alerts[0]), "今日次数 -1");
    EXPECT_EQ(stages->getFightMsg(), "") << "shown once, not on every return to the screen";
}

// Both refusals offer a way to the bags: code 2 leads to segment 1 and code 3 to segment 2. The
// hub is called only after the confirm button, not when the alert appears.
TEST_F(StageListTest, RefusalsOfferTheCardBags) {
    user->setpart2Limit(3);
    server->answer(url("game/part_copy_list"), HttpReply::ok(kDungeonList));
    openStageScreen();
    stages->setDidSelectedSegmentIndex(GXFightLayer::kDungeonTab);
    run(0.05);
    struct Case {
        const char* answer;
        const char* call;
    };
    const Case cases[] = {
        {R"({"ok":2,"msg":"背包已满"})", "goSegmentLayer 2 1"},
        {R"({"ok":3,"msg":"圣衣背包已满"})", "goSegmentLayer 2 2"},
    };
    for (const Case& c : cases) {
        hub.calls.clear();
        server->answerOnce(url("fight/part_copy"), HttpReply::ok(c.answer));
        stages->tableCellTouched(stages->getTableView(), stages->getTableView()->cellAtIndex(0));
        run(0.05);
        // A refusal must clear the pending flag as a fight does, or the next touch would have no
        // effect.
        EXPECT_FALSE(stages->isFightPending());
        auto alerts = frameworktest::alertsOnScreen();
        ASSERT_EQ(alerts.size(), 1u) << c.answer;
        EXPECT_EQ(frameworktest::titleOf(alerts[0]), JsonValue::parse(c.answer)["msg"].getString());
        EXPECT_TRUE(frameworktest::tapButton(alerts[0], "确定"));
        EXPECT_EQ(hub.calls, std::vector<std::string>{c.call});
        // Gives the confirmed alert time to go, since the next case expects exactly one on screen.
        run(0.05);
    }
}

namespace {

// A hub that shows the tutorial overlay on the test's scene.
class GuideOnScene : public GXGuideHub {
public:
    void show(engine::Node* host) { adoptGuide(host); }
    // Moves forward only: at or past the wanted step it does nothing. The loop relies on
    // nextGuide() raising the index.
    void goTo(int step) {
        while (getLeadLayer()->getCurrentGuideIndex() < step) nextGuide();
    }
};

TEST_F(StageListTest, TheTutorialsDungeonStepAdvancesOnTheListAndItsEndOpensTheFirstAreaByItself) {
    GuideOnScene guide;
    // The current hub is a global pointer to this local object, so it is set back to null at the
    // end of the test, before the object goes out of scope.
    GXGuideHub::setCurrent(&guide);
    guide.show(scene);
    server->answer(url("game/part_normal_list"), HttpReply::ok(kStoryList));
    server->answer(url("game/part_copy_list"), HttpReply::ok(kDungeonList));
    openStageScreen();
    EXPECT_EQ(guide.getLeadLayer()->getGuideLayer(), stages) << "registered on entering the stage";

    // Step 23 selects the dungeons; their list answer advances to step 24, shown at once.
    guide.goTo(23);
    // Only asks for the dungeon list: the step stays at 23 until the answer has arrived in the
    // following run().
    stages->guideAction(23);
    EXPECT_EQ(guide.getLeadLayer()->getCurrentGuideIndex(), 23);
    run(0.05);
    EXPECT_EQ(stages->getSelectedSegment(), GXFightLayer::kDungeonTab);
    EXPECT_EQ(guide.getLeadLayer()->getCurrentGuideIndex(), 24);
    EXPECT_TRUE(guide.getLeadLayer()->isVisible());

    // After step 29 the story list opens its first area when its areas are shown, from the
    // network or from the stored list alike, and the last step follows a moment later.
    guide.goTo(29);
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        // The first pass empties the stored list to force a request; the second uses what the
        // first pass stored. Swapping the two would leave the stored route to depend on the visit
        // at the top of the test.
        if (!stored) engine::UserDefault::shared().setStringForKey(GXFightLayer::kStoryCacheKey, "");
        hub.calls.clear();
        // The flag works once: opening the area clears it, so each pass has to set it again.
        guide.setOpenFirstArea(true);
        guide.hiddenGuide();
        openStageScreen();
        EXPECT_FALSE(guide.isOpenFirstArea());
        EXPECT_EQ(hub.calls, std::vector<std::string>{"goFithtSecondListWithData 1 圣域 0 0"});
    }
    // One request from the first visit and one from the pass with the emptied store; the stored
    // pass adds none.
    EXPECT_EQ(sentTo("game/part_normal_list"), 2u);
    run(0.5);
    EXPECT_EQ(guide.getLeadLayer()->getCurrentGuideIndex(), 30);
    guide.finishGuide();
    GXGuideHub::setCurrent(nullptr);
}

class SecondListTest : public StageListTest {
protected:
    // Parses the story list directly, without a request, so progress comes only from what the test
    // puts in the user data. area is the zero-based index in that list, passLevel is 1 for a
    // completed area, and currentLevel is the area's own index, compared with part1 later on.
    GXFightSecLevelLayer* openArea(int passLevel, size_t area, int currentLevel) {
        Part* part = dynamic_cast<Part*>(
            ModelDataTool::initPartsArrayWithJsonBoxValue(JsonValue::parse(kStoryList)["partdata"])
                ->objectAtIndex(area));
        list = GXFightSecLevelLayer::createWithData(passLevel, part, GXFightSecLevelLayer::kStoryType,
                                                    currentLevel);
        list->setContentSize({640, 800});
        scene->addChild(list);
        list->layoutSubLayers();
        return list;
    }
    unsigned listRows() const { return list->numberOfCellsInTableView(list->getTableView()); }
    void touch(unsigned row) {
        list->tableCellTouched(list->getTableView(), list->getTableView()->cellAtIndex(row));
    }

    GXFightSecLevelLayer* list = nullptr;
};

}  // namespace

TEST_F(SecondListTest, AFrontierAreaShowsItsStagesUpToTheFrontierStage) {
    user->setPart1(1);
    user->setPart1Sub(1);
    // The second area with part1_sub at 1: the zero-based frontier stage gives 1 + 1 = 2 of its
    // three stages.
    openArea(0, 1, 1);
    EXPECT_EQ(list->getTitleLabel()->getString(), "闯关-双子宫");
    EXPECT_EQ(listRows(), 2u);
    // Only story areas and events name the screen; any other kind keeps the title it has.
    Part* area = list->getPart();
    EXPECT_EQ(GXFightSecLevelLayer::createWithData(0, area, 1, 1)->getTitleLabel()->getString(), "");
    EXPECT_EQ(cell(list->getTableView(), 1)->getMarker()->imageName(), "fightImage/ico_xkq.png");
    EXPECT_EQ(cell(list->getTableView(), 0)->getCostLabel()->getString(), "体力:7");
    list->removeFromParent();
    // The same progress of 1 now has no effect: with passLevel 1 all three stages are listed, the
    // last with the completed marker.
    openArea(1, 0, 0);  // a completed area: every stage
    EXPECT_EQ(listRows(), 3u);
    EXPECT_EQ(cell(list->getTableView(), 2)->getMarker()->imageName(), "fightImage/ico_ytg.png");
}

TEST_F(SecondListTest, TheHeaderHoldsOneRightAlignedBackItemThatGoesBack) {
    user->setPart1(1);
    openArea(0, 1, 1);
    engine::Menu* header = list->getSegmentMenu();
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->getChildrenCount(), 1u);
    // The item is found by tag 0, and the click handler is later given the item itself.
    auto* back = dynamic_cast<engine::MenuItem*>(header->getChildByTag(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(engine::query::shownImage(*back), "cardImage/button2_back.png");
    // The anchor is the item's lower right corner, so a position of x = 640 on a layer 640 wide
    // keeps the item inside, whatever the width of its image.
    EXPECT_EQ(back->getAnchorPoint(), engine::Point(1, 0));
    EXPECT_EQ(back->getPosition(), engine::Point(640, 0)) << "its right edge on the layer's";
    EXPECT_EQ(engine::query::findAllOfKind<engine::Label>(*header).size(), 0u) << "no caption of its own";
    list->segmentItemPrivateClick(back);
    EXPECT_EQ(hub.calls, std::vector<std::string>{"popLayer"});
}

TEST_F(SecondListTest, ProgressOutsideTheAreaGivesNoRowsOrEveryStage) {
    user->setPart1(1);
    // The row count is progress + 1, held between 0 and the number of stages: -3 would give -2 and
    // becomes 0. INT_MAX must be limited before the addition, since INT_MAX + 1 overflows a signed
    // int.
    for (const auto& [progress, rows] : std::vector<std::pair<int, unsigned>>{{-3, 0u}, {INT_MAX, 3u}}) {
        user->setPart1Sub(progress);
        openArea(0, 0, 1);
        EXPECT_EQ(listRows(), rows) << progress;
        list->removeFromParent();
    }
}

TEST_F(SecondListTest, AStageWithADialogueFirstGoesToTheHubOtherwiseStraightToTheFight) {
    user->setPart1(1);
    // The last stage index, so all three rows exist and both touches below hit real stages.
    user->setPart1Sub(2);
    openArea(0, 1, 1);
    std::string withDialogue = readFixture("stage_fight.json");
    withDialogue.insert(
        withDialogue.rfind('}'),
        R"(, "script1": [{"content":"来吧","left_type":1,"left_id":3}], "script2": [{"content":"再见"}])");
    // The 0.1 s delay keeps the first request open while the second touch arrives.
    server->answerOnce(url("fight/part_normal"), HttpReply::ok(withDialogue).after(0.1));
    touch(1);
    touch(0);  // ignored while the first is out
    // Row 1 is stage 202. The touch on row 0 must not be queued either, or a second request would
    // follow later.
    ASSERT_EQ(sentTo("fight/part_normal"), 1u);
    EXPECT_EQ(server->sentTo(url("fight/part_normal"))[0].body, "part_id=202&ver=1.5.0&token=tok-secret-42");
    run(0.15);
    EXPECT_EQ(hub.calls, std::vector<std::string>{"goPlayScriptWith 1"});
    EXPECT_TRUE(hub.isFightAfterScript());
    // The hub holds the parsed fight while the dialogue plays. The opening lines have been handed
    // over and their slot is null, whereas the closing lines stay for after the fight.
    ASSERT_NE(hub.getFightData(), nullptr);
    EXPECT_EQ(hub.getFightData()->getStep1Array()->count(), 3u);
    EXPECT_EQ(hub.getScript1Array(), nullptr);
    ASSERT_NE(hub.getScript2Array(), nullptr);
    EXPECT_EQ(director->getSceneCount(), 1u) << "the dialogue starts the fight";

    server->answerOnce(url("fight/part_normal"), HttpReply::ok(readFixture("stage_fight.json")));
    // Accepted again, since the first answer has ended the pending request. Without a dialogue the
    // screen pushes the fight scene itself.
    touch(0);
    run(0.45);
    EXPECT_EQ(director->getSceneCount(), 2u);
}

TEST_F(SecondListTest, FinishingTheFrontierAreaReturnsToTheAreaList) {
    user->setPart1(1);
    user->setPart1Sub(2);
    openArea(0, 1, 1);
    engine::NotificationCenter::shared().postNotification("TALK_ALL_FINISH_NOTIFICATION");
    // The award call may or may not have been made yet; what matters here is that nothing pops the
    // layer.
    EXPECT_TRUE(hub.calls.empty() || hub.calls.back() == "showFightFinishAward");
    // The area shown has index 1 and part1 is still 1, so the area is not finished, and a delayed
    // popLayer would show up within this second.
    run(1.05);
    EXPECT_EQ(std::count(hub.calls.begin(), hub.calls.end(), "popLayer"), 0);

    // Now 2 is past the shown index 1, so the same notification closes the list, with the award
    // asked for before the layer is popped.
    user->setPart1(2);  // the fight opened the next area
    hub.calls.clear();
    engine::NotificationCenter::shared().postNotification("TALK_ALL_FINISH_NOTIFICATION");
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"showFightFinishAward", "popLayer"}));
    engine::NotificationCenter::shared().postNotification("TALK_ALL_FINISH_NOTIFICATION");
    EXPECT_EQ(hub.calls.size(), 2u) << "it no longer listens";
}

TEST_F(SecondListTest, ATooWeakLineUpIsSentToTheLevelUpScreen) {
    auto* team = Team::create();
    // The bid of the line-up's team ends up in the parameters of the level-up call, as bid=77
    // below.
    team->setBid(77);
    user->setTeams(arrayOf({team}));
    user->setPart1(1);
    openArea(1, 0, 0);
    server->answerOnce(url("fight/part_normal"), HttpReply::ok(R"({"ok":2,"go":2,"msg":"先强化卡牌"})"));
    touch(0);
    run(0.05);
    auto alerts = frameworktest::alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->getTag(), 4);
    frameworktest::tapButton(alerts[0], "确定");
    EXPECT_EQ(hub.calls, std::vector<std::string>{"goUpdateLevelLayer 1 type=1&bid=77"});

    // Without a line-up the same answer opens nothing.
    hub.calls.clear();
    // An empty array offers no team to take a bid from. The alert still appears, but confirming it
    // must do nothing.
    user->setTeams(engine::Array::create());
    server->answerOnce(url("fight/part_normal"), HttpReply::ok(R"({"ok":2,"go":2,"msg":"先强化卡牌"})"));
    touch(0);
    run(0.05);
    alerts = frameworktest::alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    frameworktest::tapButton(alerts[0], "确定");
    EXPECT_TRUE(hub.calls.empty());
}

TEST_F(StageListTest, EventsAreAskedForOnEveryVisitAndListTheirStagesWithTheirInfo) {
    const char* events = R"({"ok":1,"partdata":[
      {"id":31,"name":"周末活动","open":1,"time_info":"周六 10:00-22:00","info":"每日三次","sub":[
        {"id":311,"name":"试炼一","ap":4,"ico":3,"sort":2,"star":1,"times":2,"award":[{"type":2,"ico":4,"sort":2}]}]},
      {"id":32,"name":"未开活动","open":0,"time_info":"敬请期待","info":""}]})";
    server->answer(url("game/part_act_list"), HttpReply::ok(events));
    openStageScreen();
    stages->setDidSelectedSegmentIndex(GXFightLayer::kEventTab);
    run(0.05);
    // Selecting the tab that is already selected counts as a new visit and sends a second request.
    stages->setDidSelectedSegmentIndex(GXFightLayer::kEventTab);
    run(0.05);
    EXPECT_EQ(sentTo("game/part_act_list"), 2u) << "events are never stored";
    // The event that is not open yet is listed too and differs only in its marker.
    ASSERT_EQ(rows(), 2u);
    EXPECT_EQ(stages->getTableView()->getVerticalFillOrder(), engine::VerticalFillOrder::TopDown);
    GXOtherTaskCell* open = cell(stages->getTableView(), 0);
    EXPECT_EQ(open->getInfoLabel()->getString(), "周六 10:00-22:00");
    EXPECT_EQ(open->getMarker()->imageName(), "fightImage/ico_kqz.png");
    EXPECT_EQ(cell(stages->getTableView(), 1)->getMarker()->imageName(), "fightImage/ico_wkq.png");

    stages->tableCellTouched(stages->getTableView(), stages->getTableView()->cellAtIndex(0));
    // The third number is the kind of list: 2 for events, where the story areas above recorded 0.
    EXPECT_EQ(hub.calls, std::vector<std::string>{"goFithtSecondListWithData 1 周末活动 2 0"});

    // The event's own list: its stage, then its info in a tall row; an event with neither has no rows.
    engine::RefPtr<engine::Array> parsed =
        ModelDataTool::initPartArtsArrayWithJsonBoxValue(JsonValue::parse(events)["partdata"]);
    auto* list = GXFightSecLevelLayer::createWithData(1, dynamic_cast<Part*>(parsed->objectAtIndex(0)),
                                                      GXFightSecLevelLayer::kEventType, 0);
    list->setContentSize({640, 800});
    scene->addChild(list);
    list->layoutSubLayers();
    EXPECT_EQ(list->getTitleLabel()->getString(), "活动-周末活动");
    // One stage plus one row for the info text; the info row comes last and is 360 high.
    ASSERT_EQ(list->numberOfCellsInTableView(list->getTableView()), 2u);
    EXPECT_EQ(list->tableCellSizeForIndex(list->getTableView(), 1).height, 360);
    GXOtherTaskCell* stage = cell(list->getTableView(), 0);
    EXPECT_EQ(stage->getTriesLabel()->getString(), "今日剩余 2 次");
    EXPECT_EQ(stage->getAwardMenu()->items().size(), 1u);
    auto* info = list->getTableView()->cellAtIndex(1)->getChildByTag(GXFightSecLevelLayer::kInfoLabelTag);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(static_cast<engine::Label*>(info)->getString(), "每日三次");

    // A fight answer updates the stage's tries.
    std::string answer = readFixture("stage_fight.json");
    // The answer names the stage by id, and thistimes is the number of tries left after the fight,
    // not a difference.
    answer.insert(answer.rfind('}'), R"(, "part_id": 311, "thistimes": 1)");
    server->answerOnce(url("fight/part_act"), HttpReply::ok(answer));
    list->tableCellTouched(list->getTableView(), list->getTableView()->cellAtIndex(0));
    run(0.05);
    // The parsed stage itself goes from 2 tries to 1, so the list must change the shared object
    // and not a copy.
    EXPECT_EQ(
        dynamic_cast<PartAct*>(dynamic_cast<Part*>(parsed->objectAtIndex(0))->getSub()->objectAtIndex(0))
            ->getTimes(),
        1);

    // This event has no "sub" and an empty info, so neither a stage row nor the info row is added.
    // The count does not depend on the table, which is why null can be passed.
    auto* empty = GXFightSecLevelLayer::createWithData(0, dynamic_cast<Part*>(parsed->objectAtIndex(1)),
                                                       GXFightSecLevelLayer::kEventType, 1);
    EXPECT_EQ(empty->numberOfCellsInTableView(nullptr), 0u);
}
