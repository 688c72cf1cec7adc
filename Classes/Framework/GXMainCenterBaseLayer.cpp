/*
 * Adds a stretchable panel on top of GXBaseLayer; without its picture, init still succeeds and
 * getCenterPanel returns null.
 */
#include "Framework/GXMainCenterBaseLayer.h"

#include "engine/widgets/Scale9Sprite.h"

bool GXMainCenterBaseLayer::init() {
    if (!GXBaseLayer::init()) return false;
    engine::Scale9Sprite* panel =
        engine::Scale9Sprite::create("cardImage/card_bg2.png", {0, 0, 640, 650}, {5, 5, 630, 640});
    if (panel) {
        panel->setAnchorPoint({0, 0.5f});
        // A layer 960 high gives y = 357.
        panel->setPosition(0, (getContentSize().height - 246) / 2);
        addChild(panel);
        centerPanel_ = panel;
    }
    return true;
}
