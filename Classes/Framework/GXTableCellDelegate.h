#pragma once
// Told by a list cell when one of its buttons was tapped. The default only plays the click.

class GXBaseTableViewCell;

class GXTableCellDelegate {
public:
    virtual ~GXTableCellDelegate() = default;
    virtual void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int index);
};
