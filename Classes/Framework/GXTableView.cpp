/*
 * Narrows the touch handling of TableView so that a tap is reported only for a real cell. A touch
 * marks a cell when it begins, a drag or another finger unmarks it, and the lift reports whatever
 * is still marked. The scroll view gets the events too, so scrolling goes on as usual.
 */
#include "Framework/GXTableView.h"

GXTableView* GXTableView::create(engine::TableViewDataSource* dataSource, engine::Size size) {
    return create(dataSource, size, nullptr);
}

GXTableView* GXTableView::create(engine::TableViewDataSource* dataSource, engine::Size size, engine::Node* container) {
    return engine::createAutoreleased<GXTableView>(dataSource, size, container);
}

bool GXTableView::tapIsValidate(engine::Point inContainer) const {
    // cellIndexAt mirrors y within the container for top-down lists, then searches the cell
    // start positions.
    return cellIndexAt(inContainer) >= 0;
}

bool GXTableView::onTouchBegan(engine::Touch* touch) {
    if (!isVisibleInTree()) return false;
    if (!ScrollView::onTouchBegan(touch)) return false;
    if (getTouchCount() == 1) {
        const engine::Point point = getContainer()->convertToNodeSpace(touch->getLocation());
        const int idx = cellIndexAt(point);
        // Kept until the lift, where it is checked together with the marked cell.
        tapValid_ = tapIsValidate(point);
        if (idx < 0) {
            setTouchedCell(nullptr);
        } else {
            setTouchedCell(cellAtIndex(unsigned(idx)));
            if (getTouchedCell() && getDelegate()) getDelegate()->tableCellHighlight(this, getTouchedCell());
        }
    } else {
        // Another finger drops the marked cell, so lifting either one reports no tap.
        clearTouchedCell();
    }
    return true;
}

void GXTableView::onTouchMoved(engine::Touch* touch) {
    ScrollView::onTouchMoved(touch);
    // Once dragged, the touch stays without a cell, even if the finger returns to where it began.
    if (getTouchedCell() && isDragging()) clearTouchedCell();
}

void GXTableView::onTouchEnded(engine::Touch* touch) {
    if (isVisibleInTree()) {
        // Holds a reference, because the delegate may reload the list while it handles the tap.
        engine::RefPtr<engine::TableViewCell> cell = getTouchedCell();
        if (cell && tapValid_ && getViewRect().containsPoint(touch->getLocation())) {
            // Cleared before the delegate runs, so a reload from there meets no touched cell left
            // over.
            clearTouchedCell();
            if (getDelegate()) getDelegate()->tableCellTouched(this, cell.get());
        }
        setTouchedCell(nullptr);
    }
    ScrollView::onTouchEnded(touch);
}
