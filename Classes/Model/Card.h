#pragma once
// The full record of one card, as the card screens and the fight records see it.

#include "Model/AttackAnimation.h"
#include "Model/ModelProperty.h"
#include "engine/base/Array.h"
#include "engine/base/Values.h"

class Card : public engine::Ref {
    GX_RECORD(Card)

    GX_PROPERTY(int, CId)   // catalogue id of the card type
    GX_PROPERTY(int, Sign)
    GX_PROPERTY(int, Type)  // GXEquipType: 1 hero, 2 armour, 3 stone
    GX_PROPERTY(int, Ico)
    GX_PROPERTY(int, actskillLevel)
    GX_PROPERTY_RETAIN(engine::String, actskillNextSkill)
    GX_PROPERTY(int, Atk)  // attack bonus of an armour card
    GX_PROPERTY(int, Level)
    GX_PROPERTY_RETAIN(engine::String, CardMemo)
    GX_PROPERTY(int, Unvact)
    GX_PROPERTY_RETAIN(engine::String, ActSkill)
    GX_PROPERTY(int, NMoney1)
    GX_PROPERTY(int, VMoney1)
    GX_PROPERTY(int, VExp)
    GX_PROPERTY(int, Sort)
    GX_PROPERTY(int, Star)
    GX_PROPERTY(int, Unv)
    GX_PROPERTY_RETAIN(engine::String, UnvT)
    GX_PROPERTY(int, CardScore)
    GX_PROPERTY(int, CardScoreMax)
    GX_PROPERTY_RETAIN(engine::String, nextSkill)
    GX_PROPERTY_RETAIN(engine::String, evolveStuff)
    GX_PROPERTY_RETAIN(engine::String, actskill_upgrade_stuff)
    GX_PROPERTY(int, AtkMax)
    GX_PROPERTY(int, AtkMin)
    GX_PROPERTY(int, Active)  // > 0 while the card stands in the line-up
    GX_PROPERTY(int, Exp)
    GX_PROPERTY(int, ExpRate)  // percent towards the next level
    GX_PROPERTY_RETAIN(engine::String, StarSkill)
    GX_PROPERTY_RETAIN(engine::Array, Skills)  // of Skill; none when not sent
    GX_PROPERTY_RETAIN(engine::String, UnvCrirate)
    GX_PROPERTY_RETAIN(engine::String, UnvDamrate)
    GX_PROPERTY(int, Bid)  // id in the player's collection
    GX_PROPERTY_RETAIN(engine::String, Name)
    GX_PROPERTY_RETAIN(engine::String, Info)
    GX_PROPERTY_RETAIN(engine::String, CardDesc)
    GX_PROPERTY_RETAIN(engine::String, FuncName)
    GX_PROPERTY_RETAIN(engine::String, FuncValue)
    GX_PROPERTY_RETAIN(AttackAnimation, AttackAni)
    GX_PROPERTY(int, UposrtModey1)  // quality upgrade price in silver coins
    GX_PROPERTY_RETAIN(engine::String, UpsortTitle1)
    GX_PROPERTY(int, UposrtModey2)  // quality upgrade price in crystal stones
    GX_PROPERTY_RETAIN(engine::String, UpsortTitle2)
    GX_PROPERTY(bool, Fighted)  // set by fight playback once the card has acted
};
