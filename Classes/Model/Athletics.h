#pragma once
// The player's arena summary.

#include "Model/ModelProperty.h"
#include "engine/base/Array.h"
#include "engine/base/Values.h"

class Athletics : public engine::Ref {
    GX_RECORD(Athletics)

    GX_PROPERTY(int, MyRank)
    GX_PROPERTY(int, isAward)
    GX_PROPERTY(int, AwardNo)
    GX_PROPERTY(int, lockTime)
    GX_PROPERTY(int, BuyTimes)
    GX_PROPERTY(int, FightTimes)
    GX_PROPERTY_RETAIN(engine::String, Notice)
    GX_PROPERTY_RETAIN(engine::String, Notice2)
    GX_PROPERTY_RETAIN(engine::Array, rankList)  // never sent; none
};
