#pragma once
// The sanctuary contest ("圣域争霸"): the constellation war's screen (GXConWarLayer) with
// its own paths, its two rosters of players as the side columns (its top lists), no ranking
// rows, a second row once "award_info" is known and a phase clock that always runs.

#include "War/GXConWarLayer.h"

class GXSYConWarLayer : public GXConWarLayer {
public:
    GX_CREATE_FUNC(GXSYConWarLayer)
    const char* kind() const override { return "GXSYConWarLayer"; }

    // A new root scene holding a new sanctuary contest screen.
    static engine::Scene* sceneNode();

    GXSYConWarLayer() : GXConWarLayer(GXWarDifferences::sanctuary()) {}

protected:
    ~GXSYConWarLayer() override = default;
};
