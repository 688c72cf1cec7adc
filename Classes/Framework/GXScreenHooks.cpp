/*
 * Holds three replaceable callbacks in one function-local object and calls them when the framework
 * needs a screen or a cell. Registering again replaces the earlier callback. An unregistered one
 * is checked for before the call, because calling an empty std::function throws.
 */
#include "Framework/GXScreenHooks.h"

#include "Framework/GXScene.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"

namespace {

struct Hooks {
    GXScreenHooks::ScreenFactory welcome;
    GXScreenHooks::Action recharge;
    GXScreenHooks::CellFactory segmentCell;
};

Hooks& hooks() {
    // Built on first use, so a registration made during static initialisation still finds it
    // constructed.
    static Hooks registered;
    return registered;
}

constexpr int kWelcomeTag = 10;

}  // namespace

void GXScreenHooks::setWelcomeScreenFactory(ScreenFactory factory) { hooks().welcome = std::move(factory); }

engine::Node* GXScreenHooks::createWelcomeScreen() {
    if (!hooks().welcome) {
        engine::logAt(engine::LogLevel::Warning, "framework: no welcome screen is registered");
        return nullptr;
    }
    return hooks().welcome();
}

void GXScreenHooks::setSegmentCellFactory(CellFactory factory) { hooks().segmentCell = std::move(factory); }

engine::TableViewCell* GXScreenHooks::createSegmentCell(float width) {
    return hooks().segmentCell ? hooks().segmentCell(width) : nullptr;
}

void GXScreenHooks::setRechargeOpener(Action open) { hooks().recharge = std::move(open); }

void GXScreenHooks::openRecharge() {
    if (!hooks().recharge) {
        engine::log("framework: the recharge screen is not available in this build");
        return;
    }
    hooks().recharge();
}

void GXScreenHooks::returnToWelcome() {
    GXScene* scene = GXScene::create();
    if (!scene) return;
    // Without a registered welcome screen the scene stays empty but still goes on stage.
    if (engine::Node* welcome = createWelcomeScreen()) scene->addChild(welcome, 0, kWelcomeTag);
    auto* director = engine::Director::getInstance();
    // With no scene yet there is nothing to replace, so the director is started with this one.
    if (director->getSceneCount() == 0) {
        director->runWithScene(scene);
        return;
    }
    // replaceScene swaps just the top scene, so the stack is first cut down to its root.
    director->popToRootScene();
    director->replaceScene(scene);
}

void GXScreenHooks::reset() { hooks() = {}; }
