#pragma once
// Levels: a player's level-up result (LevelUp) and a row of a card's level table (Level).

#include "Model/ModelProperty.h"
#include "engine/base/Values.h"

class LevelUp : public engine::Ref {
    GX_RECORD(LevelUp)

    GX_PROPERTY(int, NewBag)
    GX_PROPERTY(int, NewFriend)
    GX_PROPERTY(int, NewLead)
    GX_PROPERTY(int, NewLevel)
    GX_PROPERTY(int, OldBag)
    GX_PROPERTY(int, OldFriend)
    GX_PROPERTY(int, OldLead)
    GX_PROPERTY(int, OldLevel)
    GX_PROPERTY(int, AddAconpoint)  // action points granted
};

class Level : public engine::Ref {
    GX_RECORD(Level)

    GX_PROPERTY(int, Atk)
    GX_PROPERTY(int, AtkMax)
    GX_PROPERTY(int, AtkMin)
    GX_PROPERTY(int, Exp)
    GX_PROPERTY(int, Money1)
    GX_PROPERTY_RETAIN(engine::String, UnvDamrate)
    GX_PROPERTY_RETAIN(engine::String, UnvCrirate)
};
