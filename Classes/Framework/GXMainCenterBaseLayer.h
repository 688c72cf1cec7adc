#pragma once
// A screen with the shared centre panel (the 640 × 650 card backdrop), left-aligned and
// vertically placed for the hub's bars.

#include "Framework/GXBaseLayer.h"

class GXMainCenterBaseLayer : public GXBaseLayer {
public:
    GX_CREATE_FUNC(GXMainCenterBaseLayer)
    bool init() override;
    const char* kind() const override { return "GXMainCenterBaseLayer"; }
    engine::Node* getCenterPanel() const { return centerPanel_; }

protected:
    ~GXMainCenterBaseLayer() override = default;

private:
    engine::Node* centerPanel_ = nullptr;  // a child
};
