#pragma once
// One line of a battle report of the boss and war screens.

#include "Model/ModelProperty.h"
#include "engine/base/Values.h"

class GXFightRecord : public engine::Ref {
    GX_RECORD(GXFightRecord)

    GX_PROPERTY_RETAIN(engine::String, Title)
    GX_PROPERTY(float, scale)
    GX_PROPERTY_RETAIN(engine::String, Color)  // "#" and six hexadecimal digits
    GX_PROPERTY_RETAIN(engine::String, Title2)
    GX_PROPERTY_RETAIN(engine::String, Color2)
};
