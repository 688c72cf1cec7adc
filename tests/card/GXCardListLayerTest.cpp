// The chooser: the list request by kind (the hero chooser names its position 0-based), the
// rows with their one button, the choice sent with the 1-based position, the return to the
// line-up, and none of the stage list's fight behaviour.
#include "Card/GXCardListLayer.h"

#include <gtest/gtest.h>

#include "Card/GXCardCell.h"
#include "Card/GXCardLayer.h"
#include "CardScreenFixture.h"
#include "Framework/GXTableView.h"
#include "Guide/GXGuideHub.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/NotificationCenter.h"
#include "support/ReferenceImage.h"

using namespace cardtest;
using engine::HttpReply;
using frameworktest::url;

namespace {

// Starts with "&", so a request without parameters has exactly this text as its body.
const std::string kToken = std::string("&token=") + frameworktest::kToken;

class CardListLayerTest : public CardScreenTest {
protected:
    // Kind 1 lists from choose_role, kind 2 from choose_equip_1 and the rest from choose_equip_2.
    // The answer is registered first, and the list is asked for once the chooser has its size and
    // its place on the stage.
    GXCardListLayer* open(int type, int position, const std::string& answer) {
        server->answer(url(type == 1 ? "card/choose_role" : type == 2 ? "card/choose_equip_1" : "card/choose_equip_2"),
                       HttpReply::ok(answer));
        chooser = GXCardListLayer::createWith(type, position);
        chooser->setContentSize({640, 1000});
        showOnStage({chooser});
        chooser->layoutSubLayers();
        // This call sends the list request; the run after it lets the rows arrive.
        chooser->updateLisetData();
        run(0.1);
        return chooser;
    }
    // Null when the table has no card cell at that row.
    GXCardCell* row(unsigned index) const {
        return dynamic_cast<GXCardCell*>(chooser->getTableView()->cellAtIndex(index));
    }
    unsigned rows() const { return chooser->numberOfCellsInTableView(chooser->getTableView()); }

    GXCardListLayer* chooser = nullptr;
};

TEST_F(CardListLayerTest, TheHeroChooserSendsTheChoiceWithThe1BasedPositionAndGoesBack) {
    engine::SdlRenderer* frame = useSoftwareWindow(640, 1000);
    const std::string list = "{\"ok\":1,\"card_list\":" +
                             cardsJson({{520, "天马座", 2, 13, 12, 2}, {507, "仙女座", 1, 14, 4, 1}}, 1) + "}";
    open(1, 2, list);
    ASSERT_EQ(sentTo("card/choose_role").size(), 1u);
    // The list request carries the position exactly as given to createWith, 2. The choice further
    // down sends 3 for the same position, so the two must not share one conversion.
    EXPECT_EQ(sentTo("card/choose_role")[0].body, "position=2" + kToken);
    EXPECT_EQ(chooser->getTitleLabel()->getString(), "选择上阵 - 辉铠使");
    ASSERT_EQ(rows(), 2u);
    ASSERT_TRUE(row(0));
    // Rows keep the server's order: bid 520 comes first although 507 is lower.
    EXPECT_EQ(row(0)->getNameLabel()->getString(), "天马座");
    ASSERT_EQ(row(0)->getActionMenu()->items().size(), 1u);
    director->tick(0);
    testsupport::expectFrameMatchesReference(*frame, GX_CARD_REFERENCE_DIR, "card-chooser-heroes.png");

    // The stage list's row touch and its after-dialogue refresh are not the chooser's.
    chooser->tableCellTouched(chooser->getTableView(), row(1));
    engine::NotificationCenter::shared().postNotification(GXCardListLayer::kTalkAllFinish);
    // Waits well beyond the usual 0.1, so that a request sent after a delay would also show up in
    // the count.
    run(1.5);
    // Counts requests to every path, so a fight request or a second list request would both fail
    // here.
    EXPECT_EQ(server->sent().size(), 1u);

    server->answer(url("card/active_role"), HttpReply::ok(R"({"ok":1})"));
    frameworktest::tapNode(itemOf(row(0)->getActionMenu()));
    ASSERT_EQ(sentTo("card/active_role").size(), 1u);
    EXPECT_EQ(sentTo("card/active_role")[0].body, "position=3&bid=520" + kToken);
    run(0.1);
    // Both calls come after the server has agreed. The layout mark comes before the pop, so it is
    // already set when the line-up returns.
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"need-layout", "pop"}));
}

TEST_F(CardListLayerTest, TheArmourChooserAsksWithoutParametersAndAsksAgainOnEveryChange) {
    open(2, 0, R"({"ok":1,"card_list":[]})");
    ASSERT_EQ(sentTo("card/choose_equip_1").size(), 1u);
    // The armour chooser names no position, which leaves the token as the whole body.
    EXPECT_EQ(sentTo("card/choose_equip_1")[0].body, kToken);
    EXPECT_EQ(chooser->getTitleLabel()->getString(), "选择装备 - 圣衣");
    EXPECT_EQ(rows(), 0u);
    ASSERT_TRUE(chooser->getTipLabel()->isVisible());
    EXPECT_EQ(chooser->getTipLabel()->getString(), GXCardLayer::kEmptyArmourText);

    server->answer(url("card/choose_equip_1"),
                   HttpReply::ok("{\"ok\":1,\"card_list\":" + cardsJson({{610, "天马圣衣", 2, 101, 5, 2}}, 2) + "}"));
    engine::NotificationCenter::shared().postNotification(GXCardLayer::kTeamsNotification);
    run(0.1);
    engine::NotificationCenter::shared().postNotification(GXCardLayer::kEquipNotification);
    run(0.1);
    // One request from open() and one for each of the two notifications make three.
    EXPECT_EQ(sentTo("card/choose_equip_1").size(), 3u);
    EXPECT_FALSE(chooser->getTipLabel()->isVisible());
    ASSERT_TRUE(row(0));
    auto* button = dynamic_cast<engine::MenuItemSprite*>(itemOf(row(0)->getActionMenu()));
    ASSERT_TRUE(button);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(button->getNormalImage())->imageName(), "cardImage/button_equip.png");
    frameworktest::tapNode(itemOf(row(0)->getFaceMenu()));
    // Opened from here the detail gets origin 1, whose row has no take-off button: this armour is
    // not being worn from the line-up.
    EXPECT_EQ(hub.calls, std::vector<std::string>{"detail 1 2 bid=610 0"});
}

// A hub that shows the tutorial overlay on the test's stage.
class GuideOnStage : public GXGuideHub {
public:
    // Opens adoptGuide to the test, with the host node passed in.
    void show(engine::Node* host) { adoptGuide(host); }
};

TEST_F(CardListLayerTest, TheTutorialsChoiceAdvancesOnceAndARefusedChoiceShowsTheStepAgain) {
    GuideOnStage guide;
    // The hub is a local object, so the current pointer has to be set back to null at the end,
    // before the hub goes out of scope.
    GXGuideHub::setCurrent(&guide);
    open(1, 1, "{\"ok\":1,\"card_list\":" + cardsJson({{530, "大熊座", 1, 13, 1, 1}, {507, "仙女座", 1, 14, 4, 1}}, 1) + "}");
    guide.show(stage.get());
    guide.registerGuideScreen(chooser);
    while (guide.getLeadLayer()->getCurrentGuideIndex() < 12) guide.nextGuide();

    server->answer(url("card/active_role"), HttpReply::ok(R"({"ok":0,"msg":"忙"})"));
    // Step 12 makes the choice for the player. While the answer is out the overlay is hidden and
    // the hub remembers that it waits for the chooser.
    chooser->guideAction(12);
    EXPECT_EQ(guide.guideWaitingIndex(), GXGuideHub::kChooser);
    EXPECT_FALSE(guide.getLeadLayer()->isVisible());
    run(0.1);
    EXPECT_TRUE(guide.getLeadLayer()->isVisible()) << "refused: the step shows again";
    // A refusal leaves the step at 12 and ends the waiting, so the same action can be tried again.
    EXPECT_EQ(guide.getLeadLayer()->getCurrentGuideIndex(), 12);
    EXPECT_EQ(guide.guideWaitingIndex(), -1);

    server->answer(url("card/active_role"), HttpReply::ok(R"({"ok":1})"));
    chooser->guideAction(12);
    ASSERT_EQ(sentTo("card/active_role").size(), 2u);
    // The chooser was opened at position 1, so 2 is sent. Index 1 is the second attempt; the
    // refused one came before it.
    EXPECT_EQ(sentTo("card/active_role")[1].body, "position=2&bid=530" + kToken) << "row 0, the newest card";
    run(0.1);
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"need-layout", "pop"}));
    // The accepted choice moves the tutorial on by exactly one step, from 12 to 13.
    EXPECT_EQ(guide.getLeadLayer()->getCurrentGuideIndex(), 13);
    // The list the new line-up asks for comes later and finds nothing to advance.
    chooser->updateLisetData();
    run(0.1);
    EXPECT_EQ(guide.getLeadLayer()->getCurrentGuideIndex(), 13);
    guide.finishGuide();
    GXGuideHub::setCurrent(nullptr);
}

}  // namespace
