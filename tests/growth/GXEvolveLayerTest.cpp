// Evolution and the special skill: the rows by kind and by what is open, the action refused
// without a material, the material pop-up (its rows, its empty text, the choice), the action
// request, and what its answer redraws or lays out again.
#include <gtest/gtest.h>

#include "Card/GXCardCell.h"
#include "Growth/GXEvolveCells.h"
#include "Growth/GXEvolveLayer.h"
#include "Growth/GXEvolvePopLayer.h"
#include "GrowthScreenFixture.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"

using namespace growthtest;

namespace {

// Builds the card JSON with texts that follow from the numbers: star 2 yields "进阶至3星" and
// skillLevel 1 yields "必杀技2级", so a check on the text also tells which answer is being shown. The
// two enable flags are independent of star and level; a closed row has to be asked for explicitly.
std::string evolveCard(int type, int star, int evolveEnable, int skillEnable, int skillLevel = 1) {
    return R"({"bid":500,"type":)" + std::to_string(type) +
           R"(,"name":"天马座","sort":2,"ico":3,"level":12,"star":)" + std::to_string(star) +
           R"(,"exp_rate":40,"atk":300,"atk_min":810,"atk_max":990,"unv_crirate":"12",)"
           R"("unv_damrate":"55","star_skill":"星之加护：攻击提升10%","evolve_stuff":"需要同名卡牌1张",)"
           R"("next_skill":"进阶至)" +
           std::to_string(star + 1) + R"(星：战斗力提升10%","actskill_level":)" + std::to_string(skillLevel) +
           R"(,"actskill_next_skill":"必杀技)" + std::to_string(skillLevel + 1) +
           R"(级：奥义伤害提升","actskill_upgrade_stuff":"同品质辉铠使 x1","evolve_enable":)" +
           std::to_string(evolveEnable) + R"(,"actskill_upgrade_enable":)" + std::to_string(skillEnable) +
           "}";
}

// The opening request and both action requests get this same envelope, so one helper serves all of
// them.
std::string answerWith(const std::string& card) {
    return R"({"ok":1,"card_info":)" + card + "}";
}

// The two spare cards share name and picture and differ in bid, level and fight values. The tests
// can thus tell that the second row, and not the first, was read and chosen.
const char* kMaterials =
    R"({"ok":1,"card_list":[{"bid":61,"type":1,"name":"天马座","sort":2,"ico":3,"level":1,"star":1,"active":0,)"
    R"("atk_min":500,"atk_max":600,"unv_crirate":"10","unv_damrate":"50"},)"
    R"({"bid":62,"type":1,"name":"天马座","sort":2,"ico":3,"level":4,"star":1,"active":0,)"
    R"("atk_min":520,"atk_max":630,"unv_crirate":"10","unv_damrate":"50"}]})";

class EvolveLayerTest : public GrowthScreenTest {
  protected:
    // May be called more than once in a test: screen then points to the newest layer, and the
    // other helpers follow it. The request always says type=1; the kind the screen works with
    // comes from the card in the answer.
    GXEvolveLayer* openWith(const std::string& card) {
        screen = open(GXEvolveLayer::create(), "card/card_evolve_info", "type=1&bid=500", answerWith(card));
        return screen;
    }
    // Gives null when the table has no cell for the row at the moment, so rows further down must
    // be scrolled in with scrollTo first.
    GXEvolveSkillCell* row(unsigned r) const {
        return dynamic_cast<GXEvolveSkillCell*>(screen->getTableView()->cellAtIndex(r));
    }
    // Asks the screen for the size instead of measuring a cell, so it also works for rows that are
    // not shown.
    float heightOf(unsigned r) const {
        return screen->tableCellSizeForIndex(screen->getTableView(), r).height;
    }
    // Returns the last pop-up found in the running scene, or null when there is none, which is how
    // the tests see that a choice has closed it.
    GXEvolvePopLayer* popUp() const {
        auto found = frameworktest::findAll<GXEvolvePopLayer>(director->getRunningScene());
        return found.empty() ? nullptr : found.back();
    }
    // Scrolls the list so that row r is at its top.
    void scrollTo(unsigned r) {
        GXTableView* table = screen->getTableView();
        float above = 0;
        for (unsigned i = 0; i < r; ++i) above += heightOf(i);
        // The content is measured from its lower edge, so the top of the list is view height minus
        // content height, a negative offset for a long list. With a view of 600 and rows of 300,
        // 400 and 400 it is 600 - 1100 = -500.
        const float bottom = table->getViewSize().height - table->getContainer()->getContentSize().height;
        // Adding the heights above row r lifts it to the top: in that example row 1 gives -500 +
        // 300 = -200. Row 2 would give +200 and is held at 0, the end of the list, so a last row
        // may stand lower than the top.
        table->setContentOffset({0, std::min(0.0f, bottom + above)});
    }

    GXEvolveLayer* screen = nullptr;
};

TEST_F(EvolveLayerTest, RowsFollowTheKindAndWhatIsOpen) {
    openWith(evolveCard(1, 2, 1, 1));
    EXPECT_EQ(lastBody("card/card_evolve_info"), "type=1&bid=500" + kToken);
    ASSERT_EQ(screen->numberOfCellsInTableView(screen->getTableView()), 3u);
    EXPECT_EQ(heightOf(0), 300);
    EXPECT_EQ(heightOf(1), 400);
    EXPECT_EQ(heightOf(2), 400);
    EXPECT_EQ(row(1)->getTitleLabel()->getString(), "卡牌进阶");
    // The open row shows the present star and the one the step leads to, 2 and 3 for this card.
    EXPECT_TRUE(shows(row(1), "2星"));
    EXPECT_TRUE(shows(row(1), "3星"));
    // The opening answer is posted too: the detail beneath adopts the card.
    ASSERT_EQ(posted.size(), 1u);
    // Compares pointers: the listener gets the very card object the screen holds, not one with
    // equal values.
    EXPECT_EQ(posted[0], screen->getUpdateCard());

    // Armour: no skill row.
    openWith(evolveCard(2, 1, 1, 0));
    EXPECT_EQ(screen->numberOfCellsInTableView(screen->getTableView()), 2u);

    // A four-star hero: the closed evolution row is lower, without frame or buttons, its text centred.
    openWith(evolveCard(1, 4, 0, 1));
    EXPECT_EQ(heightOf(1), 260);
    GXEvolveSkillCell* closed = row(1);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->getContentSize().height, 260);
    EXPECT_FALSE(closed->getMaterialFrame()->isVisible());
    EXPECT_FALSE(closed->getMenu()->isVisible());
    EXPECT_EQ(closed->getBoxLabel()->getHorizontalAlignment(), engine::TextHAlignment::Center);
    // Rows of 300 and 260 lie above the skill row, so it is scrolled in before its cell is read.
    scrollTo(2);
    ASSERT_NE(row(2), nullptr);
    EXPECT_EQ(row(2)->getTitleLabel()->getString(), "必杀技升级");
    EXPECT_TRUE(row(2)->getMenu()->isVisible());
}

TEST_F(EvolveLayerTest, TheActionWithoutAMaterialSaysSoAndSendsNothing) {
    openWith(evolveCard(1, 2, 1, 1));
    frameworktest::tapNode(row(1)->getButton(GXEvolveSkillCell::kActionTag));
    ASSERT_EQ(frameworktest::alertsOnScreen().size(), 1u);
    EXPECT_EQ(frameworktest::titleOf(frameworktest::alertsOnScreen()[0]), GXEvolveLayer::kNoMaterialText);
    EXPECT_TRUE(sentTo("card/card_evolve_do").empty());
}

TEST_F(EvolveLayerTest, TheChosenMaterialIsShownSentAndForgottenAfterTheStep) {
    openWith(evolveCard(1, 2, 1, 1));
    answer("card/evolve_choose_stuff", kMaterials);
    // The slot button first asks the server for suitable cards; the pop-up is looked for only
    // after the director has run and the answer has come.
    frameworktest::tapNode(row(1)->getButton(GXEvolveSkillCell::kSlotTag));
    run(0.1);
    EXPECT_EQ(lastBody("card/evolve_choose_stuff"), "type=1&bid=500" + kToken);
    GXEvolvePopLayer* pop = popUp();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getTitleLabel()->getString(), "选择进阶材料卡牌");
    EXPECT_FALSE(pop->isSkillMode());
    EXPECT_FALSE(pop->getEmptyLabel()->isVisible());
    auto* second = dynamic_cast<GXCardCell*>(pop->getTableView()->cellAtIndex(1));
    ASSERT_NE(second, nullptr);
    // Made from the fields of bid 62: atk_min 520 and atk_max 630, then the two percentages, which
    // arrive as strings.
    EXPECT_EQ(second->getInfoLabel()->getString(), "战斗力 520 - 630\n小宇宙 10%爆发 50%伤害");
    frameworktest::tapNode(cardtest::itemOf(second->getActionMenu()));
    run(0.1);
    EXPECT_EQ(popUp(), nullptr);
    ASSERT_NE(screen->getSelectedCard(), nullptr);
    EXPECT_EQ(screen->getSelectedCard()->getBid(), 62);
    expectLooksLike("evolve-material-chosen.png");

    // The same spare card for the skill too; the evolution consumes it, so both forget it.
    screen->floatTableLayerAction(screen->getSelectedCard(), 1, true);
    answer("card/card_evolve_do", answerWith(evolveCard(1, 3, 1, 1)));
    frameworktest::tapNode(row(1)->getButton(GXEvolveSkillCell::kActionTag));
    run(0.1);
    EXPECT_EQ(lastBody("card/card_evolve_do"), "type=1&bid=500&stuff_bid=62" + kToken);
    EXPECT_EQ(screen->getSelectedCard(), nullptr);
    EXPECT_EQ(screen->getSelectedCard1(), nullptr);
    EXPECT_EQ(screen->getUpdateCard()->getStar(), 3);
    // One post for the opening answer and one for the step.
    EXPECT_EQ(posted.size(), 2u);
    EXPECT_TRUE(shows(row(1), "4星") || shows(row(1), "3星"));

    // Evolving to the top closes the row: the list is laid out again at 260.
    screen->floatTableLayerAction(screen->getSelectedCard() ? screen->getSelectedCard() : Card::create(), 0,
                                  false);
    screen->getSelectedCard()->setBid(61);
    answer("card/card_evolve_do", answerWith(evolveCard(1, 4, 0, 1)));
    screen->evolveButtonClick(GXEvolveSkillCell::kActionTag);
    run(0.1);
    EXPECT_FALSE(screen->isEvolveEnabled());
    ASSERT_NE(row(1), nullptr);
    EXPECT_EQ(row(1)->getContentSize().height, 260);
}

TEST_F(EvolveLayerTest, TheSkillRowUsesItsOwnPopUpAndRequests) {
    openWith(evolveCard(1, 2, 1, 1));
    answer("card/actskill_upgrade_choose_stuff", R"({"ok":1,"card_list":[]})");
    scrollTo(2);
    frameworktest::tapNode(row(2)->getButton(GXEvolveSkillCell::kSlotTag));
    run(0.1);
    GXEvolvePopLayer* pop = popUp();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getTitleLabel()->getString(), "选择升级材料卡牌");
    EXPECT_TRUE(pop->getEmptyLabel()->isVisible());
    EXPECT_EQ(pop->getEmptyLabel()->getString(), GXEvolvePopLayer::kNoSkillMaterial);
    // Nothing can be chosen from an empty list, so the pop-up is taken away by hand before the
    // screen beneath is used again.
    pop->removeFromParent();

    Card* material = Card::create();
    material->setBid(77);
    screen->floatTableLayerAction(material, 0, true);
    answer("card/actskill_upgrade_do", answerWith(evolveCard(1, 2, 1, 1, 2)));
    scrollTo(2);
    // The same tag sits in both rows; the row it belongs to decides that the skill request is sent
    // and not the evolution one.
    frameworktest::tapNode(row(2)->getButton(GXEvolveSkillCell::kActionTag));
    run(0.1);
    EXPECT_EQ(lastBody("card/actskill_upgrade_do"), "type=1&bid=500&stuff_bid=77" + kToken);
    EXPECT_EQ(screen->getSelectedCard1(), nullptr);
    EXPECT_EQ(screen->getUpdateCard()->getactskillLevel(), 2);
    // At skill level 2 the row describes level 3, followed by the material on a second line.
    EXPECT_TRUE(shows(row(2), "必杀技3级：奥义伤害提升\n同品质辉铠使 x1"));
}

TEST_F(EvolveLayerTest, AnArmourStepRedrawsOnlyTheRowsThatExist) {
    openWith(evolveCard(2, 1, 1, 0));
    Card* material = Card::create();
    material->setBid(90);
    screen->floatTableLayerAction(material, 0, false);
    screen->floatTableLayerAction(material, 0, true);  // no skill row: nothing to redraw
    answer("card/card_evolve_do", answerWith(evolveCard(2, 2, 1, 0)));
    screen->evolveButtonClick(GXEvolveSkillCell::kActionTag);
    run(0.1);
    // The request says type=2 although the screen was opened with type=1, so the kind is taken
    // from the card the server sent.
    EXPECT_EQ(lastBody("card/card_evolve_do"), "type=2&bid=500&stuff_bid=90" + kToken);
    EXPECT_EQ(screen->numberOfCellsInTableView(screen->getTableView()), 2u);
    EXPECT_EQ(screen->getUpdateCard()->getStar(), 2);
}

}  // namespace
