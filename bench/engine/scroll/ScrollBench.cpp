// A table of 1,000 rows with 10 nodes per cell: the cost of a frame while the list is flung
// (gliding, recycling cells, drawing into the null renderer), of scrolling by a fixed step per
// frame, and of a reload; with how many cells the data source was asked for per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/Label.h"
#include "engine/layers/Layer.h"
#include "engine/scroll/TableView.h"
#include "engine/sprites/Sprite.h"

namespace {

using namespace engine;

// Ten nodes: the cell, a backdrop, six pictures (empty sprites) and two labels.
class RowCell : public TableViewCell {
public:
    GX_CREATE_FUNC(RowCell)
    bool init() override {
        if (!TableViewCell::init()) return false;
        addChild(LayerColor::create({40, 30, 20, 200}, 600, 118));
        for (int i = 0; i < 6; ++i) {
            Sprite* picture = Sprite::create();
            picture->setContentSize({80, 80});
            picture->setPosition(60 + 90 * i, 60);
            addChild(picture);
        }
        title = Label::create("", "Helvetica-Bold", 24);
        title->setPosition(300, 100);
        addChild(title);
        detail = Label::create("", "Helvetica", 20);
        detail->setPosition(300, 20);
        addChild(detail);
        return true;
    }
    Label* title = nullptr;
    Label* detail = nullptr;
};

struct Rows : TableViewDataSource {
    long asked = 0, made = 0;
    Size cellSizeForTable(TableView*) override { return {600, 120}; }
    unsigned numberOfCellsInTableView(TableView*) override { return 1000; }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        ++asked;
        auto* cell = static_cast<RowCell*>(table->dequeueCell());
        if (!cell) {
            cell = RowCell::create();
            ++made;
        }
        cell->title->setString("第" + std::to_string(idx) + "行");
        cell->detail->setString("row " + std::to_string(idx));
        return cell;
    }
};

struct Fixture {
    Director* director = Director::getInstance();
    Rows rows;
    TableView* table = nullptr;

    Fixture() {
        director->reset();
        Scene* scene = Scene::create();
        director->runWithScene(scene);
        director->tick(0);
        table = TableView::create(&rows, {600, 900});
        table->setPosition(20, 100);
        scene->addChild(table);
        table->reloadData();
        director->tick(0);
    }
    ~Fixture() { director->reset(); }

    // A quick upward (or downward) swipe that sets the list gliding.
    void fling(bool up) {
        auto& touches = TouchDispatcher::current();
        const float from = up ? 300 : 800, step = up ? 60 : -60;
        touches.touchBegan(0, {300, from});
        for (int i = 1; i <= 5; ++i) {
            director->tick(1.f / 60);
            touches.touchMoved(0, {300, from + step * float(i)});
        }
        touches.touchEnded(0, {300, from + step * 5});
    }
};

void BM_FrameWhileFlinging(benchmark::State& state) {
    Fixture f;
    bool up = true;
    long frames = 0;
    for (auto _ : state) {
        if (!f.table->isMoving()) {
            // Turn round at the ends of the list.
            const float y = f.table->getContentOffset().y;
            if (y >= f.table->maxContainerOffset().y - 1) up = false;
            if (y <= f.table->minContainerOffset().y + 1) up = true;
            f.fling(up);
        }
        f.director->tick(1.f / 60);
        ++frames;
    }
    state.counters["cells_asked_per_frame"] = double(f.rows.asked) / double(frames);
    state.counters["cells_made"] = double(f.rows.made);
}
BENCHMARK(BM_FrameWhileFlinging)->Unit(benchmark::kMicrosecond);

void BM_FrameScrollingByStep(benchmark::State& state) {
    Fixture f;
    const float step = float(state.range(0));
    long frames = 0;
    for (auto _ : state) {
        Point offset = f.table->getContentOffset() + Point(0, step);
        if (offset.y > 0) offset.y = f.table->minContainerOffset().y;
        f.table->setContentOffset(offset);
        f.director->tick(1.f / 60);
        ++frames;
    }
    state.counters["cells_asked_per_frame"] = double(f.rows.asked) / double(frames);
    state.counters["cells_made"] = double(f.rows.made);
}
BENCHMARK(BM_FrameScrollingByStep)->Arg(20)->Arg(120)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_ReloadData(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) f.table->reloadData();
}
BENCHMARK(BM_ReloadData)->Unit(benchmark::kMicrosecond);

}  // namespace
