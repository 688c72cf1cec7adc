#pragma once
// The slot panel of the old-card exchange: "选择兑换材料", one slot per material (three a row;
// the chosen card's face, or an empty frame), each reporting its index, and the exchange
// button (tag 100), lit when every slot is filled, which acts either way.

#include "Framework/GXBaseTableViewCell.h"
#include "Framework/GXTableCellDelegate.h"

namespace engine {
class Array;
}

class GXOldTVRCell : public GXBaseTableViewCell {
public:
    static constexpr int kExchangeTag = 100;
    static constexpr float kSlotPitch = 120;

    GX_CREATE_FUNC(GXOldTVRCell)
    const char* kind() const override { return "GXOldTVRCell"; }

    // The panel's height for this many slots.
    static float heightFor(int stuffNumber) { return static_cast<float>((stuffNumber + 2) / 3) * kSlotPitch + 151; }
    void setSelectedCell(engine::Array* selected, int stuffNumber, bool flag);
    void setCellDelegate(GXTableCellDelegate* delegate) { delegate_ = delegate; }

private:
    GXTableCellDelegate* delegate_ = nullptr;
};
