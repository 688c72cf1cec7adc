#include "Framework/GXMainCenterBaseLayer.h"

#include "engine/sprites/Sprite.h"

bool GXMainCenterBaseLayer::init() {
    if (!GXBaseLayer::init()) return false;
    // The panel's picture is 640 × 650, the size the panel is shown at, so it needs no
    // stretching.
    engine::Sprite* panel = engine::Sprite::create("cardImage/card_bg2.png");
    if (panel) {
        panel->setAnchorPoint({0, 0.5f});
        panel->setPosition(0, (getContentSize().height - 246) / 2);
        addChild(panel);
        centerPanel_ = panel;
    }
    return true;
}
