/*
 * Attaches desktop panels to the scene the player is looking at and supplies the parts they are
 * built from: a dimming layer, labels and text buttons. A panel fills itself through the protected
 * helpers and is attached by showOverCurrentScene, which asks currentScene to look through a
 * running transition.
 */
#include "Platform/GXDesktopOverlay.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"

namespace {
constexpr const char* kFont = "Arial";
}

engine::Scene* GXDesktopOverlay::currentScene() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // A panel put on a transition would vanish with it.
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(running)) return transition->getInScene();
    return running;
}

bool GXDesktopOverlay::showOverCurrentScene() {
    engine::Scene* scene = currentScene();
    if (!scene) {
        engine::logAt(engine::LogLevel::Warning, "desktop: no scene to show the panel on");
        return false;
    }
    scene->addChild(this, kZOrder);
    return true;
}

// Depth -1 keeps the colour beneath children added at 0 or above, including the buttons at 2.
void GXDesktopOverlay::addBackdrop(uint8_t opacity) {
    addChild(engine::LayerColor::create({0, 0, 0, opacity}), -1);
}

// The menu carries the position and the item sits at the menu's origin, so moving the returned
// item shifts it relative to `position`.
engine::MenuItemLabel* GXDesktopOverlay::addButton(const std::string& text, engine::Point position, float fontSize,
                                                   std::function<void()> pressed) {
    auto* item = engine::MenuItemLabel::create(makeLabel(text, fontSize),
                                               [pressed = std::move(pressed)](engine::Ref*) { pressed(); });
    auto* menu = engine::Menu::create({item});
    menu->setTouchPriority(kButtonPriority);
    menu->setPosition(position);
    item->setPosition(0, 0);
    addChild(menu, 2);
    return item;
}

engine::Label* GXDesktopOverlay::makeLabel(const std::string& text, float fontSize) {
    return engine::Label::create(text, kFont, fontSize);
}
