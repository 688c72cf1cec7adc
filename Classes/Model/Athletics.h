#pragma once
// The player's arena summary. "lock_time" counts from the moment the answer was produced, so
// whoever applies it also sets the deadline on the steady clock; the cooldown left is counted
// down to that deadline, whichever answer brought it.

#include <cmath>

#include "Model/GXSteadyClock.h"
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
    GX_PROPERTY(double, lockDeadline)  // GXSteadyClock seconds at which the cooldown ends

public:
    // Starts the cooldown of `seconds` from now.
    void startLock(int seconds) {
        setlockTime(seconds);
        setlockDeadline(GXSteadyClock::nowSeconds() + seconds);
    }
    // Whole seconds of cooldown left (a part of a second counts as one), 0 when over. A hair
    // of clock jitter on a one-second tick does not count as a second more.
    int lockRemaining() const {
        constexpr double kJitter = 0.01;
        const double left = lockDeadline_ - GXSteadyClock::nowSeconds();
        return left <= kJitter ? 0 : static_cast<int>(std::ceil(left - kJitter));
    }
};
