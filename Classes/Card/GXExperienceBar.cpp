/*
 * Builds a display-only slider that takes no touches and whose knob is hidden if present, so the
 * bar moves only when code sets its value.
 */
#include "Card/GXExperienceBar.h"

#include "engine/sprites/Sprite.h"
#include "engine/widgets/ControlSlider.h"

engine::ControlSlider* GXExperienceBar::create() {
    engine::ControlSlider* bar = engine::ControlSlider::create(
        "cardImage/level_loading_red.png", "cardImage/level_loading_yellow.png", "cardImage/level_loading_yellow.png");
    if (!bar) return nullptr;
    bar->setMinimumValue(0);
    bar->setMaximumValue(100);
    bar->setEnabled(false);
    if (bar->getThumbSprite()) bar->getThumbSprite()->setVisible(false);
    return bar;
}
