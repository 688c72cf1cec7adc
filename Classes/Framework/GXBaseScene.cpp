/*
 * Layers two bottom-anchored pictures on a GXBaseLayer, with the star animation started between
 * them. A picture that fails to load is skipped, and init still succeeds.
 */
#include "Framework/GXBaseScene.h"

#include "engine/core/Director.h"
#include "engine/sprites/Sprite.h"

bool GXBaseScene::init() {
    if (!GXBaseLayer::init()) return false;
    setBg0();
    startStarAnimation();
    setBackGroundImage("homeImage/home_bg.png");
    return true;
}

void GXBaseScene::setBg0() {
    engine::Sprite* backdrop = engine::Sprite::create("cardImage/get_card_bg.png");
    if (!backdrop) return;
    // Anchor x 0.5 at half the content width centres the picture along the bottom edge.
    backdrop->setAnchorPoint({0.5f, 0});
    backdrop->setPosition(getContentSize().width / 2, 0);
    addChild(backdrop, 0);
}

void GXBaseScene::setBackGroundImage(const std::string& name) {
    engine::Sprite* sprite = engine::Sprite::create(name);
    if (!sprite) return;
    sprite->setAnchorPoint({0.5f, 0});
    sprite->setPosition(getWinSize().width / 2, 0);
    addChild(sprite, 0);
    backGroundSprite = sprite;
}
