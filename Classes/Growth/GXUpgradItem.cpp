/*
 * Builds a picture with two text lines and a replaceable face node. create loads the background
 * and makes both labels, so setTexts can rely on them for any item it returns; the face is
 * optional and arrives later.
 */
#include "Growth/GXUpgradItem.h"

#include "engine/label/Label.h"
#include "engine/textures/TextureCache.h"

// Deleted directly on failure, since it is not yet in the autorelease pool; on success the caller
// must add it to a parent or retain it.
GXUpgradItem* GXUpgradItem::create() {
    auto* item = new GXUpgradItem();
    if (!item->initWithFile(kBackground)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

// The texture is checked before its size is read, and the sprite covers the whole of it. A failure
// leaves before the labels exist.
bool GXUpgradItem::initWithFile(const std::string& file) {
    engine::Texture* texture = engine::TextureCache::shared().addImage(file);
    if (!texture || !engine::Sprite::init(texture, engine::Rect(engine::Point(), texture->getContentSize())))
        return false;
    const float h = getContentSize().height;
    // The fixed box starts at 116 and is 124 wide, so a name ends by 240.
    nameLabel = engine::Label::create("", "Helvetica-Bold", 23, {kNameWidth, 50},
                                      engine::TextHAlignment::Left, engine::TextVAlignment::Center);
    nameLabel->setAnchorPoint({0, 0.5f});
    nameLabel->setPosition(kTextX, h - 40);
    addChild(nameLabel, 1);
    expLabel = engine::Label::create("", "Helvetica-Bold", 23);
    expLabel->setAnchorPoint({0, 0});
    expLabel->setPosition(kTextX, 20);
    addChild(expLabel, 1);
    return true;
}

// The old face is detached before the pointer is overwritten. The new one is centred left of the
// texts, at 116 / 2 + 2 = 60.
void GXUpgradItem::setRightSpriteWithSprite(engine::Node* face) {
    if (face_) face_->removeFromParent();
    face_ = face;
    if (!face_) return;
    face_->setAnchorPoint({0.5f, 0.5f});
    face_->setPosition(kTextX / 2 + 2, getContentSize().height / 2);
    addChild(face_);
}

void GXUpgradItem::setTexts(const std::string& name, int exp) {
    nameLabel->setString(name);
    expLabel->setString("exp:" + std::to_string(exp));
}
