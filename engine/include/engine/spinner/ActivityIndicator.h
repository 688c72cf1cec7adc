#pragma once
// The loading spinner: a sheet sprite cycling "loading_1.png" … "loading_12.png" at 0.1 s a
// frame, forever, from the sheet "activity/ico_loading.plist" (texture ".png"). It starts on
// the first frame, hidden; stopping hides it again. It is not a touch handler: whether it
// would block touches is only its lock flag, which the screens read.

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"

namespace engine {

class Sprite;
class SpriteBatchNode;

class ActivityIndicator : public Node {
public:
    static constexpr const char* kSheet = "activity/ico_loading.plist";
    static constexpr const char* kTexture = "activity/ico_loading.png";
    static constexpr int kFrames = 12;
    static constexpr float kFrameDelay = 0.1f;

    // nullptr (logged) when the sheet cannot be loaded.
    GX_CREATE_FUNC(ActivityIndicator)
    bool init() override;
    const char* kind() const override { return "ActivityIndicator"; }

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    void setLocked(bool locked) { locked_ = locked; }
    bool isLocked() const { return locked_; }
    bool claimsTouch() const { return locked_; }

    Sprite* getSprite() const { return sprite_; }

private:
    SpriteBatchNode* sheet_ = nullptr;  // children: the graph owns them
    Sprite* sprite_ = nullptr;
    RefPtr<Action> spin_;
    bool animating_ = false;
    bool locked_ = false;
};

}  // namespace engine
