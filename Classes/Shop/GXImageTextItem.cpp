/*
 * Lines up an icon and a label, the label's place being worked out from the scaled icon. Each
 * initItem call adds a new pair of children, so call it once per item; setText before it does
 * nothing.
 */
#include "Shop/GXImageTextItem.h"

#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"

GXImageTextItem* GXImageTextItem::create(engine::Size size) {
    return engine::createAutoreleased<GXImageTextItem>(engine::Color4B{0, 0, 0, 0}, size);
}

void GXImageTextItem::initItem(const std::string& icon, const std::string& text) {
    icon_ = engine::Sprite::create(icon);
    // An empty sprite replaces a picture that can't be loaded, so the lines below have an icon to
    // measure.
    if (!icon_) icon_ = engine::Sprite::create();
    icon_->setScale(iconScale);
    const engine::Size iconSize{icon_->getContentSize().width * iconScale, icon_->getContentSize().height * iconScale};
    icon_->setAnchorPoint({0.5f, 0.5f});
    // The icon's centre is at x 0, so its left half hangs outside the item. With an icon 60 wide
    // after scaling and a label offset of -30, the label starts at 0 + 30 + 6 - 30 = 6.
    icon_->setPosition(0, iconSize.height / 2);
    addChild(icon_);
    label_ = engine::Label::create(text, "Helvetica-Bold", fontSize);
    label_->setAnchorPoint({0, 0.5f});
    label_->setHorizontalAlignment(engine::TextHAlignment::Left);
    label_->setPosition(icon_->getPositionX() + iconSize.width / 2 + 6 + labelOffset.x, icon_->getPositionY() + labelOffset.y);
    addChild(label_);
}

void GXImageTextItem::setText(const std::string& text) {
    if (label_) label_->setString(text);
}

engine::Size GXImageTextItem::getVisibleContentSize() const {
    if (!label_) return getContentSize();
    return {label_->getPositionX() + label_->getContentSize().width + 6 + labelOffset.x, getContentSize().height};
}
