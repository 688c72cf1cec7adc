// The mailbox and the help page: the rows of each message state, collecting an attachment
// once with its card presented once, a list that shrank while collecting, and help rows tall
// enough for their text.
#include <gtest/gtest.h>

#include "Fight/GXGetCardLayer.h"
#include "Framework/GXItemSprite.h"
#include "Reward/GXHelpLayer.h"
#include "Reward/GXMessageCell.h"
#include "Reward/GXMessageLayer.h"
#include "RewardTestSupport.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/ControlButton.h"

using engine::HttpReply;
using frameworktest::url;
using namespace rewardtest;

namespace {

// Drives the mailbox and help screens with canned server answers and checks the rows they draw,
// the requests they send and the scenes they open. A test sets the answer for an address, opens
// the screen through openList, and runs the stage briefly so that the answer arrives. Taps then go
// to real buttons, and their effect is read from the cells, the recorded request bodies or the hub
// delegate. The three messages have one status each: 2 has an attachment to collect, 0 is unread
// and 3 is done.
const char* kThreeMessages = R"({"ok":1,"message_list":[
  {"mid":21,"text":"恭喜你获得一张青铜辉铠使，请领取附件","time":"12-24 20:15","type":1,"sort":1,"ico":15,"level":1,"star":1,"status":2},
  {"mid":22,"text":"欢迎来到圣域","time":"12-24 18:00","type":4,"ico":101,"status":0},
  {"mid":23,"text":"充值成功，水晶已到账","time":"12-23 09:30","type":4,"ico":102,"status":3}]})";

// The same list after collecting: message 21 has gone from status 2 to 3, and award_card names the
// card to present.
const char* kCollected = R"({"ok":1,"award_card":[{"type":1,"sort":1,"ico":15,"name":"青铜战士","level":1}],"message_list":[
  {"mid":21,"text":"恭喜你获得一张青铜辉铠使，请领取附件","time":"12-24 20:15","type":1,"sort":1,"ico":15,"level":1,"star":1,"status":3},
  {"mid":22,"text":"欢迎来到圣域","time":"12-24 18:00","type":4,"ico":101,"status":0},
  {"mid":23,"text":"充值成功，水晶已到账","time":"12-23 09:30","type":4,"ico":102,"status":3}]})";

class MessageAndHelpTest : public AwardScreenTest {
protected:
    // Delegate and size are set before initLayer(), which builds the screen. The answer for the
    // path must be registered beforehand, because the short run at the end is meant to deliver it.
    template <class Screen>
    Screen* openList(const char* path) {
        Screen* screen = Screen::create();
        screen->setLayerDelegate(&hub);
        screen->setContentSize({640, kScreenHeight});
        screen->initLayer();
        showOnStage({screen});
        screen->postURL(path, "");
        run(0.05);
        return screen;
    }
    // Gives null when the table has no cell at that index or the cell is of another type, so it
    // can also show that a row is gone.
    GXMessageCell* row(GXMessageLayer* mail, unsigned index) const {
        return dynamic_cast<GXMessageCell*>(mail->getTableView()->cellAtIndex(index));
    }
};

TEST_F(MessageAndHelpTest, TheMailboxShowsEachMessagesState) {
    server->answer(url("main/message_list"), HttpReply::ok(kThreeMessages));
    auto* mail = openList<GXMessageLayer>("main/message_list");
    EXPECT_EQ(mail->getTitlePlate()->getTitleLabel()->getString(), "信 件");
    // The screen posts an empty body and the token is appended to it, hence the leading "&".
    EXPECT_EQ(bodiesTo("main/message_list"), std::vector<std::string>{"&token=tok-secret-42"});
    ASSERT_EQ(mail->numberOfCellsInTableView(nullptr), 3u);
    EXPECT_EQ(row(mail, 0)->getTitleLabel()->getString(), "恭喜你获得一张青铜辉铠使，请领取附件");
    EXPECT_EQ(row(mail, 0)->getTimeLabel()->getString(), "12-24 20:15");
    EXPECT_TRUE(row(mail, 0)->getButtonMenu()->isVisible());
    EXPECT_TRUE(row(mail, 1)->getUnreadMark()->isVisible());
    EXPECT_FALSE(row(mail, 1)->getButtonMenu()->isEnabled());
    EXPECT_TRUE(row(mail, 2)->getDoneMark()->isVisible());
    EXPECT_EQ(mail->tableCellSizeForIndex(nullptr, 1).height, 126) << "one line";
    EXPECT_EQ(GXMessageCell::getHeightWithContent("x", 320), 126);
}

TEST_F(MessageAndHelpTest, AnAttachmentIsCollectedOnceAndItsCardPresentedOnce) {
    server->answer(url("main/message_list"), HttpReply::ok(kThreeMessages));
    auto* mail = openList<GXMessageLayer>("main/message_list");
    // The answer is held back for 1 s, so the second tap falls while the first request is still
    // under way. It must not send another one.
    server->answerOnce(url("award/get_award_message"), HttpReply::ok(kCollected).after(1));
    engine::Node* collect = row(mail, 0)->getButtonMenu()->getChildByTag(GXMessageCell::kCollectTag);
    frameworktest::tapNode(collect);
    frameworktest::tapNode(collect);
    EXPECT_EQ(bodiesTo("award/get_award_message"), std::vector<std::string>{"mid=21&token=tok-secret-42"});
    // Counted while the answer is still pending; the 1.2 s run then passes the 1 s delay, and the
    // card adds exactly one scene.
    const size_t scenes = director->getSceneCount();
    run(1.2);
    EXPECT_EQ(director->getSceneCount(), scenes + 1);
    EXPECT_TRUE(row(mail, 0)->getDoneMark()->isVisible());
    EXPECT_FALSE(row(mail, 0)->getButtonMenu()->isVisible());
    EXPECT_TRUE(row(mail, 1)->getUnreadMark()->isVisible());
    // The next answer of the screen presents nothing again.
    mail->postURL("main/message_list", "");
    server->answer(url("main/message_list"), HttpReply::ok(kCollected));
    run(0.05);
    EXPECT_EQ(director->getSceneCount(), scenes + 1);
}

TEST_F(MessageAndHelpTest, AListThatShrankWhileCollectingIsShownWhole) {
    server->answer(url("main/message_list"), HttpReply::ok(kThreeMessages));
    auto* mail = openList<GXMessageLayer>("main/message_list");
    // The answer leaves out message 21 altogether, so the row that was tapped no longer exists
    // when it arrives. The table has to reload from the new list and not just update the old row
    // 0.
    server->answer(url("award/get_award_message"), HttpReply::ok(R"({"ok":1,"message_list":[
      {"mid":22,"text":"欢迎来到圣域","time":"12-24 18:00","type":4,"ico":101,"status":0},
      {"mid":23,"text":"充值成功，水晶已到账","time":"12-23 09:30","type":4,"ico":102,"status":3}]})"));
    frameworktest::tapNode(row(mail, 0)->getButtonMenu()->getChildByTag(GXMessageCell::kCollectTag));
    run(0.05);
    EXPECT_EQ(mail->getTableView()->getCellCount(), 2u);
    EXPECT_EQ(row(mail, 0)->getTitleLabel()->getString(), "欢迎来到圣域");
    EXPECT_EQ(row(mail, 1)->getTitleLabel()->getString(), "充值成功，水晶已到账");
    // The former third row must be gone, not left behind with old content.
    EXPECT_FALSE(row(mail, 2));
}

TEST_F(MessageAndHelpTest, HelpRowsAreTallEnoughForTheirText) {
    // 400 wide letters cannot fit on one line, so the row height has to follow the text.
    const std::string longText(400, 'W');
    server->answer(url("main/help"), HttpReply::ok(R"({"ok":1,"help_list":[{"title":"如何升级","content":"通关剧情关卡获得经验"},
                                                       {"title":"长文","content":")" + longText + R"("}]})"));
    auto* help = openList<GXHelpLayer>("main/help");
    EXPECT_EQ(help->getTitlePlate()->getTitleLabel()->getString(), "帮 助");
    ASSERT_EQ(help->numberOfCellsInTableView(nullptr), 2u);
    // The expected height uses the same measuring function at width 600, plus 110 for the rest of
    // the row. A change to the cell's text width or margins must be repeated here.
    const float textHeight = GXBaseTableViewCell::getHeightWithContent(longText, 600);
    EXPECT_EQ(help->tableCellSizeForIndex(nullptr, 1).height, textHeight + 110);
    // A missing list changes nothing.
    server->answer(url("main/help"), HttpReply::ok(R"({"ok":1})"));
    help->postURL("main/help", "");
    run(0.05);
    // An answer with ok but no help_list keeps the two rows already shown instead of emptying the
    // page.
    EXPECT_EQ(help->numberOfCellsInTableView(nullptr), 2u);

    frameworktest::tapNode(help->getBackButton());
    // The back button reports to the delegate given in openList, and this is the one call the hub
    // has received in the whole test.
    EXPECT_EQ(hub.calls, std::vector<std::string>{"back"});
}

}  // namespace
