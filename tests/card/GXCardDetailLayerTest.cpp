// The card detail: the button row by kind and origin, the card shown from "card/card_info" with
// its overlay, memo, quality and description box, the buttons' actions (the change of hero
// reads the position before the detail goes), a card posted by a level-up, a row laid out
// again when its height changes, and the pay button's lock held by every living detail.
#include "Card/GXCardDetailLayer.h"

#include <gtest/gtest.h>

#include <set>

#include "Card/GXCardBt.h"
#include "Card/GXCardDetailCell.h"
#include "CardScreenFixture.h"
#include "Framework/GXTableView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/ControlSlider.h"
#include "engine/support/NotificationCenter.h"
#include "support/ReferenceImage.h"

using namespace cardtest;
using engine::HttpReply;
using frameworktest::url;

namespace {

// Starts with "&" because it goes straight after a request's own parameters: "type=1&bid=500" plus
// this gives the whole expected body.
const std::string kToken = std::string("&token=") + frameworktest::kToken;

// Builds the reply to card/card_info. Kind 1 gets ico 3, kind 2 gets 101 and the rest get 201. The
// name and description go into the JSON unescaped, so a caller must not pass quotes or
// backslashes. The figures checked in the tests (810, 1010, 260, 12, 55, +120) come from the
// literals here.
std::string cardInfo(int type, int bid, const std::string& name, const std::string& desc, int score = 75) {
    return "{\"ok\":1,\"card_info\":{\"bid\":" + std::to_string(bid) + ",\"type\":" + std::to_string(type) +
           ",\"name\":\"" + name + "\",\"sort\":3,\"ico\":" + std::to_string(type == 1 ? 3 : type == 2 ? 101 : 201) +
           ",\"level\":12,\"star\":3,\"exp_rate\":40,\"atk_min\":810,\"atk_max\":1010,\"atk\":260,"
           "\"card_score\":" + std::to_string(score) + ",\"v_money1\":1200,\"v_exp\":300,"
           "\"card_memo\":\"守护雅典娜的青铜圣斗士。\",\"card_desc\":\"" + desc + "\","
           "\"unv_crirate\":\"12\",\"unv_damrate\":\"55\",\"func_name\":\"攻击\",\"func_value\":\"+120\"}}";
}

class CardDetailLayerTest : public CardScreenTest {
protected:
    void SetUp() override {
        CardScreenTest::SetUp();
        frame = useSoftwareWindow(640, 1136);
    }
    // As the hub opens it.
    GXCardDetailLayer* open(int from, int type, int value, int position, const std::string& answer,
                            const std::string& field = "bid") {
        // The answer is registered before postURL sends the request, so the request finds it
        // waiting.
        server->answer(url("card/card_info"), HttpReply::ok(answer));
        // The stage is built by the first call and kept. A later call in the same test takes the
        // previous detail off it, so one detail at a time is shown.
        if (!stage) showOnStage({});
        if (detail) detail->removeFromParent();
        detail = GXCardDetailLayer::create();
        // Kind, origin, field and position are set before the request and before initDetailMenu,
        // since the button row depends on the kind and the origin.
        detail->setFromType(from);
        detail->setEquipType(type);
        detail->setEquipField(field);
        detail->setCellPosition(position);
        detail->postURL("card/card_info", "type=" + std::to_string(type) + "&" + field + "=" + std::to_string(value));
        detail->initDetailMenu();
        stage->addChild(detail);
        // Gives the answer time to arrive and fill the row before the caller looks at it.
        run(0.1);
        return detail;
    }
    // Collects tags into a set, so the tests compare which buttons exist and not the order they
    // stand in.
    std::set<int> buttons() const {
        std::set<int> tags;
        for (auto* item : detail->getButtonMenu()->items()) tags.insert(item->getTag());
        return tags;
    }
    // Looks row 0 up afresh on each call, because a new layout may replace the cell. It gives null
    // when there is no such cell, which is why tests assert it before use.
    GXCardDetailCell* cell() const {
        return dynamic_cast<GXCardDetailCell*>(detail->getTableView()->cellAtIndex(0));
    }
    // Gathers the text of the labels found under the card view. Without a cell or a card view the
    // list is empty, so a search for a text fails instead of crashing.
    std::vector<std::string> overlayTexts() const {
        std::vector<std::string> texts;
        if (cell() && cell()->getCardView())
            for (auto* label : frameworktest::findAll<engine::Label>(cell()->getCardView())) texts.push_back(label->getString());
        return texts;
    }
    // The tick with a zero step draws the present state before the frame is compared with the
    // picture.
    void expectLooksLike(const std::string& name) {
        director->tick(0);
        testsupport::expectFrameMatchesReference(*frame, GX_CARD_REFERENCE_DIR, name);
    }

    engine::SdlRenderer* frame = nullptr;
    // Null until open() runs, then the detail last put on the stage. A test that opens twice must
    // not keep the earlier pointer.
    GXCardDetailLayer* detail = nullptr;
};

TEST_F(CardDetailLayerTest, TheButtonRowFollowsTheKindAndWhereTheDetailWasOpened) {
    using D = GXCardDetailLayer;
    // Origin 0 adds a button that acts on the position: kChange for kind 1, kTakeOff for kinds 2
    // and 3. From origins 1 and 2 neither appears. Origins 3, 4 and 5, and kind 4, leave just the
    // close button.
    struct Case {
        int type, from;
        std::set<int> tags;
    } cases[] = {
        {1, 0, {D::kClose, D::kUpgrade, D::kEvolve, D::kChange}},
        {1, 1, {D::kClose, D::kUpgrade, D::kEvolve}},
        {2, 0, {D::kClose, D::kUpgrade, D::kEvolve, D::kTakeOff}},
        {2, 2, {D::kClose, D::kUpgrade, D::kEvolve}},
        {3, 0, {D::kClose, D::kCombine, D::kTakeOff}},
        {3, 1, {D::kClose, D::kCombine}},
        {3, 3, {D::kClose}},
        {1, 4, {D::kClose}},
        {1, 5, {D::kClose}},
        {4, 0, {D::kClose}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " from " + std::to_string(c.from));
        // The reply carries no card_info, so the expected tags rest on the kind and the origin
        // alone.
        open(c.from, c.type, 500, 0, R"({"ok":1})");
        EXPECT_EQ(buttons(), c.tags);
    }
}

TEST_F(CardDetailLayerTest, AHeroFromTheLineupShowsItsFiguresAndItsButtonsAct) {
    open(0, 1, 500, 2, cardInfo(1, 500, "天马座", "青铜圣斗士，拳速可达音速。"));
    ASSERT_EQ(sentTo("card/card_info").size(), 1u);
    EXPECT_EQ(sentTo("card/card_info")[0].body, "type=1&bid=500" + kToken);
    EXPECT_EQ(detail->getTitleLabel()->getString(), "天马座");
    ASSERT_TRUE(cell());
    EXPECT_EQ(cell()->getQualityLabel()->getString(), "卡牌品质 75");
    EXPECT_EQ(cell()->getMemoLabel()->getString(), "守护雅典娜的青铜圣斗士。");
    const auto texts = overlayTexts();
    // The overlay joins several fields into one text: atk_min 810 and atk_max 1010 share a line,
    // as do unv_crirate 12 and unv_damrate 55.
    for (const char* text : {"战斗力:", "小宇宙:", "最小值  810   最大值  1010", "爆发率 +12%   伤害值 55%"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    // A short description still gives a box of 100 and a row of 700.
    EXPECT_EQ(detail->cellSizeForTable(detail->getTableView()).height, 700);
    ASSERT_TRUE(cell()->getDescriptionBox());
    EXPECT_EQ(cell()->getDescriptionBox()->getContentSize().height, 150);
    expectLooksLike("card-detail-hero-lineup.png");

    detail->buttonClickWithTag(GXCardDetailLayer::kUpgrade);
    detail->buttonClickWithTag(GXCardDetailLayer::kEvolve);
    detail->buttonClickWithTag(GXCardDetailLayer::kChange);
    // Upgrade and evolve open their screens with no pop, while the change of hero pops first and
    // then opens the chooser. Its "1 2" is the kind and the position 2 given to open(), still
    // 0-based.
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"level-up 1 type=1&bid=500", "evolve 1 type=1&bid=500", "pop",
                                                    "chooser 1 2"}));
}

TEST_F(CardDetailLayerTest, TheExperienceBarShowsOnlyItsProgressRightOfTheLevel) {
    // A zero, a small and a large rate, since the bar must stay clear of the level whatever its
    // value.
    for (const char* rate : {"0", "5", "100"}) {
        SCOPED_TRACE(rate);
        std::string answer = cardInfo(1, 500, "天马座", "青铜圣斗士。");
        const std::string given = "\"exp_rate\":40";
        // Swaps the rate inside the finished JSON. If cardInfo stopped writing "exp_rate":40, find
        // would return npos and replace would throw, so the test cannot go on unnoticed with the
        // old rate.
        answer.replace(answer.find(given), given.size(), "\"exp_rate\":" + std::string(rate));
        open(0, 1, 500, 2, answer);
        ASSERT_TRUE(cell());
        const auto bars = frameworktest::findAll<engine::ControlSlider>(cell()->getCardView());
        const auto digits = frameworktest::findAll<engine::LabelAtlas>(cell()->getCardView());
        ASSERT_EQ(bars.size(), 1u);
        ASSERT_EQ(digits.size(), 1u);
        EXPECT_EQ(bars[0]->getValue(), std::stof(rate));
        EXPECT_FALSE(bars[0]->getThumbSprite()->isVisible());
        // Nothing of the bar that is drawn reaches over the level icon and digits.
        for (auto* part : frameworktest::findAll<engine::Sprite>(bars[0])) {
            // Parts that are hidden, or that sit under a hidden parent, are skipped; the thumb is
            // one of them.
            if (!part->isVisibleInTree()) continue;
            // World boxes are used because the bar's parts and the digits have different parents.
            // Touching edges are allowed, overlap is not.
            EXPECT_GE(part->worldBoundingBox().getMinX(), digits[0]->worldBoundingBox().getMaxX()) << part->imageName();
        }
    }
}

TEST_F(CardDetailLayerTest, ArmourFromItsBagAndAStoneFromTheLineup) {
    open(2, 2, 610, 4, cardInfo(2, 610, "天马圣衣", "天马座的青铜圣衣。"));
    const auto armour = overlayTexts();
    // The armour's figure is its atk of 260 with a plus sign put before it.
    EXPECT_NE(std::find(armour.begin(), armour.end(), "+260"), armour.end());
    expectLooksLike("card-detail-armour-bag.png");

    open(0, 3, 700, 0, cardInfo(3, 700, "攻击石", "提升攻击力的强化石。", 0));
    const auto stone = overlayTexts();
    // A stone's line is func_name with a colon added, followed by func_value as the server sent
    // it.
    EXPECT_NE(std::find(stone.begin(), stone.end(), "攻击:"), stone.end());
    EXPECT_NE(std::find(stone.begin(), stone.end(), "+120"), stone.end());
    // A score of 0 leaves the quality label empty rather than showing "卡牌品质 0".
    EXPECT_EQ(cell()->getQualityLabel()->getString(), "");
    expectLooksLike("card-detail-stone-lineup.png");

    // Take-off: the 1-based position, then the line-up rebuilds on return.
    server->answer(url("card/off_equip_2"), HttpReply::ok(R"({"ok":1})"));
    detail->buttonClickWithTag(GXCardDetailLayer::kTakeOff);
    ASSERT_EQ(sentTo("card/off_equip_2").size(), 1u);
    // open() was given position 0, so the request carries 1.
    EXPECT_EQ(sentTo("card/off_equip_2")[0].body, "position=1" + kToken);
    // The return waits for the server's answer, so "need-layout" and "pop" are recorded during
    // this run. The detail stays on the test's stage, which lets the combine button be pressed
    // afterwards.
    run(0.1);
    detail->buttonClickWithTag(GXCardDetailLayer::kCombine);
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"need-layout", "pop", "combine"}));
}

TEST_F(CardDetailLayerTest, ACardPostedByALevelUpIsShownAndALongerTextRelaysTheRow) {
    open(1, 1, 500, 0, cardInfo(1, 500, "天马座", "短。"));
    // Kept as a number, because the cell may be replaced when the row is laid out again.
    const float shortBox = cell()->getDescriptionBox()->getContentSize().height;

    // Without a card the notification changes nothing; nor does a button without a shown bid.
    engine::NotificationCenter::shared().postNotification("UPDATE_EQUIP_NOTIFICATION");
    EXPECT_EQ(detail->getTitleLabel()->getString(), "天马座");

    Card* levelled = cardOf({500, "天马座·觉醒", 3, 3, 13, 3}, 1);
    std::string longText;
    // Twelve copies of a ten-character sentence make 120 characters, enough to push the row past
    // its usual height of 700.
    for (int i = 0; i < 12; ++i) longText += "燃烧吧，我的小宇宙！";
    levelled->setCardDesc(engine::String::create(longText));
    engine::NotificationCenter::shared().postNotification("UPDATE_EQUIP_NOTIFICATION", levelled);
    // The detail holds the posted object itself, not a copy. That is why setBid(0) on it further
    // down also changes what the buttons see.
    EXPECT_EQ(detail->getCurrentCard(), levelled);
    EXPECT_EQ(detail->getTitleLabel()->getString(), "天马座·觉醒");
    const float height = detail->cellSizeForTable(detail->getTableView()).height;
    EXPECT_GT(height, 700);
    ASSERT_TRUE(cell());
    // The cell on show must have the height the table was told, or the row and its box would drift
    // apart.
    EXPECT_EQ(cell()->getContentSize().height, height);
    EXPECT_GT(cell()->getDescriptionBox()->getContentSize().height, shortBox);
    // Still the one request from open(): the posted card is shown without asking the server again.
    EXPECT_EQ(sentTo("card/card_info").size(), 1u);

    // With bid 0 there is no card to name in a level-up request, so the press must reach no
    // screen.
    levelled->setBid(0);
    detail->buttonClickWithTag(GXCardDetailLayer::kUpgrade);
    EXPECT_TRUE(hub.calls.empty());
}

TEST_F(CardDetailLayerTest, EveryLivingDetailHoldsThePayButtonsLock) {
    EXPECT_FALSE(hub.isPayButtonLocked());
    engine::RefPtr<GXCardDetailLayer> lower = GXCardDetailLayer::create();
    engine::RefPtr<GXCardDetailLayer> upper = GXCardDetailLayer::create();
    EXPECT_TRUE(hub.isPayButtonLocked());
    upper = nullptr;
    // create() leaves a reference in the frame pool, so clearing the RefPtr alone does not destroy
    // the detail. Draining the pool lets it go.
    engine::AutoreleasePool::framePool().drain();
    // The lower detail is still alive, so the end of the upper one must not open the lock. A plain
    // flag cleared on destruction would fail here.
    EXPECT_TRUE(hub.isPayButtonLocked());
    lower = nullptr;
    engine::AutoreleasePool::framePool().drain();
    EXPECT_FALSE(hub.isPayButtonLocked());
}

}  // namespace
