#pragma once
// A player as the server describes one: the signed-in player (through GXUser) or a row of
// the arena, ranking and war lists.

#include "Model/ModelProperty.h"
#include "engine/base/Array.h"
#include "engine/base/Values.h"

class User : public engine::Ref {
    GX_RECORD(User)

    GX_PROPERTY(int, AtkMax)
    GX_PROPERTY(int, AtkMin)
    GX_PROPERTY(int, Face)
    GX_PROPERTY(int, Score)
    GX_PROPERTY(int, Number)
    GX_PROPERTY(int, NoSort)
    GX_PROPERTY(int, MaxActionpoint)  // the server's figure; the client's ceiling is 120
    GX_PROPERTY(int, Uid)             // 0 in a list row: an empty slot
    GX_PROPERTY(int, MaxLead)
    GX_PROPERTY(int, MaxBag)
    GX_PROPERTY(int, Sort)
    GX_PROPERTY(int, Star)
    GX_PROPERTY(int, TimeUpdate)
    GX_PROPERTY(int, ActionPointValue)
    GX_PROPERTY(int, ActionPointRemain)  // seconds towards the next action point, 0 to 300
    GX_PROPERTY(int, ActionPointTime)
    GX_PROPERTY(int, IExp)    // experience of the current level in percent
    GX_PROPERTY(int, VLevel)  // player level
    GX_PROPERTY(int, newAwardTotal)
    GX_PROPERTY(int, NewMission)
    GX_PROPERTY(int, NewAward)
    GX_PROPERTY(int, NewMessage)
    GX_PROPERTY(int, NewShop)
    GX_PROPERTY(bool, HasNewShopField)  // the last user data carried "new_shop"
    GX_PROPERTY(int, VIP)
    GX_PROPERTY(int, VMoney1)  // silver coins
    GX_PROPERTY(int, VMoney2)  // crystal stones
    GX_PROPERTY(int, SpeedLimit)
    GX_PROPERTY(int, SpeedEnabled)  // never sent; stays 0
    GX_PROPERTY(int, Part1)
    GX_PROPERTY(int, Part1Sub)
    GX_PROPERTY(int, Part2)
    GX_PROPERTY(int, part2Limit)
    GX_PROPERTY(int, VMoneyS1)  // war souls: bronze, silver, gold
    GX_PROPERTY(int, VMoneyS2)
    GX_PROPERTY(int, VMoneyS3)
    GX_PROPERTY(int, VMoneyP1)  // armour fragments: bronze, silver, gold, god-tier
    GX_PROPERTY(int, VMoneyP2)
    GX_PROPERTY(int, VMoneyP3)
    GX_PROPERTY(int, VMoneyP4)
    GX_PROPERTY(int, VMoneyS4)  // god-tier war souls
    GX_PROPERTY(bool, HasApRemindField)  // the last user data carried "ap_remain"
    GX_PROPERTY_RETAIN(engine::String, Nickname)
    GX_PROPERTY_RETAIN(engine::String, Info)

public:
    // The broadcast messages (BroadCastInfo) received so far, oldest first; created empty
    // with the record. The broadcast ticker reads and updates it directly.
    engine::RefPtr<engine::Array> msgList = engine::Array::create();
};
