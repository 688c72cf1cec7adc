#pragma once
// The back button of the screens pushed on the hub (awards, mailbox, help, settings, the growth
// and shop screens): "cardImage/button2_back.png" at 90 × 52, ahead of the lists (touch
// priority -128), running its action on touch-up-inside. nullptr without the picture.

#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

struct GXBackButton {
    static constexpr int kTouchPriority = -128;

    static engine::ControlButton* create(engine::ControlHandler action) {
        auto* image = engine::Scale9Sprite::create("cardImage/button2_back.png", {0, 0, 90, 52}, {0, 0, 90, 52});
        if (!image) return nullptr;
        engine::ControlButton* button = engine::ControlButton::create(image);
        button->setPreferredSize({90, 52});
        button->setTouchPriority(kTouchPriority);
        button->addHandler(engine::kControlEventTouchUpInside, std::move(action));
        return button;
    }

    template <class Screen>
    static engine::ControlButton* create(Screen* screen, void (Screen::*action)(engine::Ref*, engine::ControlEvent)) {
        return create([screen, action](engine::Ref* sender, engine::ControlEvent event) { (screen->*action)(sender, event); });
    }
};
