/*
 * Fills a card row from parts that can be replaced separately. Each setter runs initSubLayer
 * first, so the two labels exist whichever setter comes first. The face, the action buttons, the
 * marker and the tick box each have a menu field, and placeMenu swaps the old menu for a new one.
 * setCardContent combines the face, text and marker steps for a card record.
 */
#include "Card/GXCardCell.h"

#include <cstdio>

#include "Card/GXCardBt.h"
#include "Model/Card.h"
#include "Model/Equip.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"

namespace {

constexpr float kTextX = 160;
constexpr float kFaceX = 40;
constexpr float kFaceRaise = 4;          // the face sits a little above the row's middle
constexpr float kTwoButtonsMargin = 24;  // the pair ends this far in from the right edge (buttons of one width)
constexpr float kOneButtonMargin = 40;   // from the right edge to the single button's right edge
constexpr float kMarkerFromRight = 220;
constexpr float kMarkerFromTop = 35;

engine::Label* rowLabel(float fontSize, engine::Point position) {
    engine::Label* label = engine::Label::create("", "Helvetica-Bold", fontSize);
    label->setHorizontalAlignment(engine::TextHAlignment::Left);
    label->setColor(GXCardCell::kTextColour);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(position);
    return label;
}

// Width as drawn: a picture 100 wide at scale 0.7 counts as 70.
float widthOf(engine::Node* node) { return node->getContentSize().width * node->getScaleX(); }

std::string textOf(engine::String* text) { return text ? text->getString() : std::string(); }

}  // namespace

// nameLabel doubles as the built flag, so a repeated call returns at once and keeps the texts.
// Positions come from the size at the first call: in a row 128 high the name sits at 94.
void GXCardCell::initSubLayer() {
    if (nameLabel) return;
    GXCardBgCell::initSubLayer();
    const engine::Size size = getContentSize();
    nameLabel = rowLabel(28, {kTextX, size.height - 34});
    addChild(nameLabel);
    infoLabel = rowLabel(20, {kTextX, 40});
    addChild(infoLabel);
}

// One node serves as both the normal and the pressed picture. The callback holds a bare pointer to
// the cell, so the item must not outlive it.
engine::MenuItem* GXCardCell::buttonItem(engine::Node* picture, int tag) {
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(picture, picture, [this, tag](engine::Ref*) { notifyDelegate(tag); });
    item->setTag(tag);
    return item;
}

// The result must go back into the field that held `previous`: that menu has left the cell, and
// nullptr tells the next call there is nothing to remove.
engine::Menu* GXCardCell::placeMenu(engine::Menu* previous, engine::MenuItem* item, engine::Point position) {
    if (previous) previous->removeFromParent();
    if (!item) return nullptr;
    engine::Menu* menu = buttonMenu(item);
    menu->setPosition(position);
    addChild(menu);
    return menu;
}

void GXCardCell::setFaceSpriteWithSprite(engine::Node* face) {
    initSubLayer();
    engine::MenuItem* item = face ? buttonItem(face, kFaceTag) : nullptr;
    if (item) {
        item->setAnchorPoint({0, 0.5f});
        item->setPosition(kFaceX, getContentSize().height / 2 + kFaceRaise);
    }
    // With the menu at the origin, the item's position is already in cell coordinates.
    faceMenu = placeMenu(faceMenu, item, {0, 0});
}

void GXCardCell::setQhBtWithSprite(engine::Node* first, engine::Node* second) {
    initSubLayer();
    const engine::Size size = getContentSize();
    if (!first) {
        actionMenu = placeMenu(actionMenu, nullptr, {});
        return;
    }
    const float firstWidth = widthOf(first);
    if (!second) {
        // The position is the button's centre: in a row 620 wide, a button 120 wide goes to 620 -
        // 60 - 40 = 520 and ends at 580.
        actionMenu = placeMenu(actionMenu, buttonItem(first, kFirstButtonTag),
                               {size.width - firstWidth / 2 - kOneButtonMargin, size.height / 2});
        return;
    }
    // Here the position is the middle of the pair: 620 - 120 - 24 = 476. Only the first button is
    // measured.
    actionMenu = placeMenu(actionMenu, buttonItem(first, kFirstButtonTag),
                           {size.width - firstWidth - kTwoButtonsMargin, size.height / 2});
    actionMenu->addItem(buttonItem(second, kSecondButtonTag));
    actionMenu->alignItemsHorizontally();
}

void GXCardCell::setRightTopBtWithSprite(engine::Node* marker) {
    initSubLayer();
    const engine::Size size = getContentSize();
    engine::MenuItem* item = marker ? engine::MenuItemSprite::create(marker, marker) : nullptr;
    markerMenu = placeMenu(markerMenu, item, {size.width - kMarkerFromRight, size.height - kMarkerFromTop});
}

void GXCardCell::setMoneyWithSprite(const std::string& text) {
    initSubLayer();
    if (coin) coin->removeFromParent();
    if (priceLabel) priceLabel->removeFromParent();
    // Cleared before the early return, so a later call does not remove the same nodes again.
    coin = nullptr;
    priceLabel = nullptr;
    if (text.empty()) return;
    const float width = getContentSize().width;
    coin = engine::Sprite::create(kCoinPicture);
    if (coin) {
        coin->setAnchorPoint({1, 0});
        coin->setScale(0.7f);
        coin->setPosition(width - 86, 14);
        addChild(coin);
    }
    priceLabel = engine::Label::create(text, "Helvetica-Bold", 18);
    priceLabel->setColor(kTextColour);
    priceLabel->setAnchorPoint({0, 0});
    priceLabel->setPosition(width - 82, 12);
    addChild(priceLabel);
}

// The state is not stored, so a toggle needs a new call with both pictures.
void GXCardCell::setSelectedStateSprite(engine::Node* normal, engine::Node* selected, int state) {
    initSubLayer();
    engine::Node* shown = state == 1 ? normal : selected;
    const engine::Size size = getContentSize();
    engine::MenuItem* item = shown ? buttonItem(shown, kSelectedStateTag) : nullptr;
    const float width = shown ? widthOf(shown) : 0;
    stateMenu = placeMenu(stateMenu, item, {size.width - width / 2 - kOneButtonMargin, size.height / 2});
}

// Figures 120 and 150 with rates "5" and "20" give "战斗力 120 - 150" and "小宇宙 5%爆发 20%伤害"; a null
// rate prints as nothing.
std::string GXCardCell::heroInfoText(Card* card) {
    char text[160];
    std::snprintf(text, sizeof text, "战斗力 %d - %d\n小宇宙 %s%%爆发 %s%%伤害", card->getAtkMin(), card->getAtkMax(),
                  textOf(card->getUnvCrirate()).c_str(), textOf(card->getUnvDamrate()).c_str());
    return text;
}

void GXCardCell::setCardContent(Card* card, int kind) {
    initSubLayer();
    if (!card) {
        setFaceSpriteWithSprite(nullptr);
        setRightTopBtWithSprite(nullptr);
        nameLabel->setString("");
        infoLabel->setString("");
        return;
    }
    setFaceSpriteWithSprite(GXCardBt::createCardBtWithType(kind, card->getSort(), card->getIco(), card->getLevel(),
                                                           card->getStar(), 0, false));
    nameLabel->setString(textOf(card->getName()));
    const bool hero = kind == GXEquipTypeHero;
    infoLabel->setString(hero ? heroInfoText(card) : textOf(card->getInfo()));
    // Stays null for a card not in use, and passing null on removes the marker left from the row's
    // previous card.
    engine::Sprite* marker = nullptr;
    if (card->getActive() > 0) marker = engine::Sprite::create(hero ? kHeroMarker : kEquipMarker);
    setRightTopBtWithSprite(marker);
}
