/*
 * Holds one spoken text, an action number and matching left and right portrait values, without
 * logic.
 */
#pragma once
// One line of a dialogue between two portraits.

#include "Model/ModelProperty.h"
#include "engine/base/Values.h"

class Script : public engine::Ref {
    // Its protected destructor rules out stack instances and outside delete; records end through
    // release.
    GX_RECORD(Script)

    GX_PROPERTY(int, LeftType)
    GX_PROPERTY(int, LeftId)
    GX_PROPERTY_RETAIN(engine::String, LeftName)
    GX_PROPERTY(int, LeftStat)
    GX_PROPERTY(int, leftPositionY)
    GX_PROPERTY(int, rightPositionY)
    GX_PROPERTY(int, RightType)
    GX_PROPERTY(int, RightId)
    GX_PROPERTY_RETAIN(engine::String, RightName)
    GX_PROPERTY(int, RightStat)
    GX_PROPERTY_RETAIN(engine::String, Content)
    GX_PROPERTY(int, Action)
};
