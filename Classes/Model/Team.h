#pragma once
// One position of the player's line-up: the hero card with the armour card (Equip1) and the
// stone (Equip2) it holds.

#include "Model/Equip.h"
#include "Model/ModelProperty.h"
#include "engine/base/Array.h"
#include "engine/base/Values.h"

class Team : public engine::Ref {
    GX_RECORD(Team)

    GX_PROPERTY(int, Active)
    GX_PROPERTY(int, AtkMax)
    GX_PROPERTY(int, AtkMin)
    GX_PROPERTY(int, Bid)
    GX_PROPERTY(int, Exp)
    GX_PROPERTY(int, Ico)
    GX_PROPERTY(int, Level)
    GX_PROPERTY(int, Sort)
    GX_PROPERTY(int, Star)
    GX_PROPERTY_RETAIN(engine::String, Unv_crirate)
    GX_PROPERTY_RETAIN(engine::String, Unv_damrate)
    GX_PROPERTY(int, MaxExp)
    GX_PROPERTY(int, MaxLead)  // never sent; stays 0
    GX_PROPERTY_RETAIN(engine::String, Name)
    GX_PROPERTY_RETAIN(engine::String, StarSkill)
    GX_PROPERTY_RETAIN(engine::Array, Skills)     // of Skill
    GX_PROPERTY_RETAIN(Equip, Equip1)             // the armour card; none when empty
    GX_PROPERTY_RETAIN(Equip, Equip2)             // the stone; none when empty
    GX_PROPERTY_RETAIN(engine::Array, Relations)  // of BroadCastInfo (title and color)
    GX_PROPERTY_RETAIN(engine::String, CardDesc)
    GX_PROPERTY_RETAIN(engine::String, Content)
};
