#pragma once
// A row of the level-up material list: two materials side by side, the left one reporting tag
// 10 and the right one tag 11 to the cell delegate, each with a check mark shown while it is
// selected, at the item's right end (clear of the name). Row r holds materials 2r and 2r + 1; without a
// second material the right half is hidden.

#include "Card/GXCardBgCell.h"

class Equip;
class GXUpgradItem;
namespace engine {
class Menu;
class Sprite;
}  // namespace engine

class GXUpgradeCardCell : public GXCardBgCell {
  public:
    static constexpr int kLeftTag = 10;
    static constexpr int kRightTag = 11;
    static constexpr float kMarkInset = 26;  // from an item's right end to its mark's centre
    static constexpr const char* kMark = "cardImage/shenji/update_checked.png";

    GX_CREATE_FUNC(GXUpgradeCardCell)
    const char* kind() const override { return "GXUpgradeCardCell"; }

    // Builds both halves once, for the cell's size at that time.
    void initSubLayer() override;
    // Shows the two materials as cards of `kind` (GXEquipType); `right` nullptr hides that half.
    void setMaterials(Equip* left, Equip* right, int kind);

    GXUpgradItem* getItem(int tag) const { return tag == kRightTag ? right_ : left_; }
    engine::Sprite* getMark(int tag) const { return tag == kRightTag ? rightMark_ : leftMark_; }
    engine::Menu* getMenu() const { return menu_; }

  protected:
    ~GXUpgradeCardCell() override = default;

  private:
    void showMaterial(int tag, Equip* material, int kind);

    // Children.
    engine::Menu* menu_ = nullptr;
    GXUpgradItem* left_ = nullptr;
    GXUpgradItem* right_ = nullptr;
    engine::Sprite* leftMark_ = nullptr;
    engine::Sprite* rightMark_ = nullptr;
};
