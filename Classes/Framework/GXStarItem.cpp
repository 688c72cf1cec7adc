/*
 * Builds a one-button menu and a caption inside a fully transparent layer that starts with no
 * size. The size, tag, caption settings and enabled flag are read while building, so they have to
 * be set before setTopSpriteWithName; later changes show only after another call.
 */
#include "Framework/GXStarItem.h"

#include "engine/label/Label.h"
#include "engine/menu/Menu.h"

bool GXStarItem::init() { return LayerColor::init({0, 0, 0, 0}, {0, 0}); }

void GXStarItem::setTopSpriteWithName(engine::Node* sprite, const std::string& caption, engine::MenuCallback callback) {
    removeAllChildren();
    if (!sprite) return;
    auto* item = engine::MenuItemSprite::create(sprite, sprite, std::move(callback));
    item->setTag(getTag());
    auto* menu = engine::Menu::create({item});
    menu->setEnabled(menuEnabled_);
    const engine::Size size = getContentSize();
    menu->setPosition(size.width / 2, size.height / 2);
    addChild(menu);

    engine::Label* label = engine::Label::create(caption, "Helvetica-Bold", captionFontSize_);
    label->setHorizontalAlignment(engine::TextHAlignment::Center);
    label->setVerticalAlignment(engine::TextVAlignment::Top);
    label->setColor(captionColor_);
    // The label is centred on the layer's edge: y is 0 below, or the full height on top.
    label->setPosition(size.width / 2, captionOnTop_ ? size.height : 0);
    addChild(label);
}
