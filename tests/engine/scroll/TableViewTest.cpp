#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/menu/Menu.h"
#include "engine/scroll/TableView.h"
#include "engine/sprites/Sprite.h"

using namespace engine;

namespace {

// A cell that counts how often it was made and remembers the row it shows in a child.
class RowCell : public TableViewCell {
public:
    static inline int made = 0;
    GX_CREATE_FUNC(RowCell)
    bool init() override {
        if (!TableViewCell::init()) return false;
        ++made;
        panel = Node::create();
        panel->setTag(7);
        addChild(panel);
        return true;
    }
    Node* panel = nullptr;
    int shows = -1;  // the row it was last filled for
};

// Rows of given heights (all 80 unless set); notes every request and delegate call.
struct Rows : TableViewDataSource, TableViewDelegate {
    std::vector<float> heights;
    std::vector<std::string> journal;
    bool reuse = true;

    explicit Rows(unsigned count, float height = 80) : heights(count, height) {}
    Size cellSizeForTable(TableView*) override { return {400, 80}; }
    Size tableCellSizeForIndex(TableView*, unsigned idx) override { return {400, heights[idx]}; }
    unsigned numberOfCellsInTableView(TableView*) override { return unsigned(heights.size()); }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        auto* cell = reuse ? static_cast<RowCell*>(table->dequeueCell()) : nullptr;
        if (!cell) cell = RowCell::create();
        cell->shows = int(idx);
        cell->setContentSize({400, heights[idx]});
        journal.push_back("cell " + std::to_string(idx));
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { note("touched", cell); }
    void tableCellHighlight(TableView*, TableViewCell* cell) override { note("highlight", cell); }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override { note("unhighlight", cell); }
    void note(const char* what, TableViewCell* cell) { journal.push_back(what + (" " + std::to_string(cell->getIdx()))); }
    std::vector<std::string> take() { return std::exchange(journal, {}); }
};

class Tables : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RowCell::made = 0;
        scene = runScene();
    }
    // A 400 × 400 table at (100, 100), filled top-down.
    TableView* table(Rows& rows, VerticalFillOrder order = VerticalFillOrder::TopDown) {
        TableView* t = TableView::create(&rows, {400, 400});
        t->setDelegate(&rows);
        t->setVerticalFillOrder(order);
        t->setPosition(100, 100);
        scene->addChild(t);
        t->reloadData();
        director->tick(0);
        rows.take();
        return t;
    }
    std::vector<int> shownRows(TableView* t) {
        std::vector<int> shown;
        for (unsigned i = 0; i < t->getCellCount(); ++i)
            if (auto* cell = static_cast<RowCell*>(t->cellAtIndex(i))) shown.push_back(cell->shows);
        return shown;
    }
    // A finger dragged straight from one point to another in `steps` moves, one frame apart.
    void drag(Point from, Point to, int steps, int id = 0, bool lift = true) {
        touches().touchBegan(id, from);
        for (int i = 1; i <= steps; ++i) {
            director->tick(1.f / 60);
            touches().touchMoved(id, from + (to - from) * (float(i) / float(steps)));
        }
        if (lift) touches().touchEnded(id, to);
    }
    TouchDispatcher& touches() { return TouchDispatcher::current(); }
    Scene* scene = nullptr;
};

TEST_F(Tables, ShowOnlyTheRowsInSightAndReuseCellsWithTheirChildren) {
    Rows rows(1000);
    TableView* t = table(rows);
    EXPECT_EQ(shownRows(t), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(t->getContentOffset(), Point(0, 400 - 80000));
    EXPECT_EQ(t->cellAtIndex(0)->getPosition(), Point(0, 80000 - 80));

    RowCell* first = static_cast<RowCell*>(t->cellAtIndex(0));
    Node* panel = first->panel;
    Node* extra = Node::create();
    first->addChild(extra, 0, 99);
    // Two rows further down: rows 0 and 1 leave, 5 and 6 come, in the freed cells.
    t->setContentOffset(t->getContentOffset() + Point(0, 160));
    EXPECT_EQ(shownRows(t), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(RowCell::made, 5);
    RowCell* reused = static_cast<RowCell*>(t->cellAtIndex(5));
    EXPECT_EQ(reused, first);
    EXPECT_EQ(reused->panel, panel);
    EXPECT_EQ(reused->getChildByTag(99), extra);
    EXPECT_EQ(reused->getIdx(), 5);
    EXPECT_EQ(reused->getPosition(), Point(0, 80000 - 6 * 80));

    // A long scroll never needs more cells than fit in the view, plus one.
    for (int i = 0; i < 100; ++i) t->setContentOffset(t->getContentOffset() + Point(0, 37));
    EXPECT_LE(RowCell::made, 6);
}

TEST_F(Tables, CellStartPositionsFollowPerRowSizesAndATapBelowTheLastRowIsNoCell) {
    Rows rows(3);
    rows.heights = {100, 50, 80};
    TableView* t = table(rows);
    EXPECT_EQ(t->getCellStartPositions(), (std::vector<float>{0, 100, 150, 230}));
    // A short list sits at the top of the view: its container is 230 tall, offset 400 - 230.
    EXPECT_EQ(t->getContentOffset(), Point(0, 170));

    struct Case {
        float containerY;
        int index;
    };
    for (Case c : {Case{229, 0}, {131, 0}, {130, 1}, {81, 1}, {80, 2}, {1, 2}, {-1, -1}, {-100, -1}, {231, -1}}) {
        EXPECT_EQ(t->cellIndexAt({10, c.containerY}), c.index) << "at y " << c.containerY;
    }
    // A border belongs to the row that begins there.
    // On screen: rows from y = 100 + 400 down to 100 + 170; below it nothing.
    touches().tap({300, 200});
    EXPECT_EQ(rows.take(), std::vector<std::string>{});
    touches().tap({300, 480});
    EXPECT_EQ(rows.take(), (std::vector<std::string>{"highlight 0", "unhighlight 0", "touched 0"}));
    touches().tap({300, 300});
    EXPECT_EQ(rows.take(), (std::vector<std::string>{"highlight 2", "unhighlight 2", "touched 2"}));
    touches().tap({50, 480});  // outside the view
    EXPECT_EQ(rows.take(), std::vector<std::string>{});
}

TEST_F(Tables, ASecondFingerOrADragClearsTheHighlight) {
    Rows rows(20);
    TableView* t = table(rows);
    touches().touchBegan(1, {300, 480});
    EXPECT_EQ(t->getTouchCount(), 1u);
    touches().touchBegan(2, {300, 300});
    EXPECT_EQ(t->getTouchCount(), 2u);
    touches().touchEnded(1, {300, 480});
    touches().touchEnded(2, {300, 300});
    EXPECT_EQ(rows.take(), (std::vector<std::string>{"highlight 0", "unhighlight 0"}));
    EXPECT_EQ(t->getTouchCount(), 0u);

    // Up to 10 points of jitter is still a tap; beyond, the view drags.
    drag({300, 480}, {300, 490}, 2);
    EXPECT_EQ(rows.take(), (std::vector<std::string>{"highlight 0", "unhighlight 0", "touched 0"}));
    drag({300, 480}, {300, 491}, 2, 0, false);
    EXPECT_TRUE(t->isDragging());
    touches().touchEnded(0, {300, 491});
    EXPECT_FALSE(t->isDragging());
    auto journal = rows.take();
    std::erase_if(journal, [](const std::string& line) { return line.starts_with("cell"); });
    EXPECT_EQ(journal, (std::vector<std::string>{"highlight 0", "unhighlight 0"}));
}

TEST_F(Tables, UpdatingOneCellLeavesTheOthersAlone) {
    Rows rows(10);
    TableView* t = table(rows);
    std::vector<TableViewCell*> before;
    for (unsigned i = 0; i < 5; ++i) before.push_back(t->cellAtIndex(i));
    rows.reuse = false;
    t->updateCellAtIndex(2);
    EXPECT_EQ(rows.take(), std::vector<std::string>{"cell 2"});
    for (unsigned i : {0u, 1u, 3u, 4u}) EXPECT_EQ(t->cellAtIndex(i), before[i]);
    EXPECT_NE(t->cellAtIndex(2), before[2]);
    EXPECT_EQ(t->cellAtIndex(2)->getPosition(), Point(0, 800 - 240));
    // A row out of sight has no cell: nothing is asked.
    t->updateCellAtIndex(8);
    EXPECT_EQ(t->cellAtIndex(8), nullptr);
    t->updateCellAtIndex(50);
    EXPECT_EQ(rows.take(), std::vector<std::string>{});
}

TEST_F(Tables, ReloadShowsTheTopForBothFillOrdersAndKeepsAPlaceWhenAsked) {
    Rows rows(10);  // 800 tall in a 400 view
    TableView* t = table(rows);
    EXPECT_EQ(t->getContentOffset().y, -400);
    EXPECT_EQ(shownRows(t), (std::vector<int>{0, 1, 2, 3, 4}));

    // Selling a row: keep the place by moving up one row height after the reload.
    t->setContentOffset({0, -200});
    const Point saved = t->getContentOffset();
    rows.heights.pop_back();
    t->reloadData();
    EXPECT_EQ(t->getContentOffset().y, 400 - 720);
    t->setContentOffset(saved + Point(0, 80));
    EXPECT_EQ(t->getContentOffset().y, -120);
    // Out of bounds is clamped: (0, 0) is the bottom of a long list, the top of a short one.
    t->setContentOffset({0, 500});
    EXPECT_EQ(t->getContentOffset().y, 0);

    // Bottom-up (switched at run time): cell 0 at the bottom, the top shows the last rows.
    t->setVerticalFillOrder(VerticalFillOrder::BottomUp);
    EXPECT_EQ(t->getContentOffset().y, 400 - 720);
    EXPECT_EQ(t->cellAtIndex(0), nullptr);
    EXPECT_EQ(shownRows(t), (std::vector<int>{4, 5, 6, 7, 8}));
    EXPECT_EQ(t->cellAtIndex(8)->getPosition(), Point(0, 640));
    EXPECT_EQ(t->cellIndexAt({10, 10}), 0);
}

TEST_F(Tables, EveryOffsetSetIsClampedToTheScrollRange) {
    // A screen restores its saved offset plus the height of a row it expected to disappear; when
    // the row stays (collected rows remain listed), the offset must not leave a blank band.
    struct Case {
        unsigned rows;  // of 80 in a 400 view
        float set;
        bool animated;
        float shown;
    };
    const Case cases[] = {
        {10, -200 + 130, false, -70},  // in range: kept
        {10, -40 + 130, false, 0},     // past the bottom of the content
        {10, -1000, false, -400},      // above its top
        {10, 300, true, 0},            // a glide settles inside the range too
        {3, -80 + 240, false, 160},    // a short list always shows its top
        {3, -500, true, 160},
    };
    for (const Case& c : cases) {
        Rows rows(c.rows);
        TableView* t = table(rows);
        t->setContentOffset({0, c.set}, c.animated);
        for (int frame = 0; frame < 120; ++frame) director->tick(1.0f / 60);
        EXPECT_FLOAT_EQ(t->getContentOffset().y, c.shown) << c.rows << " rows, set " << c.set;
        EXPECT_FALSE(shownRows(t).empty());
        t->removeFromParent();
    }
}

TEST_F(Tables, AButtonInsideAScrolledCellFiresAtItsOnScreenPlace) {
    Rows rows(10);
    TableView* t = table(rows);
    int fired = -1;
    // Rows 4 to 8 in sight; row 6's cell gets a 100 × 40 button in its middle.
    t->setContentOffset({0, -80});
    rows.take();
    auto* cell = t->cellAtIndex(6);
    ASSERT_NE(cell, nullptr);
    Sprite* look = Sprite::create();
    look->setContentSize({100, 40});
    auto* item = MenuItemSprite::create(look, look, [&fired, cell](Ref*) { fired = cell->getIdx(); });
    item->setPosition(200, 40);
    Menu* menu = Menu::create({item});
    menu->setPosition(0, 0);
    menu->setHandlerPriority(1);
    cell->addChild(menu);
    director->tick(0);
    // Row 6 lies at container y 240..320, the container at 100 − 80: on screen 260..340.
    EXPECT_EQ(cell->convertToWorldSpace({200, 40}), Point(300, 300));
    touches().tap({300, 305});
    EXPECT_EQ(fired, 6);
    EXPECT_EQ(rows.take(), (std::vector<std::string>{"highlight 6", "unhighlight 6", "touched 6"}));
}

TEST_F(Tables, AButtonOfACellTakesNoTouchWhereTheViewClipsItAway) {
    Rows rows(10);
    TableView* t = table(rows);
    int fired = -1;
    // Row 0 at the top of the view (its cell at world y 420..500): a 100 × 40 button half above.
    auto* cell = t->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    Sprite* look = Sprite::create();
    look->setContentSize({100, 40});
    auto* item = MenuItemSprite::create(look, look, [&fired, cell](Ref*) { fired = cell->getIdx(); });
    item->setPosition(200, 80);  // world 480..520: the view ends at 500
    Menu* menu = Menu::create({item});
    menu->setPosition(0, 0);
    menu->setHandlerPriority(1);
    cell->addChild(menu);
    director->tick(0);
    touches().tap({300, 510});
    EXPECT_EQ(fired, -1) << "above the view, where the button is not shown";
    touches().tap({300, 490});
    EXPECT_EQ(fired, 0);
}

TEST_F(Tables, AReleasedFlingGlidesAndSettlesWithinBounds) {
    Rows rows(50);  // 4000 tall
    TableView* t = table(rows);
    const float top = t->getContentOffset().y;
    drag({300, 150}, {300, 450}, 6);  // 50 points a frame upwards
    EXPECT_TRUE(t->isMoving());
    const float released = t->getContentOffset().y;
    EXPECT_FLOAT_EQ(released, top + 300);
    director->runFor(0.5);
    EXPECT_GT(t->getContentOffset().y, released + 300);
    director->runFor(10);
    EXPECT_FALSE(t->isMoving());
    EXPECT_LE(t->getContentOffset().y, 0);

    // Pulled past the top and let go slowly: back to the top edge in kSettleSeconds.
    t->setContentOffset({0, top});
    drag({300, 300}, {300, 150}, 3);
    director->runFor(0.2);  // no fling: the last move was long ago
    touches().touchBegan(0, {300, 300});
    touches().touchMoved(0, {300, 200});
    director->runFor(0.5);
    touches().touchEnded(0, {300, 200});
    EXPECT_LT(t->getContentOffset().y, top);
    director->runFor(ScrollView::kSettleSeconds + 0.02);
    EXPECT_FALSE(t->isMoving());
    EXPECT_FLOAT_EQ(t->getContentOffset().y, top);
}

TEST_F(Tables, TouchesOnAHiddenOrPriorityChangedView) {
    Rows rows(5);
    TableView* t = table(rows);
    t->setVisible(false);
    touches().tap({300, 480});
    EXPECT_EQ(rows.take(), std::vector<std::string>{});
    t->setVisible(true);
    t->setTouchPriority(-130);
    EXPECT_EQ(touches().effectivePriority(static_cast<TargetedTouchDelegate*>(t)), -130);
    touches().tap({300, 480});
    EXPECT_EQ(rows.take(), (std::vector<std::string>{"highlight 0", "unhighlight 0", "touched 0"}));
}

// A list that replaces the touch handling with its own tap check, built only on the hooks a
// derived view gets: the scroll handling, finger count, drag flag, touched-cell slot, cell
// start positions, container and fill order.
class TapCheckingTable : public TableView {
public:
    static TapCheckingTable* create(TableViewDataSource* source, Size size) {
        return createAutoreleased<TapCheckingTable>(source, size, nullptr);
    }
    bool tapIsValid(Point inContainer) const {
        float y = inContainer.y;
        if (getVerticalFillOrder() == VerticalFillOrder::TopDown) y = getContainer()->getContentSize().height - y;
        const std::vector<float>& starts = getCellStartPositions();
        auto after = std::upper_bound(starts.begin(), starts.end(), y);
        // Before the first start or past the total there is no cell.
        return after != starts.begin() && (after != starts.end() || y == starts.back());
    }
    bool onTouchBegan(Touch* touch) override {
        if (!isVisible() || !ScrollView::onTouchBegan(touch)) return false;
        if (getTouchCount() == 1) {
            const Point p = getContainer()->convertToNodeSpace(touch->getLocation());
            valid_ = tapIsValid(p);
            const int idx = cellIndexAt(p);
            setTouchedCell(valid_ && idx >= 0 ? cellAtIndex(unsigned(idx)) : nullptr);
            if (getTouchedCell()) getDelegate()->tableCellHighlight(this, getTouchedCell());
        } else {
            clearTouchedCell();
        }
        return true;
    }
    void onTouchMoved(Touch* touch) override {
        ScrollView::onTouchMoved(touch);
        if (getTouchedCell() && isDragging()) clearTouchedCell();
    }
    void onTouchEnded(Touch* touch) override {
        if (TableViewCell* cell = getTouchedCell(); cell && valid_ && getViewRect().containsPoint(touch->getLocation())) {
            RefPtr<TableViewCell> keep(cell);
            clearTouchedCell();
            getDelegate()->tableCellTouched(this, cell);
        }
        clearTouchedCell();
        ScrollView::onTouchEnded(touch);
    }

private:
    bool valid_ = false;
};

TEST_F(Tables, ADerivedViewBuildsItsOwnTapCheckOnTheHooks) {
    Rows rows(2);  // 160 tall in a 400 view: rows on screen from y 500 down to 340
    auto* t = TapCheckingTable::create(&rows, {400, 400});
    t->setDelegate(&rows);
    t->setVerticalFillOrder(VerticalFillOrder::TopDown);
    t->setPosition(100, 100);
    scene->addChild(t);
    t->reloadData();
    director->tick(0);
    rows.take();

    touches().tap({300, 300});  // below the last row
    EXPECT_EQ(rows.take(), std::vector<std::string>{});
    touches().tap({300, 350});
    EXPECT_EQ(rows.take(), (std::vector<std::string>{"highlight 1", "unhighlight 1", "touched 1"}));
    touches().touchBegan(1, {300, 450});
    touches().touchBegan(2, {300, 350});
    touches().touchEnded(2, {300, 350});
    touches().touchEnded(1, {300, 450});
    EXPECT_EQ(rows.take(), (std::vector<std::string>{"highlight 0", "unhighlight 0"}));
}

}  // namespace
