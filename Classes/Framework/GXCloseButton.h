#pragma once
// The round close button of the event lobbies and the floats: "cardImage/card_detailico_close_100.png"
// (the same picture pressed or not) at 100 × 100, running its action on touch-up-inside. It
// takes touches at the controls' usual priority (-128, ahead of the engine's menus) unless given
// an overlay's own. The caller places it. nullptr without the picture.

#include "engine/widgets/ControlButton.h"

struct GXCloseButton {
    static constexpr float kSize = 100;

    static engine::ControlButton* create(engine::ControlHandler action,
                                         int touchPriority = engine::Control::kDefaultPriority);

    template <class Screen>
    static engine::ControlButton* create(Screen* screen, void (Screen::*action)(engine::Ref*, engine::ControlEvent),
                                         int touchPriority = engine::Control::kDefaultPriority) {
        return create([screen, action](engine::Ref* sender, engine::ControlEvent event) { (screen->*action)(sender, event); },
                      touchPriority);
    }
};
