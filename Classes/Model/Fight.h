#pragma once
// A fight as the server computed it, and its duels, for playback.

#include "Model/Award.h"
#include "Model/Card.h"
#include "Model/ModelProperty.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Values.h"

class FightDetail : public engine::Ref {
    GX_RECORD(FightDetail)

    GX_PROPERTY_RETAIN(Card, MyCard)
    GX_PROPERTY_RETAIN(Card, EnemyCard)
    GX_PROPERTY_RETAIN(engine::Bool, VsResult)  // true when the player's card won the duel
    GX_PROPERTY_RETAIN(engine::Array, SKills)   // never sent; none
};

class Fight : public engine::Ref {
    GX_RECORD(Fight)

    GX_PROPERTY_RETAIN(engine::Array, Step1Array)  // of FightDetail, in playback order
    // engine::Integer under "V", "l_num", "r_num", "l_rate", "r_rate", "add_atk", "win_num".
    GX_PROPERTY_RETAIN(engine::Dictionary, BDic)
    GX_PROPERTY_RETAIN(engine::Dictionary, CDic)  // engine::Integer under "V", "L", "R"
    // engine::String under "L" and "R"; engine::Integer "speed_limit" and "skip" when sent.
    GX_PROPERTY_RETAIN(engine::Dictionary, InfoDic)
    GX_PROPERTY_RETAIN(Award, Award)  // none when the fight gives nothing
};
