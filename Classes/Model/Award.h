#pragma once
// One reward, message attachment or award row.

#include "Model/ModelProperty.h"
#include "engine/base/Values.h"

class Award : public engine::Ref {
    GX_RECORD(Award)

    GX_PROPERTY(int, Money1)
    GX_PROPERTY(int, Exp)
    GX_PROPERTY(int, AwardId)
    GX_PROPERTY(int, Type)  // card kind of the rewarded item
    GX_PROPERTY(int, Ico)
    GX_PROPERTY(int, Sort)
    GX_PROPERTY(int, Star)
    GX_PROPERTY(int, Level)
    GX_PROPERTY(int, VIP)
    GX_PROPERTY(int, MID)  // message id
    GX_PROPERTY(int, Status)
    GX_PROPERTY(int, awardStatus)
    GX_PROPERTY_RETAIN(engine::String, Title)  // the title, or the message text when untitled
    GX_PROPERTY_RETAIN(engine::String, Time)
    GX_PROPERTY_RETAIN(engine::String, Content)  // never sent; none
    GX_PROPERTY(int, Light)
};
