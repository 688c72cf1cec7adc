#pragma once
// The summary of a growing card, shared by the level-up panel and the evolution screen's first
// row: the card picture at half size on the left, the "Lv" mark with the level digits, the
// experience bar (0 to 100, not touchable), the name, and the fight values: heroes
// "战斗力 %d - %d" and "小宇宙 %s%%爆发 %s%%伤害", other kinds "战斗力 +%d".
//
// Laid out in the node's own size (set before create's caller adds it); show() rebuilds the
// card picture and every text from a card.

#include <string>

#include "engine/core/Node.h"

class Card;
class GXCardBt;
namespace engine {
class ControlSlider;
class Label;
class LabelAtlas;
}  // namespace engine

class GXCardSummary : public engine::Node {
  public:
    static constexpr float kTextX = 142;

    static GXCardSummary* create(engine::Size size);
    const char* kind() const override { return "GXCardSummary"; }

    // The card of `kind` (GXEquipType); nullptr leaves the summary as it is.
    void show(Card* card, int kind);
    void setLevel(int level);
    void setBarPercent(int percent);

    // "战斗力 %d - %d" (heroes) or "战斗力 +%d" (others).
    static std::string fightText(Card* card, int kind);
    // "小宇宙 %s%%爆发 %s%%伤害" for heroes, empty for others.
    static std::string cosmoText(Card* card, int kind);

    GXCardBt* getCardSprite() const { return cardSprite; }
    engine::LabelAtlas* getLevelDigits() const { return levelDigits; }
    engine::ControlSlider* getExpBar() const { return expBar; }
    engine::Label* getNameLabel() const { return nameLabel; }
    engine::Label* getFightLabel() const { return fightLabel; }
    engine::Label* getCosmoLabel() const { return cosmoLabel; }

  private:
    void build();

    // Children.
    GXCardBt* cardSprite = nullptr;
    engine::LabelAtlas* levelDigits = nullptr;
    engine::ControlSlider* expBar = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* fightLabel = nullptr;
    engine::Label* cosmoLabel = nullptr;
};
