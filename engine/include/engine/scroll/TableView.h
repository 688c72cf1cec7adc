#pragma once
// A vertical list of cells on a scroll view (ScrollView.h), asking a data source for its cells
// and reusing the ones that scroll out of sight.
//
// Layout. Cell i's height comes from the data source; the cells lie end to end in the
// container, which is as tall as all of them together (and as wide as the view). The cell
// start positions hold, for each cell in order, the distance from the container's first edge
// to where the cell begins, plus one last entry: the total height. Top-down filling puts the
// first edge at the container's top (cell 0 at the top); bottom-up filling at its bottom.
// Cells honour their anchor (0, 0): a cell's position is its bottom-left corner.
//
// Cells. Only the cells that intersect the view are in the container ("used"). A cell that
// scrolls out of sight, or that a reload or an update sets free, leaves the container without
// cleanup (its actions pause) and joins the free pool with its children and members as they
// were; dequeueCell hands one back (autoreleased, so a dequeued cell the data source does not
// return is simply released).
//
// Offset after a reload. reloadData shows the top of the content: offset y = view height −
// container height, for both fill orders (cell 0 for top-down lists, the last cell for
// bottom-up ones). Callers that want to keep their place read the offset before the reload
// and set it after it (setContentOffset clamps it to the new bounds).
//
// Touches (replaceable: a derived view overrides the touch calls and uses the hooks below).
// A single finger that goes down on a cell makes it the touched cell, highlighted through the
// delegate; a second finger, a drag, or a cancellation unhighlights it and clears it; a finger
// that is lifted inside the view with a touched cell unhighlights it and reports it touched.
// A touch that lands on no cell (below the last row of a short list) touches nothing.

#include <map>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scroll/ScrollView.h"

namespace engine {

class TableView;

class TableViewCell : public Node {
public:
    static constexpr int kInvalidIndex = -1;
    GX_CREATE_FUNC(TableViewCell)
    bool init() override;
    const char* kind() const override { return "TableViewCell"; }

    // The cell's index while it is used; kInvalidIndex while free.
    int getIdx() const { return idx_; }
    void setIdx(int idx) { idx_ = idx; }
    // Marks the cell free (the table calls it when the cell leaves the container).
    virtual void reset() { idx_ = kInvalidIndex; }

private:
    int idx_ = kInvalidIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // The size of every cell, unless tableCellSizeForIndex says otherwise.
    virtual Size cellSizeForTable(TableView*) { return {}; }
    virtual Size tableCellSizeForIndex(TableView* table, unsigned idx);
    // A cell for the index: a dequeued one or a new one. Returning none leaves a gap.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView*, TableViewCell*) {}
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}
};

enum class VerticalFillOrder { TopDown, BottomUp };

class TableView : public ScrollView {
public:
    static TableView* create(TableViewDataSource* dataSource, Size viewSize, Node* container = nullptr);
    using ScrollView::init;
    bool init(TableViewDataSource* dataSource, Size viewSize, Node* container);
    const char* kind() const override { return "TableView"; }

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return tableDelegate_; }

    // Top-down unless set. Changing the order of a filled table reloads it.
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    // Every used cell goes to the free pool; count and sizes are read again; the top of the
    // content shows (see above) and the visible cells are asked for.
    void reloadData();
    // Asks the data source for cell idx again and puts it in place of the shown one (when the
    // row is in sight); other cells stay as they are.
    void updateCellAtIndex(unsigned idx);
    // The used (visible) cell with that index, or nullptr.
    TableViewCell* cellAtIndex(unsigned idx) const;
    // A free cell (autoreleased), or nullptr.
    TableViewCell* dequeueCell();

    // --- hooks for tap handling -----------------------------------------------------------
    // n + 1 entries for n cells (see above).
    const std::vector<float>& getCellStartPositions() const { return positions_; }
    unsigned getCellCount() const { return cellCount_; }
    // The index of the cell under a point of the container's space, or -1 where there is no
    // cell (before the first, after the last, or on an empty table).
    int cellIndexAt(Point inContainer) const;
    // The index of the cell whose span holds `distance` from the first edge, or -1.
    int cellIndexAtDistance(float distance) const;
    TableViewCell* getTouchedCell() const { return touchedCell_.get(); }
    void setTouchedCell(TableViewCell* cell) { touchedCell_ = cell; }
    // Unhighlights the touched cell through the delegate and clears it (nothing when none).
    void clearTouchedCell();
    size_t usedCellCount() const { return used_.size(); }
    size_t freeCellCount() const { return free_.size(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    ~TableView() override;
    void onScroll() override;

private:
    void relayoutPositions();
    Point cellPosition(unsigned idx) const;
    // The first and last index in sight; last < first when none.
    std::pair<int, int> visibleRange() const;
    void freeCell(unsigned idx);
    void place(TableViewCell* cell, unsigned idx);

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TopDown;
    unsigned cellCount_ = 0;
    std::vector<float> positions_{0};
    std::map<unsigned, RefPtr<TableViewCell>> used_;  // by index; also children of the container
    std::vector<RefPtr<TableViewCell>> free_;
    RefPtr<TableViewCell> touchedCell_;
    bool filling_ = false;  // inside onScroll: the data source may scroll nothing
};

}  // namespace engine
