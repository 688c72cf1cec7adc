#pragma once
// A screen with the full decorated background: the card backdrop, three twinkling stars and
// the hub's background picture anchored to the bottom of the window. The main scene and the
// registration screens are GXBaseScenes.

#include "Framework/GXBaseLayer.h"

class GXBaseScene : public GXBaseLayer {
public:
    GX_CREATE_FUNC(GXBaseScene)
    bool init() override;
    const char* kind() const override { return "GXBaseScene"; }

    void setBackGroundImage(const std::string& name) override;
    virtual void setBg0();

protected:
    ~GXBaseScene() override = default;
};
