#pragma once
// What a level-up with the selected materials will give, computed from the card and the level
// table the server sent with it. The server applies the same rule, so the prediction is the
// result:
//   total = the card's experience + the experience of every selected material;
//   the new level = 1 + the index of the first table entry whose experience exceeds total, or
//   the number of entries when none does (the card's own level while nothing is selected);
//   the cost = the number selected × the card's silver per material.
// Above the card's level the bar is full and the entry of the new level gives the values;
// otherwise the bar is the progress inside the card's level. Without a table there is no
// prediction: the card's own level and bar.

#include "engine/base/Array.h"

class Card;
class Level;

struct GXUpgradePrediction {
    int level = 0;
    int barPercent = 0;  // 0..100
    int cost = 0;
    bool levelsUp = false;
    Level* values = nullptr;  // the new level's entry while levelsUp (held by the table)
};

GXUpgradePrediction predictUpgrade(Card* card, engine::Array* levels, engine::Array* stuffList);

// The list's Equip records whose `selected` is set, in list order (a new array).
engine::Array* getCurrentSelectedEquip(engine::Array* list);
