/*
 * Shows a long list of rows while keeping cells only for those in sight. relayoutPositions adds up
 * the row heights, visibleRange turns the scroll offset into row numbers, and onScroll frees the
 * cells that left and asks the data source for those that came in. Cells wait in free_ for reuse
 * and sit in used_, keyed by row, while shown. Touches go through ScrollView first or last as
 * needed, so that a tap highlights and reports a cell while a drag does not. The data source's
 * answers are read again by reloadData.
 */
#include "engine/scroll/TableView.h"

#include <algorithm>

namespace engine {

// --- cells and data source --------------------------------------------------------------------

bool TableViewCell::init() {
    if (!Node::init()) return false;
    // cellPosition gives the lower-left corner, so the anchor has to be there too.
    setAnchorPoint(Point(0, 0));
    return true;
}

// Unless overridden, every row has the table's common cell size.
Size TableViewDataSource::tableCellSizeForIndex(TableView* table, unsigned) { return cellSizeForTable(table); }

// --- table ------------------------------------------------------------------------------------

TableView* TableView::create(TableViewDataSource* dataSource, Size viewSize, Node* container) {
    return createAutoreleased<TableView>(dataSource, viewSize, container);
}

bool TableView::init(TableViewDataSource* dataSource, Size viewSize, Node* container) {
    if (!ScrollView::init(viewSize, container)) return false;
    dataSource_ = dataSource;
    return true;
}

TableView::~TableView() = default;

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (fillOrder_ == order) return;
    fillOrder_ = order;
    // With no cells shown there is nothing to rearrange; the next fill uses the new order.
    if (!used_.empty()) reloadData();
}

void TableView::relayoutPositions() {
    cellCount_ = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    // Holds one entry more than there are rows: entry i is where row i starts and the last is the
    // total. Heights 40, 60 and 50 give 0, 40, 100, 150. Even an empty table has one entry, so
    // back() is valid after this.
    positions_.assign(cellCount_ + 1, 0);
    for (unsigned i = 0; i < cellCount_; ++i) {
        positions_[i + 1] = positions_[i] + dataSource_->tableCellSizeForIndex(this, i).height;
    }
}

Point TableView::cellPosition(unsigned idx) const {
    // Distances count from the top but positions from the bottom, so the row's end is subtracted:
    // with 0, 40, 100, 150, row 0 sits at y 110 and row 2 at 0.
    if (fillOrder_ == VerticalFillOrder::TopDown) return {0, positions_.back() - positions_[idx + 1]};
    return {0, positions_[idx]};
}

int TableView::cellIndexAtDistance(float distance) const {
    if (cellCount_ == 0 || distance < positions_.front() || distance > positions_.back()) return -1;
    // The last start position not after the distance; a distance on a border belongs to the
    // cell that begins there.
    auto after = std::upper_bound(positions_.begin(), positions_.end(), distance);
    int idx = int(after - positions_.begin()) - 1;
    // The total itself would give one past the last row: with 0, 40, 100, 150, a distance of 150
    // gives 3, cut to 2.
    return std::min(idx, int(cellCount_) - 1);
}

int TableView::cellIndexAt(Point inContainer) const {
    const float distance =
        fillOrder_ == VerticalFillOrder::TopDown ? positions_.back() - inContainer.y : inContainer.y;
    return cellIndexAtDistance(distance);
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    auto found = used_.find(idx);
    return found == used_.end() ? nullptr : found->second.get();
}

TableViewCell* TableView::dequeueCell() {
    if (free_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = std::move(free_.front());
    free_.erase(free_.begin());
    // The pool's reference ends with this function; the extra autoreleased one keeps the cell
    // alive while the data source refills it.
    cell->retain();
    cell->autorelease();
    return cell.get();
}

void TableView::freeCell(unsigned idx) {
    auto found = used_.find(idx);
    if (found == used_.end()) return;
    // Holds the cell while its slot in used_ is erased, which could otherwise drop the last
    // reference.
    RefPtr<TableViewCell> cell = std::move(found->second);
    used_.erase(found);
    // Ends the highlight before reset and before the cell can stand for another row.
    if (cell == touchedCell_) clearTouchedCell();
    cell->reset();
    if (cell->getParent() == getContainer()) getContainer()->removeChild(cell.get(), false);
    free_.push_back(std::move(cell));
}

void TableView::place(TableViewCell* cell, unsigned idx) {
    // A cell the data source moved from another row (or took from the pool) leaves its slot.
    for (auto it = used_.begin(); it != used_.end(); ++it) {
        if (it->second == cell && it->first != idx) {
            used_.erase(it);
            // A cell has at most one slot, and the iterator is no longer valid after the erase.
            break;
        }
    }
    // Left in the pool, a shown cell could be handed out a second time for another row.
    std::erase_if(free_, [cell](const RefPtr<TableViewCell>& freeCell) { return freeCell == cell; });
    cell->setIdx(int(idx));
    cell->setPosition(cellPosition(idx));
    if (cell->getParent() != getContainer()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell);
    }
    used_[idx] = cell;
}

void TableView::reloadData() {
    while (!used_.empty()) freeCell(used_.begin()->first);
    // The old cells are back in the pool by now. The new positions are needed for the content
    // size, and the size for the offset limits; setting the offset last calls onScroll, which
    // fills the view.
    relayoutPositions();
    getContainer()->setContentSize(Size(getViewSize().width, positions_.back()));
    // The top of the content, for both fill orders.
    setContentOffset(Point(0, getViewSize().height - positions_.back()));
}

void TableView::updateCellAtIndex(unsigned idx) {
    const auto [first, last] = visibleRange();
    // Rows out of sight have no cell to renew; they are asked for when they scroll in. Row heights
    // are not measured again here.
    if (!dataSource_ || int(idx) < first || int(idx) > last) return;
    // Freed first, so the data source may dequeue this same cell for the new content.
    freeCell(idx);
    if (TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx)) place(cell, idx);
}

std::pair<int, int> TableView::visibleRange() const {
    // The view's span in the container, as distances from the first edge.
    const float bottom = -getContentOffset().y;
    const float top = bottom + getViewSize().height;
    const float total = positions_.back();
    // With a total of 1000, a view 300 high and offset -700, bottom is 700 and top 1000, so
    // top-down the span runs from 0 to 300.
    const float nearEdge = fillOrder_ == VerticalFillOrder::TopDown ? total - top : bottom;
    const float farEdge = fillOrder_ == VerticalFillOrder::TopDown ? total - bottom : top;
    // Last before first is the empty range: loops over it do nothing, and every shown cell counts
    // as outside.
    if (cellCount_ == 0 || farEdge <= 0 || nearEdge >= total) return {0, -1};
    // While bouncing, the span reaches past the content, where cellIndexAtDistance would give -1;
    // hence the limits here and below.
    const int first = cellIndexAtDistance(std::max(nearEdge, 0.f));
    int last = cellIndexAtDistance(std::min(farEdge, total));
    // A cell that only touches the view's far edge is not in sight.
    if (last > first && positions_[size_t(last)] >= farEdge) --last;
    return {first, last};
}

void TableView::onScroll() {
    // filling_ stops a second fill from starting inside the first, should the data source or a
    // cell cause a scroll. The size check waits until the positions have been laid out.
    if (filling_ || !dataSource_ || positions_.size() != cellCount_ + 1) return;
    filling_ = true;
    const auto [first, last] = visibleRange();
    // Collected first because freeCell erases from used_, which must not happen while looping over
    // it.
    std::vector<unsigned> leaving;
    for (const auto& [idx, cell] : used_) {
        if (int(idx) < first || int(idx) > last) leaving.push_back(idx);
    }
    // Freed before new rows are requested, so their cells can be reused at once.
    for (unsigned idx : leaving) freeCell(idx);
    for (int idx = first; idx <= last; ++idx) {
        if (used_.count(unsigned(idx))) continue;
        // A null cell leaves the row blank, and it is asked for again at the next scroll.
        if (TableViewCell* cell = dataSource_->tableCellAtIndex(this, unsigned(idx))) place(cell, unsigned(idx));
    }
    filling_ = false;
}

// --- touches ----------------------------------------------------------------------------------

void TableView::clearTouchedCell() {
    // Moved out first, so touchedCell_ is already empty when the delegate is called and the cell
    // stays alive through the call.
    RefPtr<TableViewCell> cell = std::move(touchedCell_);
    if (cell && tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell.get());
}

bool TableView::onTouchBegan(Touch* touch) {
    if (!ScrollView::onTouchBegan(touch)) return false;
    if (getTouchCount() == 1) {
        const int idx = cellIndexAt(getContainer()->convertToNodeSpace(touch->getLocation()));
        touchedCell_ = idx >= 0 ? cellAtIndex(unsigned(idx)) : nullptr;
        if (touchedCell_ && tableDelegate_) tableDelegate_->tableCellHighlight(this, touchedCell_.get());
    } else {
        // A second finger means this is no tap.
        clearTouchedCell();
    }
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    ScrollView::onTouchMoved(touch);
    // The base class has just decided whether this move began a drag; a drag gives up the tap.
    if (touchedCell_ && isDragging()) clearTouchedCell();
}

void TableView::onTouchEnded(Touch* touch) {
    // The local reference keeps the cell alive through both callbacks, the unhighlight coming
    // before the touch. Lifting the finger outside the view does not count as a tap.
    if (RefPtr<TableViewCell> cell = touchedCell_; cell && getViewRect().containsPoint(touch->getLocation())) {
        clearTouchedCell();
        if (tableDelegate_) tableDelegate_->tableCellTouched(this, cell.get());
    } else {
        clearTouchedCell();
    }
    ScrollView::onTouchEnded(touch);
}

void TableView::onTouchCancelled(Touch* touch) {
    clearTouchedCell();
    ScrollView::onTouchCancelled(touch);
}

}  // namespace engine
