#pragma once
// A backdrop for modal panels: while on stage it claims and swallows every touch at priority
// -129 (just ahead of the engine's menus) and does nothing with it.

#include "engine/layers/Layer.h"

class GXAlphaLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -129;

    GX_CREATE_FUNC(GXAlphaLayer)
    bool init() override;
    const char* kind() const override { return "GXAlphaLayer"; }
    bool onTouchBegan(engine::Touch*) override { return true; }
};
