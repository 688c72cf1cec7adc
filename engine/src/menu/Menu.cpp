/*
 * Runs a touchable layer of items, centred on the window, that follows one touch at a time. A
 * touch is accepted in onTouchBegan, may slide from item to item in onTouchMoved, and fires a
 * callback only in onTouchEnded. Two fields carry it between these calls: tracking_ says a touch
 * is being followed, and selectedItem_ is the item highlighted now, null while the finger is off
 * all items.
 */
#include "engine/menu/Menu.h"

#include "engine/base/Array.h"
#include "engine/core/Director.h"

namespace engine {

Menu* Menu::create() { return createAutoreleased<Menu>(std::vector<MenuItem*>{}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createAutoreleased<Menu>(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(Array* items) {
    return createAutoreleased<Menu>(items ? items->as<MenuItem>() : std::vector<MenuItem*>{});
}

Menu* Menu::createWithItem(MenuItem* item) { return create({item}); }

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kDefaultPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setPosition(Director::getInstance()->getWinCenter());
    for (MenuItem* item : items) {
        if (item) addChild(item);
    }
    return true;
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const auto all = items();
    // Starting at minus one padding cancels the extra one added after the last item. Widths 100
    // and 60 with padding 10 give 170, so x starts at -85 and the centres land at -35 and 55.
    float width = -padding;
    for (MenuItem* item : all) width += item->getContentSize().width * item->getScaleX() + padding;
    float x = -width / 2;
    for (MenuItem* item : all) {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const auto all = items();
    float height = -padding;
    for (MenuItem* item : all) height += item->getContentSize().height * item->getScaleY() + padding;
    // Starts at the top edge and works down, so the first item ends up highest.
    float y = height / 2;
    for (MenuItem* item : all) {
        const float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

MenuItem* Menu::itemAt(Point world) const {
    const auto& children = getChildren();
    const Point inMenu = convertToNodeSpace(world);  // once, not once per item
    // The item drawn on top wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->hitTestInParent(inMenu)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (tracking_ || !enabled_ || !isVisibleInTree() || !isShownByAncestorsAt(touch->getLocation())) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    selectedItem_ = item;
    tracking_ = true;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    MenuItem* item = itemAt(touch->getLocation());
    // Also true when both are null, as when the finger keeps moving outside the items.
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch*) {
    if (!tracking_) return;
    // Cleared before the callback runs: if that closes the menu, onExit then finds no touch to
    // cancel.
    tracking_ = false;
    RefPtr<Menu> keep = this;  // an item's callback may close the menu
    RefPtr<MenuItem> item = selectedItem_;
    selectedItem_ = nullptr;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch*) {
    if (!tracking_) return;
    tracking_ = false;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
}

void Menu::onExit() {
    // A touch in progress is lost with the menu's registration.
    if (tracking_) onTouchCancelled(nullptr);
    Layer::onExit();
}

}  // namespace engine
