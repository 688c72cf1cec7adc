#pragma once
// A row of stone combining, 250 high: the stone family's text in white and up to three stones
// of that family (GXComposeItem, tagged 0, 10, 20). Stone i reports tag 10 × i + 1 for its
// face and 10 × i + 2 for its combine button to the cell delegate.

#include "Card/GXCardBgCell.h"

class GXComposeItem;
namespace engine {
class Array;
class Label;
class Menu;
}  // namespace engine

class GXComposeStoneCell : public GXCardBgCell {
  public:
    static constexpr float kRowHeight = 250;
    static constexpr int kStonesPerRow = 3;

    GX_CREATE_FUNC(GXComposeStoneCell)
    const char* kind() const override { return "GXComposeStoneCell"; }

    void initSubLayer() override;
    // The family's text and its stones (Equip); stones beyond the third are not shown.
    void setStones(const std::string& info, engine::Array* stones);

    engine::Label* getInfoLabel() const { return infoLabel; }
    GXComposeItem* getItem(int index) const;

  protected:
    ~GXComposeStoneCell() override = default;

  private:
    engine::Label* infoLabel = nullptr;  // children
    engine::Menu* menu = nullptr;
};
