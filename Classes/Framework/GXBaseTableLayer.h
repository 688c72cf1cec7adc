#pragma once
// A screen that owns one list: it is the list's data source and delegate. The list is made by
// initTableViewWith once the screen knows its size; until a screen overrides them the list
// has no rows, rows are the layer's width by 80, and touching a row does nothing.

#include "Framework/GXBaseLayer.h"
#include "engine/scroll/TableView.h"

class GXTableView;

class GXBaseTableLayer : public GXBaseLayer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr float kDefaultRowHeight = 80;

    GX_CREATE_FUNC(GXBaseTableLayer)
    bool init() override;
    const char* kind() const override { return "GXBaseTableLayer"; }

    // Makes the list (touch priority 0, rows from the top), adds it and loads its rows; a list
    // made before is replaced.
    void initTableViewWith(engine::Size size);
    GXTableView* getTableView() const { return tableView; }

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}

protected:
    ~GXBaseTableLayer() override = default;
    GXTableView* tableView = nullptr;  // a child
};
