#pragma once
// The follow-us panel opened from the home screen: a dimmed backdrop, the panel picture with
// the follow button (opens the WeChat app) and a close button, and the stored WeChat tip
// ("wechat_tips") in quotation marks. It swallows every touch while it is open.

#include "Framework/GXAlphaLayer.h"

namespace engine {
class Ref;
class Sprite;
}  // namespace engine

class FollowWXLayer : public GXAlphaLayer {
public:
    enum ButtonTag { kFollowTag = 1, kCloseTag = 2 };

    GX_CREATE_FUNC(FollowWXLayer)
    bool init() override;
    const char* kind() const override { return "FollowWXLayer"; }

    // Tag 1 opens the WeChat app; any other closes the panel.
    void menuButtonClick(engine::Ref* sender);

    engine::Sprite* getPanel() const { return panel_; }

private:
    engine::Sprite* panel_ = nullptr;
};
