/*
 * Supplies an empty default list: initTableViewWith wires the layer in as both data source and
 * delegate, and the list then calls back for row count, size and cells.
 */
#include "Framework/GXBaseTableLayer.h"

#include "Framework/GXBaseTableViewCell.h"
#include "Framework/GXTableView.h"

bool GXBaseTableLayer::init() { return GXBaseLayer::init(); }

void GXBaseTableLayer::initTableViewWith(engine::Size size) {
    if (tableView) tableView->removeFromParent();
    tableView = GXTableView::create(this, size);
    tableView->setDelegate(this);
    tableView->setTouchPriority(0);
    tableView->setVerticalFillOrder(engine::VerticalFillOrder::TopDown);
    addChild(tableView);
    // Loads last, once the delegate and fill order are set.
    tableView->reloadData();
}

engine::Size GXBaseTableLayer::cellSizeForTable(engine::TableView*) {
    return {getContentSize().width, kDefaultRowHeight};
}

engine::TableViewCell* GXBaseTableLayer::tableCellAtIndex(engine::TableView* table, unsigned) {
    // A reused cell comes back as it was, so overrides must refill it.
    if (engine::TableViewCell* reused = table->dequeueCell()) return reused;
    return GXBaseTableViewCell::create();
}

unsigned GXBaseTableLayer::numberOfCellsInTableView(engine::TableView*) { return 0; }

void GXBaseTableLayer::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}
