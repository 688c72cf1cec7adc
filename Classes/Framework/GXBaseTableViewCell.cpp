/*
 * Manages a cell's optional background child and measures wrapped text for row heights.
 */
#include "Framework/GXBaseTableViewCell.h"

#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"

void GXBaseTableViewCell::setBackSpriteWithFile(const std::string& name) {
    if (backSprite) {
        backSprite->removeFromParent();
        // Cleared at once, since both early returns below would otherwise leave a pointer to the
        // removed sprite.
        backSprite = nullptr;
    }
    if (name.empty()) return;
    backSprite = engine::Sprite::create(name);
    if (!backSprite) return;
    const engine::Size size = getContentSize();
    backSprite->setAnchorPoint({0.5f, 1});
    backSprite->setPosition(size.width / 2, size.height);
    addChild(backSprite);
}

float GXBaseTableViewCell::getHeightWithContent(const std::string& text, float width) {
    // Height 0 leaves the label unbounded, so its content height follows the wrapped lines.
    engine::Label* label =
        engine::Label::create(text, "Helvetica", 24, {width, 0}, engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    return label->getContentSize().height;
}
