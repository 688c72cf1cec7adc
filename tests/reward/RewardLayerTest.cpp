// The awards screen against the in-process server: the badges, the rows of each state, the
// row heights, collecting once with the cards presented once, the collect's type following
// the tab, answers for a tab left behind, and the card touches that open a card's detail.
#include <gtest/gtest.h>

#include "Fight/GXGetCardLayer.h"
#include "Framework/GXItemSprite.h"
#include "Model/GXUser.h"
#include "Reward/GXMissionLayer.h"
#include "Reward/GXRewardCell.h"
#include "RewardTestSupport.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/ControlButton.h"

using engine::HttpReply;
using frameworktest::url;
using namespace rewardtest;

namespace {

// One award for each state the rows know: status 1 can be collected, 0 is pending and 2 is
// collected. The first is a card (type 1) with the highlight, the others are items (type 4).
const char* kGameAwards = R"({"ok":1,"userdata":{"new_award":1,"new_mission":3},"award_list":[
  {"id":7,"title":"首次登录奖励","type":1,"sort":1,"ico":15,"status":1,"light":1},
  {"id":8,"title":"玩家等级达到5级","type":4,"sort":1,"ico":101,"status":0},
  {"id":9,"title":"新手礼包","type":4,"sort":1,"ico":101,"status":2}]})";

// What the server says after award 7 was collected: the same three rows with that one now at
// status 2, the award count down from 1 to 0, and the card to present in award_card.
const char* kCollected = R"({"ok":1,"userdata":{"new_award":0,"new_mission":3},
  "award_card":[{"type":1,"sort":1,"ico":15,"cid":15,"name":"青铜战士","level":1,"star":1}],
  "award_list":[
  {"id":7,"title":"首次登录奖励","type":1,"sort":1,"ico":15,"status":2,"light":1},
  {"id":8,"title":"玩家等级达到5级","type":4,"sort":1,"ico":101,"status":0},
  {"id":9,"title":"新手礼包","type":4,"sort":1,"ico":101,"status":2}]})";

// Its titles differ from those of the game awards, so the rows on screen tell which list was
// taken. The first row can be collected, and there is no userdata, so this answer brings no badge
// counts.
const char* kRechargeAwards = R"({"ok":1,"award_list":[
  {"id":1,"title":"首次充值任意金额","type":4,"sort":1,"ico":102,"status":1},
  {"id":2,"title":"累计充值100元","type":4,"sort":1,"ico":101,"status":0}]})";

// Works on the whole awards screen with its three tabs. Answers have to be set before openAwards,
// because opening already asks for the game awards and runs a moment.
class RewardLayerTest : public AwardScreenTest {
protected:
    // The three names become the tabs in this order; the first is the one selected on opening, and
    // the collect tests see it sent as type 0.
    GXRewardLayer* openAwards() { return screen = open<GXRewardLayer>({"游戏奖励", "充值奖励", "任务奖励"}); }

    GXRewardCell* row(unsigned index) const {
        return dynamic_cast<GXRewardCell*>(screen->getTableView()->cellAtIndex(index));
    }
    // Reads the cells themselves, so a row without a cell is left out of the result. A list that
    // did not fit the table could come back shorter than it is.
    std::vector<std::string> titles() const {
        std::vector<std::string> shown;
        for (unsigned i = 0; i < screen->numberOfCellsInTableView(screen->getTableView()); ++i)
            if (GXRewardCell* cell = row(i)) shown.push_back(cell->getTitleLabel()->getString());
        return shown;
    }
    // Null when the row is not there or has no menu. A button that is hidden is still returned, so
    // visibility has to be checked on the menu.
    engine::Node* collectButton(unsigned index) const {
        GXRewardCell* cell = row(index);
        return cell && cell->getButtonMenu() ? cell->getButtonMenu()->getChildByTag(GXRewardCell::kCollectTag) : nullptr;
    }

    GXRewardLayer* screen = nullptr;
};

TEST_F(RewardLayerTest, OpensOnTheGameAwardsWithTheBadgesOfTheAnswer) {
    server->answer(url("award/index"), HttpReply::ok(kGameAwards));
    openAwards();
    // The request has no parameters of its own, so the body begins with the ampersand of the
    // token.
    EXPECT_EQ(bodiesTo("award/index"), std::vector<std::string>{"&token=tok-secret-42"});
    EXPECT_EQ(titles(), (std::vector<std::string>{"首次登录奖励", "玩家等级达到5级", "新手礼包"}));
    ASSERT_TRUE(screen->getAwardBadge() && screen->getMissionBadge());
    EXPECT_TRUE(screen->getAwardBadge()->isVisible());
    EXPECT_EQ(screen->getAwardBadge()->getTitleLabel()->getString(), "1");
    EXPECT_EQ(screen->getMissionBadge()->getTitleLabel()->getString(), "3");
    // Both badges sit 15 below the top edge: 900 - 15 = 885.
    EXPECT_EQ(screen->getAwardBadge()->getPosition(), engine::Point(120, kScreenHeight - 15));
    EXPECT_EQ(screen->getMissionBadge()->getPosition(), engine::Point(430, kScreenHeight - 15));

    // Only the missions are new: the award badge hides.
    user->setNewAward(0);
    // The count was changed directly on the user and no answer follows, so the test posts the
    // notification that makes the badges read it again.
    engine::NotificationCenter::shared().postNotification(GXRewardLayer::kBadgeNotification);
    EXPECT_FALSE(screen->getAwardBadge()->isVisible());
    EXPECT_TRUE(screen->getMissionBadge()->isVisible());
}

TEST_F(RewardLayerTest, EachRowShowsItsAwardsState) {
    server->answer(url("award/index"), HttpReply::ok(kGameAwards));
    openAwards();
    // The width of the row; the marks below are compared with its middle, 320, to tell the left
    // side from the right.
    const float w = 640;
    // Collectable: the tick on the left and the button.
    GXRewardCell* collectable = row(0);
    ASSERT_TRUE(collectable);
    ASSERT_TRUE(collectable->getChildByTag(GXRewardCell::kTickMarkTag));
    EXPECT_LT(collectable->getChildByTag(GXRewardCell::kTickMarkTag)->getPositionX(), w * 0.5f);
    EXPECT_TRUE(collectable->getButtonMenu()->isVisible());
    EXPECT_FALSE(collectable->getDoneMark()->isVisible());
    EXPECT_FALSE(collectable->getStateLabel()->isVisible());
    // Pending: the grey mark on the right, no button.
    GXRewardCell* pending = row(1);
    ASSERT_TRUE(pending->getChildByTag(GXRewardCell::kPendingMarkTag));
    EXPECT_GT(pending->getChildByTag(GXRewardCell::kPendingMarkTag)->getPositionX(), w * 0.5f);
    EXPECT_FALSE(pending->getButtonMenu()->isVisible());
    // Collected: the done mark, no button.
    GXRewardCell* done = row(2);
    EXPECT_TRUE(done->getDoneMark()->isVisible());
    EXPECT_EQ(done->getDoneMark()->imageName(), GXRewardCell::kDoneImage);
    EXPECT_FALSE(done->getButtonMenu()->isVisible());
    // The menu of a collected row is disabled as well as hidden, so it cannot take a tap meant for
    // something else.
    EXPECT_FALSE(done->getButtonMenu()->isEnabled());
}

// The first title is a single character and gets the minimum height. The second is 120 wide
// letters, which wrap within 320 at font size 24 and make the text itself set the height.
TEST_F(RewardLayerTest, RowsAreAtLeast130HighAndGrowWithTheirTitle) {
    const std::string longTitle(120, 'W');
    server->answer(url("award/index"),
                   HttpReply::ok(R"({"ok":1,"award_list":[{"id":1,"title":"短","type":4,"ico":101,"status":0},
                                    {"id":2,"title":")" + longTitle + R"(","type":4,"ico":101,"status":0}]})"));
    openAwards();
    engine::TableView* table = screen->getTableView();
    EXPECT_EQ(screen->tableCellSizeForIndex(table, 0), engine::Size(640, 130));
    const float tall = GXRewardCell::getHeightWithContent(longTitle, 320, 24);
    // Guards the check after it: were the measured text not higher than 130, the minimum would
    // apply and growth would not be tested at all.
    ASSERT_GT(tall, 130);
    EXPECT_EQ(screen->tableCellSizeForIndex(table, 1), engine::Size(640, tall));
    // An empty title measures 0, so the minimum of a row does not come from the measuring
    // function.
    EXPECT_EQ(GXRewardCell::getHeightWithContent("", 320, 24), 0);
}

TEST_F(RewardLayerTest, CollectIsSentOnceAndItsCardsArePresentedOnce) {
    server->answer(url("award/index"), HttpReply::ok(kGameAwards));
    openAwards();
    // Answered a second later, which leaves the request open during both taps. The body check that
    // follows needs no time to pass, since the request is noted when it is sent.
    server->answerOnce(url("award/get_award"), HttpReply::ok(kCollected).after(1));
    engine::Node* button = collectButton(0);
    ASSERT_TRUE(button);
    frameworktest::tapNode(button);
    frameworktest::tapNode(button);  // while the first is out
    EXPECT_EQ(bodiesTo("award/get_award"), std::vector<std::string>{"aid=7&type=0&token=tok-secret-42"});

    // Taken before time runs, so the difference of one is the scene that the collect's answer
    // brings. The 1.2 seconds cover the delay of 1.
    const size_t scenesBefore = director->getSceneCount();
    run(1.2);
    EXPECT_EQ(director->getSceneCount(), scenesBefore + 1) << "the card presentation";
    EXPECT_FALSE(frameworktest::findAll<GXGetCardLayer>(director->getRunningScene()).empty());
    // No list and an empty list both count as taken; what matters is that no card is left for a
    // later presentation to find.
    EXPECT_TRUE(!user->getAwardCard() || user->getAwardCard()->count() == 0) << "taken by the presentation";
    EXPECT_TRUE(row(0)->getDoneMark()->isVisible());
    EXPECT_FALSE(row(0)->getButtonMenu()->isVisible());
    EXPECT_EQ(user->getNewAward(), 0);
    EXPECT_FALSE(screen->getAwardBadge()->isVisible());

    // A later answer of the screen does not present the same cards again.
    screen->setDidSelectedSegmentIndex(GXRewardLayer::kGameAwards);
    run(0.1);
    EXPECT_EQ(director->getSceneCount(), scenesBefore + 1);
}

// Both lists have a collectable first row but with different ids, 7 and 1. The body must therefore
// carry aid=1 from the recharge list together with type=1 from its tab.
TEST_F(RewardLayerTest, TheCollectTypeIsTheSelectedTab) {
    server->answer(url("award/index"), HttpReply::ok(kGameAwards));
    server->answer(url("award/pay_award_list"), HttpReply::ok(kRechargeAwards));
    server->answer(url("award/get_award"), HttpReply::ok(kRechargeAwards));
    openAwards();
    screen->setDidSelectedSegmentIndex(GXRewardLayer::kRechargeAwards);
    run(0.05);
    EXPECT_EQ(bodiesTo("award/pay_award_list"), std::vector<std::string>{"&token=tok-secret-42"});
    // Stops the test here if the recharge rows have not arrived, because the tap below needs a
    // button.
    ASSERT_TRUE(collectButton(0));
    frameworktest::tapNode(collectButton(0));
    run(0.05);
    EXPECT_EQ(bodiesTo("award/get_award"), std::vector<std::string>{"aid=1&type=1&token=tok-secret-42"});
}

// The game awards take 2 seconds and opening runs 0.05, so their answer is still due when the tab
// changes. The recharge answer has no delay and comes first; the late one must not replace its
// rows.
TEST_F(RewardLayerTest, AListAnswerForATabLeftBehindIsDropped) {
    server->answer(url("award/index"), HttpReply::ok(kGameAwards).after(2));
    server->answer(url("award/pay_award_list"), HttpReply::ok(kRechargeAwards));
    openAwards();
    screen->setDidSelectedSegmentIndex(GXRewardLayer::kRechargeAwards);
    run(3);
    // After 3 seconds nothing is waiting at the server, so the titles are read when the late
    // answer can no longer change them.
    EXPECT_EQ(server->waiting(), 0u);
    EXPECT_EQ(titles(), (std::vector<std::string>{"首次充值任意金额", "累计充值100元"}));
}

// The answer to the collect holds two things with different fates. Its award_list belongs to the
// tab that was left and must not replace the recharge rows, while its award_card was won by the
// player and still has to be shown.
TEST_F(RewardLayerTest, ACollectAnswerAfterATabSwitchKeepsTheNewTabsRowsButPresentsItsCards) {
    server->answer(url("award/index"), HttpReply::ok(kGameAwards));
    server->answer(url("award/pay_award_list"), HttpReply::ok(kRechargeAwards));
    openAwards();
    server->answerOnce(url("award/get_award"), HttpReply::ok(kCollected).after(1));
    frameworktest::tapNode(collectButton(0));
    screen->setDidSelectedSegmentIndex(GXRewardLayer::kRechargeAwards);
    // Read after the tab change and before time runs, so the one extra scene can be put down to
    // the cards in the late answer.
    const size_t scenesBefore = director->getSceneCount();
    run(1.5);
    EXPECT_EQ(titles(), (std::vector<std::string>{"首次充值任意金额", "累计充值100元"}));
    EXPECT_EQ(director->getSceneCount(), scenesBefore + 1);
}

TEST_F(RewardLayerTest, TouchingACardOpensTheDetailOfCardKindsOnly) {
    server->answer(url("award/index"), HttpReply::ok(kGameAwards));
    openAwards();
    // Row 0 holds a card of type 1 and row 1 an item of type 4. Both are touched, and the hub's
    // notes must hold a single entry.
    for (unsigned index : {0u, 1u}) {
        GXRewardCell* cell = row(index);
        ASSERT_TRUE(cell && cell->getCardMenu());
        frameworktest::tapNode(cell->getCardMenu()->getChildByTag(GXRewardCell::kCardTag));
    }
    // The parts of the note are where the touch came from (4), the type (1), the field with its
    // value (cid=15, the ico of the award) and the row.
    EXPECT_EQ(hub.calls, std::vector<std::string>{"detail 4 1 cid=15 row 0"}) << "the item (kind 4) opens nothing";
    // The highlighted award has the focus animation over its card.
    engine::Node* card = row(0)->getCardMenu()->getChildByTag(GXRewardCell::kCardTag);
    // A card without the animation would have one sprite under it, so more than one means that
    // something lies over it.
    EXPECT_EQ(frameworktest::findAll<engine::Sprite>(card).size() > 1, true);
}

// Follows the mission tab in and out again. The awards table is emptied as the tab is selected,
// before any time runs, so no award rows show behind the missions.
TEST_F(RewardLayerTest, TheMissionTabLaysTheMissionsOverTheAwardsAndLeavingItRemovesThem) {
    server->answer(url("award/index"), HttpReply::ok(kGameAwards));
    server->answer(url("mission/mission_list"),
                   HttpReply::ok(R"({"ok":1,"mission_list":[{"mid":1,"mtype":1,"title":"签到1次","status":0}]})"));
    openAwards();
    screen->setDidSelectedSegmentIndex(GXRewardLayer::kMissions);
    EXPECT_EQ(screen->numberOfCellsInTableView(screen->getTableView()), 0u);
    ASSERT_TRUE(screen->getMissionList());
    run(0.05);
    EXPECT_EQ(bodiesTo("mission/mission_list"), std::vector<std::string>{"&token=tok-secret-42"});
    // The mission layer has to cover the awards screen completely, hence the equal sizes.
    EXPECT_EQ(screen->getMissionList()->getContentSize(), screen->getContentSize());
    EXPECT_EQ(screen->getMissionList()->numberOfCellsInTableView(nullptr), 1u);

    screen->setDidSelectedSegmentIndex(GXRewardLayer::kGameAwards);
    // Both the pointer and the node tree are checked: a cleared pointer alone would miss a layer
    // that was still on the screen.
    EXPECT_FALSE(screen->getMissionList());
    EXPECT_TRUE(frameworktest::findAll<GXMissionLayer>(screen).empty());
    run(0.05);
    // One request from opening the screen and one from coming back; the rows are fetched anew and
    // not kept over the visit to the missions.
    EXPECT_EQ(bodiesTo("award/index").size(), 2u);
    EXPECT_EQ(titles().size(), 3u);
}

// The button is tapped twice with no time between, and the hub must hear of it once. Its place is
// 640 - 45 - 4 = 591 across and 900 - 26 = 874 up.
TEST_F(RewardLayerTest, BackGoesToTheHubOnce) {
    server->answer(url("award/index"), HttpReply::ok(kGameAwards));
    openAwards();
    ASSERT_TRUE(screen->getBackButton());
    EXPECT_EQ(screen->getBackButton()->getPosition(), engine::Point(640 - 45 - 4, kScreenHeight - 26));
    frameworktest::tapNode(screen->getBackButton());
    frameworktest::tapNode(screen->getBackButton());
    EXPECT_EQ(hub.calls, std::vector<std::string>{"back"});
}

}  // namespace
