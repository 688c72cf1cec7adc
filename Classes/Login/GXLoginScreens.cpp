/*
 * Hands the framework a factory that makes a new welcome scene.
 */
#include "Login/GXLoginScreens.h"

#include "Framework/GXScreenHooks.h"
#include "Login/GXWelcomeScene.h"

void GXLoginScreens::install() {
    GXScreenHooks::setWelcomeScreenFactory([]() -> engine::Node* { return GXWelcomeScene::create(); });
}
