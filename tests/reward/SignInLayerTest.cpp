// The sign-in and level-up award float: the rows of the login answer, signing in once with
// the tapped day turning collected and nothing else asked for, the level-up list and its
// collect (also when the server's list changed length), cards won presented, and an empty list.
#include <gtest/gtest.h>

#include "Fight/GXGetCardLayer.h"
#include "Model/ModelDataTool.h"
#include "Reward/GXRewardCell.h"
#include "Reward/GXSignInLayer.h"
#include "RewardTestSupport.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"

using engine::HttpReply;
using frameworktest::url;
using namespace rewardtest;

namespace {

// Seven days, today (day 3) collectable.
engine::Array* sevenDays() {
    // The rows are put together as JSON text and parsed, so the layer gets the same kind of award
    // array that ModelDataTool builds from any parsed list.
    std::string rows;
    for (int day = 1; day <= 7; ++day) {
        // Days 1 and 2 get status 2 (collected), day 3 gets 1 (collectable) and days 4 to 7 get 0.
        // Rows count from zero, so day 3 is row(2) and day 4 is row(3).
        const int status = day < 3 ? 2 : day == 3 ? 1 : 0;
        if (!rows.empty()) rows += ",";
        rows += R"({"id":)" + std::to_string(day) + R"(,"title":"第)" + std::to_string(day) +
                R"(天：银币x)" + std::to_string(1000 * day) + R"(","type":4,"sort":1,"ico":101,"status":)" +
                std::to_string(status) + "}";
    }
    return ModelDataTool::initAwardsArrayWithJsonBoxValue(JsonValue::parse("[" + rows + "]"));
}

// The ids are the levels 5 and 10, not row positions. The first row can be collected, and its id
// is what the collect request must carry as aid.
const char* kLevelUpList = R"({"ok":1,"award_list":[
  {"id":5,"title":"等级达到5级：水晶x50","type":4,"ico":102,"status":1},
  {"id":10,"title":"等级达到10级：水晶x100","type":4,"ico":102,"status":0}]})";

class SignInLayerTest : public AwardScreenTest {
protected:
    // Has to run before the other helpers, which read signIn. The mode is set before the layer
    // goes on stage, and the rows come later from the test, by array or by request.
    GXSignInLayer* show(int mode) {
        signIn = GXSignInLayer::create();
        signIn->setMode(mode);
        showOnStage({signIn});
        return signIn;
    }
    // Null when the table has no cell at this index or the cell is of another type. Tests that use
    // the result directly rely on the row being there.
    GXRewardCell* row(unsigned index) const {
        return dynamic_cast<GXRewardCell*>(signIn->getTableView()->cellAtIndex(index));
    }
    // Looks the button up afresh on each call, so a test gets the one of the cell now in the
    // table, even after a reply has changed the rows. A missing row gives null instead of a crash.
    engine::Node* collectButton(unsigned index) const {
        GXRewardCell* cell = row(index);
        return cell ? cell->getButtonMenu()->getChildByTag(GXRewardCell::kCollectTag) : nullptr;
    }
    GXSignInLayer* signIn = nullptr;
};

TEST_F(SignInLayerTest, SigningInMarksTheTappedDayWithoutAskingForTheList) {
    show(GXSignInLayer::kSignIn);
    signIn->initDataWithArray(sevenDays());
    // A tick of zero seconds gives the scene a frame before the cells are read, without moving
    // time on.
    director->tick(0);
    EXPECT_EQ(signIn->numberOfCellsInTableView(signIn->getTableView()), 7u);
    EXPECT_EQ(row(0)->getTitleLabel()->getColor(), (engine::Color3B{0, 0, 0})) << "the sign-in variant";

    // The reply is held back for one second, so both taps below fall while the first request is
    // still open.
    server->answerOnce(url("activity/signin"), HttpReply::ok(R"({"ok":1,"userdata":{"v_money1":3000}})").after(1));
    ASSERT_TRUE(collectButton(2));
    frameworktest::tapNode(collectButton(2));
    frameworktest::tapNode(collectButton(2));
    // One body for two taps: the second tap must not send again. Signing in names no day, so the
    // token is the whole body.
    EXPECT_EQ(bodiesTo("activity/signin"), std::vector<std::string>{"&token=tok-secret-42"});
    // 1.2 seconds is past the one-second delay, so the reply has arrived. It holds no award list,
    // so the layer itself must turn the tapped row to collected.
    run(1.2);
    EXPECT_TRUE(row(2)->getDoneMark()->isVisible());
    EXPECT_FALSE(row(2)->getButtonMenu()->isVisible());
    EXPECT_FALSE(row(3)->getDoneMark()->isVisible());
    EXPECT_EQ(server->sent().size(), 1u) << "no list request follows";
}

TEST_F(SignInLayerTest, ACardWonBySigningInIsPresented) {
    show(GXSignInLayer::kSignIn);
    signIn->initDataWithArray(sevenDays());
    director->tick(0);
    server->answer(url("activity/signin"),
                   HttpReply::ok(R"({"ok":1,"award_card":[{"type":1,"sort":1,"ico":15,"name":"青铜战士","level":1}]})"));
    // Counted before the tap, because the card is shown by adding a scene on top of those already
    // there.
    const size_t scenes = director->getSceneCount();
    frameworktest::tapNode(collectButton(2));
    run(0.1);
    EXPECT_EQ(director->getSceneCount(), scenes + 1);
    EXPECT_FALSE(frameworktest::findAll<GXGetCardLayer>(director->getRunningScene()).empty());
}

TEST_F(SignInLayerTest, TheLevelUpListIsAskedForAndItsCollectSendsTypeTwo) {
    server->answer(url("award/levelup_award_list"), HttpReply::ok(kLevelUpList));
    show(GXSignInLayer::kLevelUp);
    // The layer does not ask for the list by itself here; the test makes the request. With empty
    // parameters the body starts at "&token=".
    signIn->postURL("award/levelup_award_list", "");
    EXPECT_TRUE(signIn->isRequestPending());
    run(0.05);
    EXPECT_FALSE(signIn->isRequestPending());
    ASSERT_EQ(server->sent().size(), 1u);
    EXPECT_EQ(server->sent()[0].body, "&token=tok-secret-42");
    EXPECT_EQ(signIn->numberOfCellsInTableView(signIn->getTableView()), 2u);

    // The same two awards come back, with the status of id 5 gone from 1 to 2; the done mark on
    // row 0 has to follow from that.
    server->answer(url("award/get_award"), HttpReply::ok(R"({"ok":1,"award_list":[
      {"id":5,"title":"等级达到5级：水晶x50","type":4,"ico":102,"status":2},
      {"id":10,"title":"等级达到10级：水晶x100","type":4,"ico":102,"status":0}]})"));
    frameworktest::tapNode(collectButton(0));
    run(0.05);
    EXPECT_EQ(bodiesTo("award/get_award"), std::vector<std::string>{"aid=5&type=2&token=tok-secret-42"});
    EXPECT_TRUE(row(0)->getDoneMark()->isVisible());
}

TEST_F(SignInLayerTest, ALevelUpListThatShrankIsShownWhole) {
    server->answer(url("award/levelup_award_list"), HttpReply::ok(kLevelUpList));
    show(GXSignInLayer::kLevelUp);
    signIn->postURL("award/levelup_award_list", "");
    run(0.05);
    // The server leaves the collected award out.
    server->answer(url("award/get_award"), HttpReply::ok(R"({"ok":1,"award_list":[
      {"id":10,"title":"等级达到10级：水晶x100","type":4,"ico":102,"status":0}]})"));
    // Collecting row 0 brings the list from two entries down to one, so updating the tapped row in
    // place would not be enough.
    frameworktest::tapNode(collectButton(0));
    run(0.05);
    EXPECT_EQ(signIn->numberOfCellsInTableView(signIn->getTableView()), 1u);
    // Checked besides the layer's own count: the table must have dropped its second cell too, not
    // just been told of a shorter list.
    EXPECT_EQ(signIn->getTableView()->getCellCount(), 1u);
    // The award that was in row 1 has moved up to row 0.
    EXPECT_EQ(row(0)->getTitleLabel()->getString(), "等级达到10级：水晶x100");
}

TEST_F(SignInLayerTest, AnEmptyListShowsNoRowsAndSendsNothing) {
    show(GXSignInLayer::kSignIn);
    // An existing array with no entries, which must not make the layer fetch a list of its own.
    signIn->initDataWithArray(engine::Array::create());
    director->tick(0);
    EXPECT_EQ(signIn->getTableView()->getCellCount(), 0u);
    EXPECT_TRUE(server->sent().empty());
}

}  // namespace
