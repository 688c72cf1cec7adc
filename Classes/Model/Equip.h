#pragma once
// The light card record: armour cards, stones, award cards and shop or exchange rows.

#include "Model/ModelProperty.h"
#include "engine/base/Values.h"

// Card kinds as numbered everywhere (requests, card pictures, lists). A fixed underlying type,
// so that any number the server sends is a valid value.
enum GXEquipType : int {
    GXEquipTypeHero = 1,    // 辉铠使
    GXEquipTypeArmour = 2,  // 圣衣
    GXEquipTypeStone = 3,   // 强化石
    GXEquipTypeOther = 4,
};

class Equip : public engine::Ref {
    GX_RECORD(Equip)

    GX_PROPERTY(bool, Selected)  // local selection mark of list screens
    GX_PROPERTY(int, Bid)        // collection id (item id in shop rows)
    GX_PROPERTY(int, CId)        // catalogue id
    GX_PROPERTY(int, Sign)
    GX_PROPERTY(int, Ico)
    GX_PROPERTY(int, Sort)
    GX_PROPERTY(int, Price)
    GX_PROPERTY(int, Star)
    GX_PROPERTY(int, Level)
    GX_PROPERTY(int, Open)
    GX_PROPERTY(int, Vip)                        // only sent for VIP rows
    GX_PROPERTY_RETAIN(engine::String, vipSale)  // only sent for VIP rows; none otherwise
    GX_PROPERTY(int, Number)
    GX_PROPERTY(int, StuffNumber)   // materials owned for a combination
    GX_PROPERTY(int, TargetNumber)  // materials needed for it
    GX_PROPERTY(int, Exp)
    GX_PROPERTY(int, State)
    GX_PROPERTY(GXEquipType, Type)
    GX_PROPERTY_RETAIN(engine::String, Name)
};
