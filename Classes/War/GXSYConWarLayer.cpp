/*
 * Builds the contest's root scene, left empty when its screen cannot be created.
 */
#include "War/GXSYConWarLayer.h"

#include "Framework/GXScene.h"

engine::Scene* GXSYConWarLayer::sceneNode() {
    auto* root = GXScene::create();
    if (auto* screen = GXSYConWarLayer::create()) root->addChild(screen);
    return root;
}
