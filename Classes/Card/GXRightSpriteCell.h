#pragma once
// A line-up row with one card on the left and a text beside it: the free and locked positions
// of the card screen, and the base of the occupied row. A tap on the card reports tag 3.

#include "Card/GXCardBgCell.h"

namespace engine {
class Label;
class Menu;
}  // namespace engine

class GXRightSpriteCell : public GXCardBgCell {
public:
    static constexpr int kCardTag = 3;
    static constexpr engine::Color3B kTextColour{54, 32, 7};

    GX_CREATE_FUNC(GXRightSpriteCell)
    const char* kind() const override { return "GXRightSpriteCell"; }

    void initSubLayer() override;
    // Shows the card (replacing the previous one) at 0.6 of its size in the top-left corner,
    // under an invisible button that reports kCardTag while `enabled`.
    void setCardSpriteContent(engine::Node* card, bool enabled);
    engine::Node* getCardSprite() const { return card; }
    engine::Menu* getCardMenu() const { return cardMenu; }
    engine::Label* getLabel() const { return label; }

protected:
    ~GXRightSpriteCell() override = default;

private:
    engine::Label* label = nullptr;  // children of the background
    engine::Node* card = nullptr;
    engine::Menu* cardMenu = nullptr;  // a child of the card
};
