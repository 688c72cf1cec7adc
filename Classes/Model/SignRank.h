#pragma once
// Zodiac signs: a row of the zodiac ranking (SignRank) and a sign of the war screens (GXSign).

#include "Model/ModelProperty.h"
#include "engine/base/Array.h"
#include "engine/base/Values.h"

class SignRank : public engine::Ref {
    GX_RECORD(SignRank)

    GX_PROPERTY(int, No)
    GX_PROPERTY(int, Sign)
    GX_PROPERTY(int, Score)
    GX_PROPERTY(int, TotalMember)  // never sent; stays 0
    GX_PROPERTY_RETAIN(engine::String, Name)
    GX_PROPERTY_RETAIN(engine::String, Info)
    GX_PROPERTY_RETAIN(engine::Array, Member)  // of User
};

class GXSign : public engine::Ref {
    GX_RECORD(GXSign)

    GX_PROPERTY(int, Ld)
    GX_PROPERTY(int, Score)
    GX_PROPERTY_RETAIN(engine::String, Name)
};
