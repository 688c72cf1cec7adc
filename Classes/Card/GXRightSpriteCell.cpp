/*
 * Builds a row from a text label and a replaceable card, and passes taps on the card to the cell's
 * delegate. The label is made once, while each new card brings its own invisible button.
 */
#include "Card/GXRightSpriteCell.h"

#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"

namespace {
// The picture only sizes the hit area: the button is invisible.
constexpr const char* kHitAreaPicture = "cardsy/card_equip1_3.png";
}  // namespace

void GXRightSpriteCell::initSubLayer() {
    if (label) return;
    GXCardBgCell::initSubLayer();
    label = engine::Label::create("", "Helvetica-Bold", 14);
    label->setColor(kTextColour);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(200, getBackGroundSize().height / 2);
    background->addChild(label);
}

void GXRightSpriteCell::setCardSpriteContent(engine::Node* newCard, bool enabled) {
    // The menu is a child of the card and goes with it, so both pointers are cleared together.
    if (card) {
        card->removeFromParent();
        card = nullptr;
        cardMenu = nullptr;
    }
    if (!newCard) return;
    const engine::Size size = getBackGroundSize();
    card = newCard;
    card->setScale(0.6f);
    card->setAnchorPoint({0, 1});
    card->setPosition(16, size.height - 16);
    background->addChild(card);

    engine::Sprite* picture = engine::Sprite::create(kHitAreaPicture);
    // Without the picture the card still shows but cannot be tapped.
    if (!picture) return;
    engine::MenuItemSprite* hitArea =
        engine::MenuItemSprite::create(picture, picture, [this](engine::Ref*) { notifyDelegate(kCardTag); });
    hitArea->setOpacity(0);
    // The button inherits the card's 0.6 scale, so 1.6 makes it 0.96 of the picture's size on
    // screen.
    hitArea->setScale(1.6f);
    hitArea->setTag(kCardTag);
    const engine::Size area = hitArea->getContentSize();
    hitArea->setPosition(area.width / 2, area.height / 2);
    cardMenu = buttonMenu(hitArea);
    cardMenu->setEnabled(enabled);
    card->addChild(cardMenu);
}
