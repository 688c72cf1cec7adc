#pragma once
// The news ticker of the main scene's bottom bar. It scrolls the broadcast messages of the
// user record (GXUser's msgList, BroadCastInfo records) from the right edge of the screen to
// the left at 120 points a second, one message after the other with a screen width between
// them, each title cut into labels by its colour markup (BroadCastMarkup.h). After each pass
// every message shown in it has one repeat fewer, and the next pass starts 0.5 s later; a
// message whose repeats are used up is no longer shown.

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/sprites/Sprite.h"

namespace engine {
class Label;
}

class BroadCastSprite : public engine::Sprite {
public:
    static constexpr const char* kBackgroundImage = "homeImage/home_down_bg0.png";
    static constexpr float kPointsPerSecond = 120;
    static constexpr float kRestartDelay = 0.5f;
    static constexpr float kFontSize = 18;

    // nullptr when the background picture cannot be loaded.
    static BroadCastSprite* create();

    void onEnter() override;
    void onExit() override;

    // Starts a pass with every message that has repeats left.
    void start();
    // The end of a pass: counts the repeats and starts the next pass after kRestartDelay.
    void moveDone();
    void adjustCount();
    // Stops and removes every label of the ticker.
    void stopAndRemove();

    // One label for each piece of a title: plain white or coloured, anchor (0, 0.5).
    std::vector<engine::Label*> labelsFromString(const std::string& text);
    // Chains the labels side by side (each a child of the one before) and returns their width.
    float getLabelLength(const std::vector<engine::Label*>& labels);

private:
    void restart(float dt);

    engine::RefPtr<engine::Label> firstLabel_;  // the moving label of the running pass
};
