/*
 * Holds the boss's health, position, state, countdown and texts as plain properties with no logic,
 * so nothing here keeps bossBlood within bossBloodMax or runs bossStartCountdown down.
 */
#pragma once
// The world boss as the lobby shows it.

#include "Model/ModelProperty.h"
#include "engine/base/Values.h"

class Boss : public engine::Ref {
    GX_RECORD(Boss)

    GX_PROPERTY(int, bossBloodMax)
    GX_PROPERTY(int, bossBlood)
    GX_PROPERTY(int, bossId)
    GX_PROPERTY(int, positionX)
    GX_PROPERTY(int, positionY)
    GX_PROPERTY(int, BossState)
    GX_PROPERTY(int, bossStartCountdown)
    GX_PROPERTY_RETAIN(engine::String, bossName)
    GX_PROPERTY_RETAIN(engine::String, awardInfo)
    GX_PROPERTY_RETAIN(engine::String, infoOne)
    GX_PROPERTY_RETAIN(engine::String, infoThree)
};
