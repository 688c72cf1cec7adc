#pragma once
// One skill line of a card or line-up position (also an entry of the help page).

#include "Model/ModelProperty.h"
#include "engine/base/Values.h"

class Skill : public engine::Ref {
    GX_RECORD(Skill)

    GX_PROPERTY(int, Active)  // the line is in force
    GX_PROPERTY_RETAIN(engine::String, Content)
    GX_PROPERTY_RETAIN(engine::String, Title)
    GX_PROPERTY(int, S_elf)  // the server's "self" flag
    GX_PROPERTY(int, Color)
};
