/*
 * Holds the decoded fields of one mission; ModelDataTool::initMissionWithJsonBoxValue sets every
 * one of them, storing 0 or empty text where the answer lacks a key.
 */
#pragma once
// One mission of the mission list.

#include "Model/ModelProperty.h"
#include "engine/base/Values.h"

class Mission : public engine::Ref {
    GX_RECORD(Mission)

    GX_PROPERTY(int, MId)
    GX_PROPERTY(int, MType)
    GX_PROPERTY(int, Type)
    GX_PROPERTY(int, Sort)
    GX_PROPERTY(int, Ico)
    GX_PROPERTY(int, TatgetType)
    GX_PROPERTY(int, TatgetSort)
    GX_PROPERTY(int, TatgetIco)
    GX_PROPERTY(int, Status)
    GX_PROPERTY(int, AwardIco)
    GX_PROPERTY(int, AwardValue)
    GX_PROPERTY_RETAIN(engine::String, Title)
    GX_PROPERTY_RETAIN(engine::String, Content)
};
