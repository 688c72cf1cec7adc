// The reward-rules row: the height a screen asks for a text, the parts laid out for the row's
// size with the inner box wrapping the text, the text taken from the boss, and how the row
// looks in the lobby's width with a rules text of several lines (compared with the checked-in
// picture bit for bit; GX_UPDATE_REFERENCE=1 writes a new one).
#include "Boss/BossCell2.h"

#include <gtest/gtest.h>

#include "Framework/GXItemSprite.h"
#include "Model/Boss.h"
#include "engine/label/Label.h"
#include "support/ReferenceImage.h"
#include "support/StageTest.h"

namespace {

using engine::Point;

constexpr const char* kRules =
    "1.活动期间对BOSS造成伤害即可获得银币奖励，伤害越高奖励越多。\n"
    "2.击杀BOSS的玩家额外获得水晶石 x100。\n"
    "3.伤害排名前十的玩家在活动结束后通过邮件领取排名奖励。";

class BossCell2Test : public testsupport::StageTest {
protected:
    // As the screens make it: sized for the text, built, then given the text.
    static BossCell2* rowFor(const std::string& text, float width) {
        BossCell2* cell = BossCell2::create();
        cell->setContentSize({width, BossCell2::getHeight(text, width - 60)});
        cell->initSubLayer();
        cell->setAwardInfo(text);
        return cell;
    }
};

TEST_F(BossCell2Test, HeightIsTheTextsPlusTheTitleAndMargins) {
    EXPECT_EQ(BossCell2::getHeight("", 580), 100);
    const float oneLine = BossCell2::getHeight("奖励", 580);
    const float threeLines = BossCell2::getHeight(kRules, 580);
    engine::Label* probe = engine::Label::create(kRules, "Helvetica-Bold", 24, {580, 0}, engine::TextHAlignment::Left);
    EXPECT_FLOAT_EQ(threeLines, probe->getContentSize().height + 155);
    EXPECT_GT(threeLines, oneLine);
}

TEST_F(BossCell2Test, PartsFollowTheRowAndTheBoxWrapsTheText) {
    const float W = 640;
    BossCell2* cell = rowFor(kRules, W);
    const float H = cell->getContentSize().height;
    EXPECT_EQ(cell->getPanel()->getContentSize(), engine::Size(W, H));
    EXPECT_EQ(cell->getPanel()->getPosition(), Point(W / 2, H));
    EXPECT_EQ(cell->getPanel()->getAnchorPoint(), Point(0.5f, 1));
    ASSERT_TRUE(cell->getTitlePlate());
    EXPECT_EQ(cell->getTitlePlate()->getTitleLabel()->getString(), "奖励规则");
    EXPECT_EQ(cell->getTitlePlate()->getPosition(), Point(W / 2, H - 20));

    engine::Label* label = cell->getAwardLabel();
    EXPECT_EQ(label->getString(), kRules);
    EXPECT_EQ(label->getPosition(), Point(30, H - 105));
    EXPECT_EQ(label->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(label->getContentSize().width, W - 60);
    const engine::Size text = label->getContentSize();
    EXPECT_EQ(cell->getTextBox()->getContentSize(), engine::Size(text.width + 20, text.height + 40));
    EXPECT_EQ(cell->getTextBox()->getPosition(), Point(W / 2, H - 95));
    // The box ends 20 above the row's bottom edge.
    EXPECT_FLOAT_EQ(H - 95 - cell->getTextBox()->getContentSize().height, 20);

    // The boss's rules replace the text; the parts follow a new row height.
    Boss* boss = Boss::create();
    boss->setawardInfo(engine::String::create("击杀奖励"));
    cell->setContentSize({W, BossCell2::getHeight("击杀奖励", W - 60)});
    cell->updateData(boss);
    EXPECT_EQ(label->getString(), "击杀奖励");
    EXPECT_EQ(label->getPosition(), Point(30, cell->getContentSize().height - 105));
    EXPECT_EQ(cell->getPanel()->getContentSize(), cell->getContentSize());
}

TEST_F(BossCell2Test, RulesRowLooksAsChecked) {
    engine::SdlRenderer* frame = useSoftwareWindow(640, 400);
    BossCell2* cell = rowFor(kRules, 640);
    cell->setPosition(0, 400 - cell->getContentSize().height);
    showOnStage({cell}, {20, 20, 24, 255});
    testsupport::expectFrameMatchesReference(*frame, GX_BOSS_REFERENCE_DIR, "boss-reward-rules.png");
}

}  // namespace
