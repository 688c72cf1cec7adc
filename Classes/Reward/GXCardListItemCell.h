#pragma once
// An atlas row: up to five catalogue cards side by side, those not collected dimmed. Each card
// is a menu item whose tag is its place in the row (0 to 4); a touch tells the delegate.

#include "Framework/GXBaseTableViewCell.h"

class GXTableCellDelegate;
namespace engine {
class Array;
class Menu;
}  // namespace engine

class GXCardListItemCell : public GXBaseTableViewCell {
public:
    static constexpr int kCardsPerRow = 5;
    static constexpr float kCardSpacing = 120;
    static constexpr float kFirstCardX = 80;

    GX_CREATE_FUNC(GXCardListItemCell)
    const char* kind() const override { return "GXCardListItemCell"; }

    // The Equip records from `first` on (at most five), as face cards of `kind`.
    void setMemberList(engine::Array* cards, int kind, size_t first);
    void menuItemClick(engine::Ref* item);

    void setDelegate(GXTableCellDelegate* delegate) { delegate_ = delegate; }
    engine::Menu* getRowMenu() const { return rowMenu; }

protected:
    ~GXCardListItemCell() override = default;

private:
    GXTableCellDelegate* delegate_ = nullptr;
    engine::Menu* rowMenu = nullptr;  // a child
};
