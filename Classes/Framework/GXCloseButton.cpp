/*
 * Builds a fixed-size image button and registers the caller's action on it; the header's template
 * overload wraps a screen's member function in a lambda and ends up here.
 */
#include "Framework/GXCloseButton.h"

#include "engine/widgets/Scale9Sprite.h"

engine::ControlButton* GXCloseButton::create(engine::ControlHandler action, int touchPriority) {
    auto* image = engine::Scale9Sprite::create("cardImage/card_detailico_close_100.png");
    if (!image) return nullptr;
    engine::ControlButton* button = engine::ControlButton::create(image);
    button->setPreferredSize({kSize, kSize});
    button->setTouchPriority(touchPriority);
    button->addHandler(engine::kControlEventTouchUpInside, std::move(action));
    return button;
}
