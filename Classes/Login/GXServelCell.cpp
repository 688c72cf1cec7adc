/*
 * Draws one row with up to two server names, centred on a quarter and three quarters of its width,
 * each with a status icon to its left. A name has to be set before its icon, since the icon is
 * placed by the width of the name's menu item. Setting either again replaces the old node, which
 * lets a row be reused.
 */
#include "Login/GXServelCell.h"

#include "Framework/GXMenu.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/sprites/Sprite.h"

engine::Sprite* GXServelCell::createStateSprite(int status) {
    const bool shown = status == 1 || status == 2 || (status >= 4 && status <= 6);
    return shown ? engine::Sprite::create("welcome/ico_server_" + std::to_string(status) + ".png") : nullptr;
}

void GXServelCell::setLeftItem(const std::string& name, const engine::Color3B& color) { setItem(name, color, true); }

void GXServelCell::setRightItem(const std::string& name, const engine::Color3B& color) { setItem(name, color, false); }

void GXServelCell::setItem(const std::string& name, const engine::Color3B& color, bool isLeft) {
    // A reference to the side's own member, so that removal and replacement below serve both
    // sides.
    engine::Menu*& menu = isLeft ? leftMenu_ : rightMenu_;
    if (menu) menu->removeFromParent();
    engine::Label* label = engine::Label::create(name, kNameFont, kNameFontSize);
    label->setColor(color);
    auto* item = engine::MenuItemLabel::create(label, engine::menuCallback(this, &GXServelCell::menuSelected));
    item->setTag(isLeft ? 0 : 1);
    const engine::Size size = getContentSize();
    item->setPosition({size.width * (isLeft ? 0.25f : 0.75f), size.height * 0.5f});
    menu = GXMenu::create({item});
    menu->setPosition({0, 0});
    addChild(menu);
}

void GXServelCell::clearRightItem() {
    if (rightMenu_) rightMenu_->removeFromParent();
    rightMenu_ = nullptr;
    // Status 0 has no icon, so this only removes the old one.
    setStateSpriteWithState(0, false);
}

void GXServelCell::setStateSpriteWithState(int status, bool isLeft) {
    engine::Sprite*& icon = isLeft ? leftState_ : rightState_;
    if (icon) icon->removeFromParent();
    icon = createStateSprite(status);
    if (!icon) return;
    const engine::Size size = getContentSize();
    engine::Menu* menu = isLeft ? leftMenu_ : rightMenu_;
    float halfName = 0;
    float gap = 20;  // a side without a name keeps the icon clear of the middle
    if (menu && !menu->items().empty()) {
        halfName = menu->items().front()->getContentSize().width / 2;
        gap = 10;
    }
    // Anchored at its right edge: in a row 600 wide with a left name 200 wide the icon ends at 150
    // - 100 - 10 = 40.
    icon->setAnchorPoint({1, 0.5f});
    icon->setPosition({size.width * (isLeft ? 0.25f : 0.75f) - halfName - gap, size.height / 2});
    addChild(icon);
}

void GXServelCell::menuSelected(engine::Ref* item) {
    if (delegate_) delegate_->selectedsubLayerWithCell(this, static_cast<engine::Node*>(item)->getTag());
}
