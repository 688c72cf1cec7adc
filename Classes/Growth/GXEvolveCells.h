#pragma once
// The rows of the evolution screen.
//
// GXEvolveEquipCell (row 0, 300 high): the card's summary (GXCardSummary) and its star skill.
//
// GXEvolveSkillCell (rows 1 and 2, 400 high while the action is open, 260 when not): the row's
// title ("卡牌进阶" or "必杀技升级"), a dark text box with the row's texts, and while the action
// is open the material frame with the material slot (tag 1: the chosen material's face or
// "cardImage/card_add_stuff.png") and the action button (tag 2) 50 to its right. The evolution
// row's box starts with the preview "N星 ★… → N+1星 ★…"; the skill row's with the skill's level.
// A closed action hides the frame and the buttons and centres its text.

#include <string>

#include "Card/GXCardBgCell.h"

class Card;
class GXCardSummary;
namespace engine {
class Label;
class LayerColor;
class Menu;
class MenuItem;
}  // namespace engine

class GXEvolveEquipCell : public GXCardBgCell {
  public:
    static constexpr float kRowHeight = 300;

    GX_CREATE_FUNC(GXEvolveEquipCell)
    const char* kind() const override { return "GXEvolveEquipCell"; }
    void initSubLayer() override;
    void updateData(engine::Ref* card) override;

    GXCardSummary* getSummary() const { return summary; }
    engine::Label* getStarSkillLabel() const { return starSkillLabel; }

  protected:
    ~GXEvolveEquipCell() override = default;

  private:
    GXCardSummary* summary = nullptr;  // children
    engine::Label* starSkillLabel = nullptr;
};

class GXEvolveSkillCell : public GXCardBgCell {
  public:
    static constexpr float kOpenHeight = 400;
    static constexpr float kClosedHeight = 260;
    static constexpr int kSlotTag = 1;
    static constexpr int kActionTag = 2;
    static constexpr const char* kEmptySlot = "cardImage/card_add_stuff.png";

    GX_CREATE_FUNC(GXEvolveSkillCell)
    const char* kind() const override { return "GXEvolveSkillCell"; }

    // Builds the row for the cell's size at that time (open or closed: set it first).
    void initSubLayer() override;
    // The card's texts for the evolution row or the special-skill row, open or not, with the
    // chosen material (nullptr: the empty slot).
    void showRow(Card* card, bool enabled, bool skillRow, Card* material);

    engine::Label* getTitleLabel() const { return titleLabel; }
    engine::Label* getBoxLabel() const { return boxLabel; }
    engine::Node* getPreview() const { return preview; }
    engine::Node* getMaterialFrame() const { return materialFrame; }
    engine::Menu* getMenu() const { return menu; }
    engine::MenuItem* getButton(int tag) const;

  protected:
    ~GXEvolveSkillCell() override = default;

  private:
    // "N星" and N stars, the arrow, "N+1星" and N + 1 stars (at 3: the big star and three).
    void setNewSkillBox(int star, bool enabled);
    // The skill's level and the next one.
    void setNewEctSkill(int level, bool enabled);
    engine::MenuItem* createChoseCardButtonItemWithSprite(Card* material);

    // Children.
    engine::Label* titleLabel = nullptr;
    engine::LayerColor* box = nullptr;
    engine::Label* boxLabel = nullptr;
    engine::Node* preview = nullptr;  // the box's
    engine::Node* materialFrame = nullptr;
    engine::Menu* menu = nullptr;
};
