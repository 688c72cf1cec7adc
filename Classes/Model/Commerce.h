#pragma once
// What can be bought: a recharge product (Pay) and a shop product (GXProduct).

#include "Model/ModelProperty.h"
#include "engine/base/Values.h"

class Pay : public engine::Ref {
    GX_RECORD(Pay)

    GX_PROPERTY_RETAIN(engine::String, Pid)
    GX_PROPERTY_RETAIN(engine::String, PName)  // never sent; none
    GX_PROPERTY(int, Price)
    GX_PROPERTY_RETAIN(engine::String, Desc)
    GX_PROPERTY(int, VMoney2)  // crystal stones it buys
};

class GXProduct : public engine::Ref {
    GX_RECORD(GXProduct)

    GX_PROPERTY_RETAIN(engine::String, Name)
    GX_PROPERTY_RETAIN(engine::String, Action)
    GX_PROPERTY_RETAIN(engine::String, btn)  // the button caption
    GX_PROPERTY(int, Price)
};
