// The level-up screen: the material rows in two columns, selecting with its limit of ten,
// the prediction and cost shown as materials are toggled, the level-up request and what its
// answer does to the list, and the quality view with its two prices.
#include <gtest/gtest.h>

#include "Growth/GXCardSummary.h"
#include "Growth/GXUpgradItem.h"
#include "Growth/GXUpgradeCardCell.h"
#include "Growth/GXUpgradeLayer.h"
#include "GrowthScreenFixture.h"
#include "engine/label/Label.h"
#include "engine/menu/MenuItem.h"
#include "engine/widgets/ControlSlider.h"

using namespace growthtest;

namespace {

// The exp is a running total over all levels, not the progress within one. The n_money1 of 150 is
// the silver price of each selected material, which gives the costs of 150, 300 and 1500 in the
// tests. The last two parameters change what the quality view shows.
std::string cardInfo(int level, int exp, int score = 3, int silverPrice = 1500) {
    return R"({"bid":500,"type":1,"name":"天马座","sort":2,"ico":3,"level":)" + std::to_string(level) +
           R"(,"star":2,"exp":)" + std::to_string(exp) + R"(,"exp_rate":50,"n_money1":150,"card_score":)" +
           std::to_string(score) +
           R"(,"card_score_max":10,"atk":300,"atk_min":810,"atk_max":990,"unv_crirate":"12","unv_damrate":"55",)"
           R"("upsort_money_1":)" +
           std::to_string(silverPrice) +
           R"(,"upsort_title_1":"银币提升品质","upsort_money_2":30,"upsort_title_2":"晶石提升品质"})";
}

// Entry i belongs to level i + 1, and its exp is the total at which that level ends: level 2 runs
// from 100 to 250 and level 3 from 250 to 450. The remaining values are those of the level itself
// and feed the prediction labels.
const char* kLevels =
    R"([{"exp":100,"atk":300,"atk_min":810,"atk_max":990,"unv_crirate":"12","unv_damrate":"55"},)"
    R"({"exp":250,"atk":330,"atk_min":860,"atk_max":1050,"unv_crirate":"12","unv_damrate":"56"},)"
    R"({"exp":450,"atk":360,"atk_min":910,"atk_max":1110,"unv_crirate":"13","unv_damrate":"57"},)"
    R"({"exp":700,"atk":390,"atk_min":960,"atk_max":1170,"unv_crirate":"13","unv_damrate":"58"}])";

// Materials get consecutive bids from firstBid, so an index translates into a bid: with the
// default, index 2 is bid 13. Each is worth 80 except the one at index 1, whose 600 is enough to
// run past the level table.
std::string stuffList(int count, int firstBid = 11) {
    const char* names[] = {"小熊座", "天鹰座", "猎户座", "仙后座", "天琴座", "北冕座"};
    std::string list = "[";
    for (int i = 0; i < count; ++i) {
        if (i) list += ",";
        list += R"({"bid":)" + std::to_string(firstBid + i) + R"(,"name":")" + names[i % 6] + R"(","exp":)" +
                std::to_string(i == 1 ? 600 : 80) + R"(,"sort":1,"ico":)" + std::to_string(14 + i % 6) +
                R"(,"level":1,"star":1})";
    }
    return list + "]";
}

// The card starts in the middle of level 2, with 175 between 100 and 250, so one material of 80 is
// just enough to pass the level.
std::string openingAnswer(int materials, int upsortEnable = 1) {
    return R"({"ok":1,"card_info":)" + cardInfo(2, 175) + R"(,"levelup_info":)" + kLevels +
           R"(,"upsort_enable":)" + std::to_string(upsortEnable) + R"(,"stuff_list":)" +
           stuffList(materials) + "}";
}

// The helpers address materials by their index in the server's list and work out row and side
// themselves: the row is i / 2, and an odd index is the right half. Material 3 is therefore the
// right half of row 1.
class UpgradeLayerTest : public GrowthScreenTest {
  protected:
    GXUpgradeLayer* openWith(const std::string& answer) {
        screen = open(GXUpgradeLayer::create(), "card/card_update_info", "type=1&bid=500", answer);
        return screen;
    }
    GXUpgradeCardCell* row(unsigned r) const {
        return dynamic_cast<GXUpgradeCardCell*>(screen->getTableView()->cellAtIndex(r));
    }
    // Taps material i as a player would: its half of its row, scrolled to the list's top.
    void tapMaterial(unsigned i) {
        GXTableView* table = screen->getTableView();
        const float bottom = table->getViewSize().height - table->getContainer()->getContentSize().height;
        // The offset starts from the one that shows the top of the list and rises by one row
        // height per row above. It is held at 0, the list's end, so the last rows are shown
        // without scrolling past it.
        table->setContentOffset({0, std::min(0.0f, bottom + GXUpgradeLayer::kRowHeight * float(i / 2))});
        GXUpgradeCardCell* cell = row(i / 2);
        // A fatal assertion leaves only this helper. The calling test goes on, so its own later
        // checks may fail as well.
        ASSERT_NE(cell, nullptr) << "row " << i / 2 << " is not shown";
        frameworktest::tapNode(cell->getMenu()->getChildByTag(i % 2 ? GXUpgradeCardCell::kRightTag
                                                                    : GXUpgradeCardCell::kLeftTag));
    }
    bool marked(unsigned i) const {
        auto* mark = row(i / 2)->getMark(i % 2 ? GXUpgradeCardCell::kRightTag : GXUpgradeCardCell::kLeftTag);
        // A row without a mark counts as not selected. The row itself must be on the screen,
        // because its cell is used without a check.
        return mark && mark->isVisible();
    }
    std::string levelDigits() const { return screen->getSummary()->getLevelDigits()->getString(); }
    float bar() const { return screen->getSummary()->getExpBar()->getValue(); }

    GXUpgradeLayer* screen = nullptr;
};

TEST_F(UpgradeLayerTest, TheOpeningAnswerShowsTheCardItsProgressAndTheMaterialsInTwoColumns) {
    openWith(openingAnswer(5));
    EXPECT_EQ(screen->getTitleLabel()->getString(), "升级");
    EXPECT_EQ(screen->getSummary()->getNameLabel()->getString(), "天马座");
    EXPECT_EQ(screen->getSummary()->getFightLabel()->getString(), "战斗力 810 - 990");
    EXPECT_EQ(screen->getSummary()->getCosmoLabel()->getString(), "小宇宙 12%爆发 55%伤害");
    EXPECT_EQ(screen->getQualityLabel()->getString(), "卡牌品质 3");
    EXPECT_EQ(screen->getMaxQualityLabel()->getString(), "最高品质 10");
    // The bar comes from the table: (175 - 100) × 100 / 150.
    EXPECT_EQ(levelDigits(), "2");
    EXPECT_EQ(bar(), 50);
    EXPECT_EQ(screen->getCostLabel()->getString(), "0");
    EXPECT_TRUE(screen->getButton(GXUpgradeLayer::kUpsortTag)->isVisible());

    // Five materials: three rows, the last one's right half empty.
    ASSERT_EQ(screen->numberOfCellsInTableView(screen->getTableView()), 3u);
    EXPECT_EQ(row(0)->getItem(GXUpgradeCardCell::kLeftTag)->getNameLabel()->getString(), "小熊座");
    // Index 1 is the right half of the first row and the one material worth 600.
    EXPECT_EQ(row(0)->getItem(GXUpgradeCardCell::kRightTag)->getExpLabel()->getString(), "exp:600");
    EXPECT_TRUE(row(2)->getMenu()->getChildByTag(GXUpgradeCardCell::kLeftTag)->isVisible());
    EXPECT_FALSE(row(2)->getMenu()->getChildByTag(GXUpgradeCardCell::kRightTag)->isVisible());
    EXPECT_FALSE(marked(0));

    // Without the quality step allowed there is no quality button.
    openWith(openingAnswer(2, 0));
    EXPECT_FALSE(screen->getButton(GXUpgradeLayer::kUpsortTag)->isVisible());
}

TEST_F(UpgradeLayerTest, SelectingMaterialsShowsThePredictedLevelValuesAndCost) {
    openWith(openingAnswer(6));
    tapMaterial(0);  // + 80: 255 passes level 2
    EXPECT_TRUE(marked(0));
    EXPECT_EQ(levelDigits(), "3");
    // Once the prediction passes the card's own level the bar is shown full, not at the 5 of 200
    // points that 255 reaches into level 3.
    EXPECT_EQ(bar(), 100);
    EXPECT_EQ(screen->getCostLabel()->getString(), "150");
    // Level 3 is the third table entry, whose values replace the card's own 810 - 990 in the
    // prediction.
    EXPECT_EQ(screen->getPredictionLabel(0)->getString(), "910 - 1110");
    EXPECT_EQ(screen->getPredictionLabel(1)->getString(), "13%爆发 57%伤害");

    tapMaterial(1);  // + 600: beyond the table's end, its last level
    // 175 + 80 + 600 = 855 exceeds the last total of 700, so the prediction stops at level 4 and
    // uses that entry's values.
    EXPECT_EQ(levelDigits(), "4");
    EXPECT_EQ(screen->getCostLabel()->getString(), "300");
    EXPECT_EQ(screen->getPredictionLabel(0)->getString(), "960 - 1170");
    tapMaterial(3);
    expectLooksLike("upgrade-materials-selected.png");

    // Deselecting goes back; with nothing selected the bar is the card's own progress again.
    for (unsigned i : {0u, 1u, 3u}) tapMaterial(i);
    EXPECT_EQ(levelDigits(), "2");
    EXPECT_EQ(bar(), 50);
    EXPECT_EQ(screen->getCostLabel()->getString(), "0");
    EXPECT_EQ(screen->getPredictionLabel(0)->getString(), "");
}

TEST_F(UpgradeLayerTest, TheEleventhMaterialIsRefusedAndDeselectingIsAlwaysPossible) {
    openWith(openingAnswer(11));
    for (unsigned i = 0; i < 10; ++i) tapMaterial(i);
    // Ten materials at 150 each.
    EXPECT_EQ(screen->getCostLabel()->getString(), "1500");
    tapMaterial(10);
    ASSERT_EQ(frameworktest::alertsOnScreen().size(), 1u);
    EXPECT_EQ(frameworktest::titleOf(frameworktest::alertsOnScreen()[0]), GXUpgradeLayer::kTooManyText);
    EXPECT_FALSE(marked(10));
    ASSERT_TRUE(frameworktest::tapButton(frameworktest::alertsOnScreen()[0], "确定"));
    run(0.1);

    // Taking out index 9, bid 20, brings the selection down to nine and makes room for index 10,
    // bid 21. The body below therefore jumps from 19 to 21.
    tapMaterial(9);
    tapMaterial(10);
    EXPECT_TRUE(marked(10));
    answer("card/card_update_do", R"({"ok":1,"card_info":)" + cardInfo(4, 700) + R"(,"stuff_list":[]})");
    screen->buttonClickWithTag(GXUpgradeLayer::kLevelUpTag);
    // Each bid is followed by a comma, the last one included, and the token comes directly after
    // it. The body can be compared at once, since the request is sent within the click.
    EXPECT_EQ(lastBody("card/card_update_do"), "type=1&bid=500&stuff=11,12,13,14,15,16,17,18,19,21,&token=" +
                                                   std::string(frameworktest::kToken));
}

TEST_F(UpgradeLayerTest, ALevelUpSendsTheSelectionAndItsAnswerReplacesTheList) {
    openWith(openingAnswer(4));
    tapMaterial(0);
    tapMaterial(2);
    answer("card/card_update_do",
           R"({"ok":1,"card_info":)" + cardInfo(3, 335) + R"(,"stuff_list":)" + stuffList(2, 12) + "}");
    frameworktest::tapNode(screen->getButton(GXUpgradeLayer::kLevelUpTag));
    run(0.1);
    EXPECT_EQ(lastBody("card/card_update_do"), "type=1&bid=500&stuff=11,13," + kToken);
    // The digits show the server's level, the list is the fresh one with nothing selected.
    EXPECT_EQ(levelDigits(), "3");
    EXPECT_EQ(screen->getCostLabel()->getString(), "0");
    EXPECT_EQ(screen->getStuffList()->count(), 2u);
    EXPECT_FALSE(marked(0));
    // The only post so far comes from the level-up; unlike the evolution screen, opening this one
    // posts nothing.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], screen->getUpdateCard());

    // An answer without a list still drops what was sent and clears the selection.
    tapMaterial(1);
    answer("card/card_update_do", R"({"ok":1,"card_info":)" + cardInfo(3, 400) + "}");
    screen->buttonClickWithTag(GXUpgradeLayer::kLevelUpTag);
    run(0.1);
    EXPECT_EQ(lastBody("card/card_update_do"), "type=1&bid=500&stuff=13," + kToken);
    ASSERT_EQ(screen->getStuffList()->count(), 1u);
    EXPECT_FALSE(static_cast<Equip*>(screen->getStuffList()->objectAtIndex(0))->getSelected());

    // A refusal keeps the list and the selection as they were.
    tapMaterial(0);
    answer("card/card_update_do", R"({"ok":0,"msg":"银币不足"})");
    screen->buttonClickWithTag(GXUpgradeLayer::kLevelUpTag);
    run(0.1);
    EXPECT_TRUE(marked(0));
    EXPECT_EQ(screen->getCostLabel()->getString(), "150");
    // Still the two posts of the successful steps: a refusal announces nothing.
    EXPECT_EQ(posted.size(), 2u);
}

TEST_F(UpgradeLayerTest, TheQualityViewOffersBothPricesAndStaysAfterAStep) {
    openWith(openingAnswer(3));
    frameworktest::tapNode(screen->getButton(GXUpgradeLayer::kUpsortTag));
    ASSERT_TRUE(screen->isUpsortViewShown());
    // The quality view takes the place of the material list on the same screen, so the table is
    // hidden rather than removed.
    EXPECT_FALSE(screen->getTableView()->isVisible());
    EXPECT_TRUE(shows(screen, "银币提升品质"));
    EXPECT_TRUE(shows(screen, "晶石提升品质"));
    EXPECT_EQ(screen->getPriceLabel(GXUpgradeLayer::kSilverTag)->getString(), "x1500");
    EXPECT_EQ(screen->getPriceLabel(GXUpgradeLayer::kCrystalTag)->getString(), "x30");
    expectLooksLike("upgrade-quality-view.png");

    // The answer raises quality and silver price together, so the labels checked below can only be
    // right if they were redrawn from the new card.
    answer("card/card_upsort_do", R"({"ok":1,"card_info":)" + cardInfo(2, 175, 4, 2000) + "}");
    frameworktest::tapNode(screen->getButton(GXUpgradeLayer::kSilverTag));
    run(0.1);
    EXPECT_EQ(lastBody("card/card_upsort_do"), "moneyType=1&type=1&bid=500" + kToken);
    EXPECT_TRUE(screen->isUpsortViewShown());
    EXPECT_EQ(screen->getQualityLabel()->getString(), "卡牌品质 4");
    EXPECT_EQ(screen->getPriceLabel(GXUpgradeLayer::kSilverTag)->getString(), "x2000");
    ASSERT_EQ(posted.size(), 1u);

    // No answer is prepared for this click, as just the body matters: the button's choice of
    // currency becomes moneyType 2.
    screen->buttonClickWithTag(GXUpgradeLayer::kCrystalTag);
    EXPECT_EQ(lastBody("card/card_upsort_do"), "moneyType=2&type=1&bid=500" + kToken);
    // Back leaves the quality view first, then the screen.
    screen->backButtonClick(nullptr, engine::kControlEventTouchUpInside);
    // The first press changes only the view and leaves the hub untouched; the second one reaches
    // the hub as "pop".
    EXPECT_FALSE(screen->isUpsortViewShown());
    EXPECT_TRUE(hub.calls.empty());
    screen->backButtonClick(nullptr, engine::kControlEventTouchUpInside);
    EXPECT_EQ(hub.calls, std::vector<std::string>{"pop"});
}

TEST_F(UpgradeLayerTest, ACardWithoutABidIgnoresTheButtons) {
    // A bid of 0 stands for no usable card. The level table is empty too, and the level digits
    // must still show the card's own level.
    openWith(
        R"({"ok":1,"card_info":{"bid":0,"type":1,"name":"天马座","level":1},"levelup_info":[],"stuff_list":[]})");
    screen->buttonClickWithTag(GXUpgradeLayer::kLevelUpTag);
    screen->buttonClickWithTag(GXUpgradeLayer::kUpsortTag);
    EXPECT_TRUE(sentTo("card/card_update_do").empty());
    // The quality button sends no request by itself, so its being ignored shows in the view
    // staying closed.
    EXPECT_FALSE(screen->isUpsortViewShown());
    EXPECT_EQ(levelDigits(), "1");
}

}  // namespace
