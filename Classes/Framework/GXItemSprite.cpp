/*
 * Builds a sprite covering a whole texture and lays a title label of the same size over it, so the
 * text wraps and aligns within the picture.
 */
#include "Framework/GXItemSprite.h"

#include "engine/label/Label.h"
#include "engine/textures/TextureCache.h"

GXItemSprite* GXItemSprite::createWithTitle(const std::string& image, const std::string& title) {
    engine::Texture* texture = engine::TextureCache::shared().addImage(image);
    if (!texture) return nullptr;
    auto* sprite = new GXItemSprite();
    if (!sprite->init(texture, engine::Rect(engine::Point(), texture->getContentSize()))) {
        // Not yet autoreleased here, so the failed sprite must be released by hand.
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    const engine::Size size = sprite->getContentSize();
    sprite->title_ = engine::Label::create(title, "Helvetica-Bold", 32, size, engine::TextHAlignment::Center,
                                           engine::TextVAlignment::Center);
    // A 200 × 80 picture puts the label at (100, 40).
    sprite->title_->setPosition(size.width / 2, size.height / 2);
    sprite->addChild(sprite->title_);
    return sprite;
}

void GXItemSprite::setVerticalTextAlignment(engine::TextVAlignment alignment) {
    // Null unless createWithTitle made the sprite.
    if (title_) title_->setVerticalAlignment(alignment);
}
