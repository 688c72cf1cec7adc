#pragma once
// The base of the card screens' row cells: the row background centred in the cell and
// stretched to its height, the delegate that hears the row's buttons, and which list and row
// kind the cell was made for (a dequeued cell is reused only for the same kinds).

#include "Framework/GXBaseTableViewCell.h"

class GXTableCellDelegate;
namespace engine {
class Menu;
class MenuItem;
}  // namespace engine

class GXCardBgCell : public GXBaseTableViewCell {
public:
    static constexpr const char* kBackground = "cardImage/card_list_item2_bg.png";

    GX_CREATE_FUNC(GXCardBgCell)
    const char* kind() const override { return "GXCardBgCell"; }

    // Builds the background once, for the cell's size at that time.
    void initSubLayer() override;
    // The background picture's own size (the row's parts are laid out in it); builds the
    // parts first when needed.
    engine::Size getBackGroundSize();
    engine::Sprite* getBackground() const { return background; }

    void setCellDelegate(GXTableCellDelegate* delegate) { cellDelegate = delegate; }
    GXTableCellDelegate* getCellDelegate() const { return cellDelegate; }
    int listKind = 0;
    int rowKind = 0;
    // Set by overlays that swallow touches (the floats, the arena): the row's buttons then sit
    // at kHighTouchPriority, ahead of the overlay, instead of the list buttons' usual priority.
    static constexpr int kHighTouchPriority = -130;
    bool highPriority = false;

protected:
    ~GXCardBgCell() override = default;
    virtual const char* backgroundImage() const { return kBackground; }
    // Tells the delegate that the button with this tag was tapped.
    void notifyDelegate(int tag);
    // A menu for the row's buttons, at the priority the row asks for.
    engine::Menu* buttonMenu(engine::MenuItem* item) const;

    engine::Sprite* background = nullptr;  // a child
    GXTableCellDelegate* cellDelegate = nullptr;
};
