#pragma once
// The card row of the bags, the choosers, the evolution pop-up, the arena and the card
// exchange: the row background, the card's name and a second text, the face card as a button
// (tag 10), one or two action buttons on the right (tags 11 and 12), a marker in the top-right
// corner, the sale price in the bottom-right corner, and for the exchange a single two-state
// button (tag 110, its tick box).
//
// Every part is laid out in the cell's own size (set the content size before initSubLayer),
// so one row serves the 620 × 128 bag rows and the narrower rows of the floats. Every setter
// first removes what it replaces; nullptr (an empty price) only removes. Buttons report their
// tags to the cell delegate; a float that swallows touches sets `highPriority` before it fills
// the row, so the buttons sit ahead of it.

#include <string>

#include "Card/GXCardBgCell.h"

class Card;
namespace engine {
class Label;
class Menu;
class Sprite;
}  // namespace engine

class GXCardCell : public GXCardBgCell {
public:
    static constexpr const char* kBackground = "cardImage/card_list_item_bg.png";
    static constexpr const char* kCoinPicture = "homeImage/home_top_title_yb.png";
    static constexpr const char* kHeroMarker = "cardImage/ico_ysz.png";   // "in the line-up"
    static constexpr const char* kEquipMarker = "cardImage/card_ico_yzb.png";  // "equipped"
    static constexpr int kFaceTag = 10;
    static constexpr int kFirstButtonTag = 11;
    static constexpr int kSecondButtonTag = 12;
    static constexpr int kSelectedStateTag = 110;
    static constexpr engine::Color3B kTextColour{54, 32, 7};

    GX_CREATE_FUNC(GXCardCell)
    const char* kind() const override { return "GXCardCell"; }

    // Builds the background and the two labels once.
    void initSubLayer() override;

    // The face card as a button reporting kFaceTag, on the left.
    void setFaceSpriteWithSprite(engine::Node* face);
    // One button (kFirstButtonTag) or two side by side (kFirstButtonTag, kSecondButtonTag) on
    // the right; `second` nullptr for one.
    void setQhBtWithSprite(engine::Node* first, engine::Node* second);
    // A marker without action above the buttons.
    void setRightTopBtWithSprite(engine::Node* marker);
    // The coin and the price under the buttons; an empty text removes them.
    void setMoneyWithSprite(const std::string& text);
    // One button reporting kSelectedStateTag on the right, showing `normal` while `state` is 1
    // and `selected` otherwise.
    void setSelectedStateSprite(engine::Node* normal, engine::Node* selected, int state);

    // What every card list shows of an owned card: the face card of `kind` (GXEquipType), the
    // name, the second text (heroes: combat power and cosmos rates; armour and stones: the
    // card's info), and the marker while the card is in the line-up or worn (`active` > 0).
    // nullptr empties the row's card parts. Buttons and price are left to the screen.
    void setCardContent(Card* card, int kind);
    // The second text of a hero row: "战斗力 %d - %d\n小宇宙 %s%%爆发 %s%%伤害".
    static std::string heroInfoText(Card* card);

    engine::Label* getNameLabel() const { return nameLabel; }
    engine::Label* getInfoLabel() const { return infoLabel; }
    engine::Menu* getFaceMenu() const { return faceMenu; }
    engine::Menu* getActionMenu() const { return actionMenu; }
    engine::Menu* getMarkerMenu() const { return markerMenu; }
    engine::Menu* getSelectedStateMenu() const { return stateMenu; }
    engine::Sprite* getCoin() const { return coin; }
    engine::Label* getPriceLabel() const { return priceLabel; }

protected:
    ~GXCardCell() override = default;
    const char* backgroundImage() const override { return kBackground; }

private:
    // A button menu for `item` at `position`, replacing `previous`.
    engine::Menu* placeMenu(engine::Menu* previous, engine::MenuItem* item, engine::Point position);
    engine::MenuItem* buttonItem(engine::Node* picture, int tag);

    // Children of the cell.
    engine::Label* nameLabel = nullptr;
    engine::Label* infoLabel = nullptr;
    engine::Menu* faceMenu = nullptr;
    engine::Menu* actionMenu = nullptr;
    engine::Menu* markerMenu = nullptr;
    engine::Menu* stateMenu = nullptr;
    engine::Sprite* coin = nullptr;
    engine::Label* priceLabel = nullptr;
};
