// The level-up prediction against a level table whose experience is cumulative: the level
// steps and their boundaries, the top of the table, materials of mixed worth, the cost, the
// bar inside a level, and a missing or short table.
#include <gtest/gtest.h>

#include "Growth/GXUpgradePrediction.h"
#include "Model/Card.h"
#include "Model/Equip.h"
#include "Model/Level.h"

namespace {

engine::Array* tableOf(std::initializer_list<int> exps) {
    engine::Array* levels = engine::Array::create();
    int n = 0;
    for (int exp : exps) {
        Level* level = Level::create();
        level->setExp(exp);
        level->setAtk(100 * ++n);
        level->setAtkMin(90 * n);
        level->setAtkMax(110 * n);
        level->setUnvCrirate(engine::String::create(std::to_string(10 + n)));
        level->setUnvDamrate(engine::String::create(std::to_string(50 + n)));
        levels->addObject(level);
    }
    return levels;
}

Card* cardAt(int level, int exp, int expRate = 0) {
    Card* card = Card::create();
    card->setLevel(level);
    card->setExp(exp);
    card->setExpRate(expRate);
    card->setNMoney1(150);
    return card;
}

// Materials giving these experiences; the first `selected` of them are selected.
engine::Array* materials(std::initializer_list<int> exps, size_t selected) {
    engine::Array* list = engine::Array::create();
    for (int exp : exps) {
        Equip* equip = Equip::create();
        equip->setExp(exp);
        equip->setSelected(list->count() < selected);
        list->addObject(equip);
    }
    return list;
}

TEST(UpgradePrediction, FollowsTheCumulativeTableAcrossItsSteps) {
    engine::Array* table = tableOf({100, 250, 450, 700});
    struct Case {
        std::initializer_list<int> exps;
        size_t selected;
        int level, bar, cost;
        bool levelsUp;
    } cases[] = {
        {{80, 600}, 0, 2, 50, 0, false},       // nothing selected: the card's own progress
        {{80, 600}, 1, 3, 100, 150, true},     // 175 + 80 = 255 passes level 2
        {{75}, 1, 3, 100, 150, true},          // exactly 250: the threshold is passed
        {{74}, 1, 2, 99, 150, false},          // one short of it
        {{80, 600}, 2, 4, 100, 300, true},     // 855 is beyond the table: its last level
        {{5, 10, 300}, 3, 4, 100, 450, true},  // mixed worth: 490 passes level 3
        {{5, 10, 300}, 2, 2, 60, 300, false},  // 190: still inside level 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        const GXUpgradePrediction p = predictUpgrade(cardAt(2, 175), table, materials(c.exps, c.selected));
        EXPECT_EQ(p.level, c.level);
        EXPECT_EQ(p.barPercent, c.bar);
        EXPECT_EQ(p.cost, c.cost);
        EXPECT_EQ(p.levelsUp, c.levelsUp);
    }
}

TEST(UpgradePrediction, TheNewLevelsValuesComeFromItsEntry) {
    const GXUpgradePrediction p =
        predictUpgrade(cardAt(2, 175), tableOf({100, 250, 450, 700}), materials({80}, 1));
    ASSERT_NE(p.values, nullptr);
    EXPECT_EQ(p.values->getAtkMin(), 270);
    EXPECT_EQ(p.values->getAtkMax(), 330);
    EXPECT_EQ(p.values->getUnvCrirate()->getString(), "13");
    EXPECT_EQ(predictUpgrade(cardAt(2, 175), tableOf({100, 250, 450, 700}), materials({80}, 0)).values,
              nullptr);
}

TEST(UpgradePrediction, AMissingOrShortTableGivesNoPredictionAndNoCrash) {
    // No table: the card's own level and bar (kept within 0..100).
    for (engine::Array* none : {static_cast<engine::Array*>(nullptr), engine::Array::create()}) {
        const GXUpgradePrediction p = predictUpgrade(cardAt(7, 900, 140), none, materials({500}, 1));
        EXPECT_EQ(p.level, 7);
        EXPECT_EQ(p.barPercent, 100);
        EXPECT_EQ(p.cost, 150);
        EXPECT_FALSE(p.levelsUp);
    }
    // A card beyond its table: both ends of its level read the last entry, the bar is full.
    EXPECT_EQ(predictUpgrade(cardAt(9, 300), tableOf({100, 250}), materials({}, 0)).barPercent, 100);
    // Experience below the level's floor: the bar stays at 0.
    EXPECT_EQ(predictUpgrade(cardAt(3, 10), tableOf({100, 250, 450}), materials({}, 0)).barPercent, 0);
    // Level 1 starts from 0.
    EXPECT_EQ(predictUpgrade(cardAt(1, 50), tableOf({100, 250}), materials({}, 0)).barPercent, 50);
    EXPECT_EQ(predictUpgrade(nullptr, tableOf({100}), nullptr).level, 0);
}

TEST(UpgradePrediction, TheSelectionKeepsTheListsOrder) {
    engine::Array* list = materials({1, 2, 3, 4}, 0);
    static_cast<Equip*>(list->objectAtIndex(3))->setSelected(true);
    static_cast<Equip*>(list->objectAtIndex(1))->setSelected(true);
    engine::Array* selected = getCurrentSelectedEquip(list);
    ASSERT_EQ(selected->count(), 2u);
    EXPECT_EQ(static_cast<Equip*>(selected->objectAtIndex(0))->getExp(), 2);
    EXPECT_EQ(static_cast<Equip*>(selected->objectAtIndex(1))->getExp(), 4);
    EXPECT_EQ(getCurrentSelectedEquip(nullptr)->count(), 0u);
}

}  // namespace
