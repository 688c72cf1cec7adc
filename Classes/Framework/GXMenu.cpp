#include "Framework/GXMenu.h"

#include <cmath>

#include "engine/base/Array.h"

GXMenu* GXMenu::create() { return engine::createAutoreleased<GXMenu>(std::vector<engine::MenuItem*>{}); }

GXMenu* GXMenu::create(std::initializer_list<engine::MenuItem*> items) {
    return engine::createAutoreleased<GXMenu>(std::vector<engine::MenuItem*>(items));
}

GXMenu* GXMenu::createWithArray(engine::Array* items) {
    return engine::createAutoreleased<GXMenu>(items ? items->as<engine::MenuItem>() : std::vector<engine::MenuItem*>{});
}

bool GXMenu::initWithArray(engine::Array* items) {
    return init(items ? items->as<engine::MenuItem>() : std::vector<engine::MenuItem*>{});
}

bool GXMenu::init(const std::vector<engine::MenuItem*>& items) {
    if (!Menu::init(items)) return false;
    setHandlerPriority(kTouchPriority);
    return true;
}

bool GXMenu::onTouchBegan(engine::Touch* touch) {
    moved_ = false;
    return Menu::onTouchBegan(touch);
}

// Measured from where the touch started to where the finger is now, at every move and at the
// end, so a single 11-point move counts as a drag and a 10-point one does not.
void GXMenu::noteDistance(engine::Touch* touch) {
    if (std::fabs(touch->getLocation().y - touch->getStartLocation().y) > kDragDistance) moved_ = true;
}

void GXMenu::onTouchMoved(engine::Touch* touch) {
    noteDistance(touch);
    Menu::onTouchMoved(touch);
}

void GXMenu::onTouchEnded(engine::Touch* touch) {
    noteDistance(touch);
    if (moved_) {
        Menu::onTouchCancelled(touch);  // unselects a pressed item; nothing fires
        return;
    }
    Menu::onTouchEnded(touch);
}
