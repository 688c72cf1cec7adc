// The mission list: what each row shows (cards, target card, reward, state), collecting the
// third of five with the list kept in place, the badge refresh after every successful answer,
// a refusal that leaves the row, and two quick collects where only the first is sent and its
// own row goes.
#include <gtest/gtest.h>

#include "Model/Mission.h"
#include "Reward/GXMissionCell.h"
#include "Reward/GXMissionLayer.h"
#include "RewardTestSupport.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/NotificationCenter.h"

using engine::HttpReply;
using frameworktest::url;
using namespace rewardtest;

namespace {

// Five missions; M2 has a target card, M3 and M4 are done.
const char* kFiveMissions = R"({"ok":1,"userdata":{"new_mission":2},"mission_list":[
  {"mid":11,"mtype":1,"type":1,"sort":1,"ico":3,"status":1,"award_ico":101,"award_value":500,"title":"通关3个剧情关卡","content":"今日已通关1个"},
  {"mid":12,"mtype":2,"type":1,"sort":2,"ico":4,"target_type":1,"target_sort":3,"target_ico":5,"status":0,"award_ico":101,"award_value":800,"title":"升级任意卡牌","content":"将目标卡牌升级一次"},
  {"mid":13,"mtype":1,"type":0,"ico":0,"status":2,"award_ico":102,"award_value":50,"title":"抽取1次潘多拉宝盒","content":"已完成"},
  {"mid":14,"mtype":1,"type":0,"ico":0,"status":2,"award_ico":101,"award_value":300,"title":"完成1次兑换","content":"已完成"},
  {"mid":15,"mtype":1,"type":0,"ico":0,"status":3,"award_ico":101,"award_value":100,"title":"签到1次","content":"已领取"}]})";

// Opens the mission list alone on the stage, without the awards screen around it, and counts the
// badge notifications that come past. The list pointer and the count are filled by openMissions
// and by the observer in SetUp, so a test calls openMissions before it uses a row, the titles or a
// button.
class MissionLayerTest : public AwardScreenTest {
protected:
    void SetUp() override {
        AwardScreenTest::SetUp();
        // The observer is registered under this fixture and its lambda writes to a member of it.
        // TearDown therefore takes it off again before the base is torn down, or a later
        // notification would count into a fixture that is gone.
        engine::NotificationCenter::shared().addObserver(this, GXRewardLayer::kBadgeNotification,
                                                         [this](engine::Ref*) { ++badgeRefreshes; });
    }
    void TearDown() override {
        engine::NotificationCenter::shared().removeAllObservers(this);
        AwardScreenTest::TearDown();
    }
    // The answer is set before postURL sends the request, and the short run at the end lets it
    // arrive, so the rows are there when the method returns.
    GXMissionLayer* openMissions() {
        server->answer(url("mission/mission_list"), HttpReply::ok(kFiveMissions));
        missions = GXMissionLayer::create();
        missions->setContentSize({640, 1000});
        missions->postURL("mission/mission_list", "");
        missions->initLayer();
        showOnStage({missions});
        run(0.05);
        return missions;
    }
    // Gives null when the table has no mission cell at that index, since the cast of a null or of
    // another cell type is null.
    GXMissionCell* row(unsigned index) const {
        return dynamic_cast<GXMissionCell*>(missions->getTableView()->cellAtIndex(index));
    }
    // Reads the models and not the cells, and checks on the way that the table counts as many rows
    // as there are missions.
    std::vector<std::string> titles() const {
        // The rows the list has (not all of them are drawn at once).
        std::vector<std::string> shown;
        for (Mission* mission : missions->getDatas()->as<Mission>()) shown.push_back(mission->getTitle()->getString());
        EXPECT_EQ(missions->getTableView()->getCellCount(), shown.size());
        return shown;
    }
    engine::Node* collectButton(unsigned index) const {
        GXMissionCell* cell = row(index);
        return cell ? cell->getButtonMenu()->getChildByTag(GXMissionCell::kCollectTag) : nullptr;
    }

    GXMissionLayer* missions = nullptr;
    int badgeRefreshes = 0;
};

TEST_F(MissionLayerTest, RowsShowTheirCardsTargetRewardAndState) {
    openMissions();
    EXPECT_EQ(badgeRefreshes, 1);
    // The table leaves 96 of the layer's height free: 1000 - 96 = 904.
    EXPECT_EQ(missions->getTableView()->getViewSize(), engine::Size(640, 1000 - 96));
    GXMissionCell* first = row(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getTitleLabel()->getString(), "通关3个剧情关卡");
    EXPECT_TRUE(first->getFaceMenu());
    // The face is shown but takes no taps here.
    EXPECT_FALSE(first->getFaceMenu()->isEnabled());
    EXPECT_FALSE(first->getFace2Menu()) << "no target card";
    EXPECT_EQ(first->getCountLabel()->getString(), "x500");
    EXPECT_EQ(first->getStateMark()->imageName(), "cardImage/ico_finish_ing.png");
    EXPECT_FALSE(first->getButtonMenu()->isVisible());

    GXMissionCell* second = row(1);
    ASSERT_TRUE(second->getFace2Menu());
    // The caption is the last label found under the target card's menu, so a label added after it
    // would break this line.
    EXPECT_EQ(frameworktest::findAll<engine::Label>(second->getFace2Menu()).back()->getString(), "任务目标！");
    GXMissionCell* done = row(2);
    EXPECT_FALSE(done->getFaceMenu()) << "ico 0: no card";
    EXPECT_TRUE(done->getButtonMenu()->isVisible());
    EXPECT_EQ(done->getCountLabel()->getString(), "x50");
}

TEST_F(MissionLayerTest, CollectingTheThirdOfFiveRemovesItsRowAndKeepsTheListInPlace) {
    openMissions();
    server->answer(url("mission/get_award"), HttpReply::ok(R"({"ok":1,"userdata":{"new_mission":1}})"));
    const engine::Point before = missions->getTableView()->getContentOffset();
    // Index 2 is the mission with mid 13 and mtype 1, and these two values must come back in the
    // request body below.
    frameworktest::tapNode(collectButton(2));
    run(0.05);
    EXPECT_EQ(bodiesTo("mission/get_award"), std::vector<std::string>{"mid=13&mtype=1&token=tok-secret-42"});
    // One refresh came from opening the list and the second from the collect.
    EXPECT_EQ(badgeRefreshes, 2);
    EXPECT_EQ(user->getNewMission(), 1);
    // Four rows stay; the list is kept where it was (one row height less content above it).
    EXPECT_EQ(missions->getTableView()->getContentOffset().y, std::min(before.y + 240, 0.0f));
    EXPECT_EQ(titles(), (std::vector<std::string>{"通关3个剧情关卡", "升级任意卡牌", "完成1次兑换", "签到1次"}));
}

TEST_F(MissionLayerTest, ARefusedCollectLeavesTheRow) {
    openMissions();
    server->answer(url("mission/get_award"), HttpReply::ok(R"({"ok":0,"msg":"任务未完成"})"));
    frameworktest::tapNode(collectButton(2));
    run(0.05);
    // The null table is accepted because the count does not depend on which table asks.
    EXPECT_EQ(missions->numberOfCellsInTableView(nullptr), 5u);
    EXPECT_EQ(badgeRefreshes, 1) << "a refusal never reaches the list";
    ASSERT_EQ(frameworktest::alertsOnScreen().size(), 1u);
}

// The answer is held for 1.5 seconds and no time runs between the two taps, so the second one
// falls while the first request is still out. Running 2 seconds then lets the answer in. The row
// that goes must be the one with mid 13, although the row tapped last was mid 14.
TEST_F(MissionLayerTest, ASecondCollectWhileTheFirstIsOutIsNotSentAndTheFirstsRowGoes) {
    openMissions();
    server->answer(url("mission/get_award"), HttpReply::ok(R"({"ok":1})").after(1.5));
    frameworktest::tapNode(collectButton(2));  // M3
    frameworktest::tapNode(collectButton(3));  // M4, refused by the in-flight check
    EXPECT_EQ(bodiesTo("mission/get_award"), std::vector<std::string>{"mid=13&mtype=1&token=tok-secret-42"});
    run(2);
    EXPECT_EQ(titles(), (std::vector<std::string>{"通关3个剧情关卡", "升级任意卡牌", "完成1次兑换", "签到1次"}));
    // With mid 13 gone the rows have moved up by one, so index 2 now means M4, which was at index
    // 3 when it was tapped.
    EXPECT_TRUE(row(2)->getButtonMenu()->isVisible()) << "M4 keeps its button";
}

// Drives a cell by hand, with no list or server. The sub layer has to be built before a state is
// set, because the states switch nodes that belong to it.
TEST_F(MissionLayerTest, AReusedRowGoingFromNewToDoneShowsOnlyTheTickAndTheButton) {
    GXMissionCell* cell = GXMissionCell::create();
    cell->setContentSize({640, 240});
    cell->initSubLayer();
    cell->setRightNodeState(0);
    cell->setRightNodeState(2);
    std::vector<std::string> marks;
    // The filter matches the picture of the running state as well as the tick, so a mark left over
    // from state 0 would appear as a second entry.
    for (engine::Sprite* sprite : frameworktest::findAll<engine::Sprite>(cell))
        if (sprite->imageName().find("ico_finish") != std::string::npos) marks.push_back(sprite->imageName());
    EXPECT_EQ(marks, std::vector<std::string>{"cardImage/ico_finish_yes.png"});
    EXPECT_TRUE(cell->getButtonMenu()->isVisible());
    // The cell is in state 2 at this point, so an unknown state such as 9 must leave the button of
    // state 2 visible.
    cell->setRightNodeState(9);
    EXPECT_TRUE(cell->getButtonMenu()->isVisible()) << "other states change nothing";
}

}  // namespace
