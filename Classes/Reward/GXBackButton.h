#pragma once
// The back button of the award, mailbox and help screens: "cardImage/button2_back.png" at
// 90 × 52, ahead of the lists (touch priority -128), telling its screen on touch-up-inside.
// nullptr without the picture.

#include "engine/widgets/ControlButton.h"

namespace gxreward {

inline constexpr int kBackButtonPriority = -128;

template <class Screen>
engine::ControlButton* createBackButton(Screen* screen, void (Screen::*action)(engine::Ref*, engine::ControlEvent)) {
    auto* image = engine::Scale9Sprite::create("cardImage/button2_back.png", {0, 0, 90, 52}, {0, 0, 90, 52});
    if (!image) return nullptr;
    engine::ControlButton* button = engine::ControlButton::create(image);
    button->setPreferredSize({90, 52});
    button->setTouchPriority(kBackButtonPriority);
    button->addTargetWithActionForControlEvents(screen, action, engine::kControlEventTouchUpInside);
    return button;
}

}  // namespace gxreward
