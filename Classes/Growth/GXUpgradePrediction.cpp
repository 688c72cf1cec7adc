/*
 * Computes what the selected materials would do to the card, without changing the card or the
 * list. predictUpgrade collects the selection, finds the level in the table, then fills in either
 * the new level's values or the progress within the present level.
 */
#include "Growth/GXUpgradePrediction.h"

#include <algorithm>

#include "Model/Card.h"
#include "Model/Equip.h"
#include "Model/Level.h"

namespace {

// Levels count from 1 and out-of-range ones are clamped: in a table of 3, level 0 gives the first
// entry and level 9 the last. The table must not be empty; predictUpgrade returns earlier in that
// case.
Level* entry(engine::Array* levels, int level) {
    const int count = static_cast<int>(levels->count());
    return dynamic_cast<Level*>(levels->objectAtIndex(size_t(std::clamp(level, 1, count) - 1)));
}

int thresholdOf(engine::Array* levels, int level) {
    Level* row = entry(levels, level);
    return row ? row->getExp() : 0;
}

}  // namespace

engine::Array* getCurrentSelectedEquip(engine::Array* list) {
    engine::Array* selected = engine::Array::create();
    if (!list) return selected;
    for (size_t i = 0; i < list->count(); ++i)
        if (auto* equip = dynamic_cast<Equip*>(list->objectAtIndex(i)); equip && equip->getSelected())
            selected->addObject(equip);
    return selected;
}

GXUpgradePrediction predictUpgrade(Card* card, engine::Array* levels, engine::Array* stuffList) {
    GXUpgradePrediction prediction;
    if (!card) return prediction;
    engine::Array* selected = getCurrentSelectedEquip(stuffList);
    prediction.cost = static_cast<int>(selected->count()) * card->getNMoney1();
    prediction.level = card->getLevel();
    if (!levels || levels->count() == 0) {
        prediction.barPercent = std::clamp(card->getExpRate(), 0, 100);
        return prediction;
    }
    int total = card->getExp();
    for (size_t i = 0; i < selected->count(); ++i)
        total += static_cast<Equip*>(selected->objectAtIndex(i))->getExp();
    if (selected->count() > 0) {
        const int count = static_cast<int>(levels->count());
        prediction.level = count;
        for (int i = 0; i < count; ++i) {
            // With thresholds 100, 250 and 450, a total of 160 gives level 2; a total of exactly
            // 100 also does, as the threshold must exceed it.
            if (thresholdOf(levels, i + 1) > total) {
                prediction.level = i + 1;
                break;
            }
        }
    }
    if (prediction.level > card->getLevel()) {
        prediction.levelsUp = true;
        prediction.barPercent = 100;
        prediction.values = entry(levels, prediction.level);
        return prediction;
    }
    const int level = card->getLevel();
    // Level 2 with thresholds 100 and 250 and a total of 160 fills (160 - 100) * 100 / 150 = 40
    // percent. Equal thresholds count as full, which avoids dividing by zero.
    const int floor = level <= 1 ? 0 : thresholdOf(levels, level - 1);
    const int ceiling = thresholdOf(levels, level);
    prediction.barPercent =
        ceiling == floor ? 100 : std::clamp((total - floor) * 100 / (ceiling - floor), 0, 100);
    return prediction;
}
