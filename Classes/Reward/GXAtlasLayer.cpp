/*
 * Shows a catalogue as a table with several cards to a row. Choosing a segment empties the table,
 * sets the kind and requests its cards; the answer fills the rows and reloads. The request's tag
 * carries the kind, which ties an answer to the segment it was sent for. Cells report touches back
 * by column, and the layer works out the card from row and column.
 */
#include "Reward/GXAtlasLayer.h"

#include "Framework/GXTableView.h"
#include "Model/Equip.h"
#include "Model/ModelDataTool.h"
#include "Reward/GXCardListItemCell.h"
#include "engine/base/Log.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

void GXAtlasLayer::layoutSubLayers() {
    GXSegmentTableLayer::layoutSubLayers();
    layoutFrameAndBackButton();
    tableView->reloadData();
}

void GXAtlasLayer::segmentSelectedClick(int segment) {
    GXSegmentTableLayer::segmentSelectedClick(segment);
    // The old rows go before the reload, so cards of the previous kind are not drawn under the new
    // segment.
    setDatas(nullptr);
    atlasSegment = segment;
    if (tableView) tableView->reloadData();
    cardKind = segment == 0 ? 1 : 2;
    requestCards();
}

void GXAtlasLayer::requestCards() {
    const std::string kind = std::to_string(cardKind);
    postURLWithTag("card/card_list_all", "type=" + kind, kind);
}

void GXAtlasLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    if (value.isNull()) return;
    engine::HttpRequest* request = response ? response->getRequest() : nullptr;
    // An answer that comes without its request cannot be checked and is taken as one for the kind
    // shown.
    if (request && request->getTag() != std::to_string(cardKind)) {
        // The request for the kind shown was refused while this one was out: it goes now.
        engine::log("GXAtlasLayer: an answer for kind %s dropped (showing kind %d)", request->getTag().c_str(), cardKind);
        requestCards();
        return;
    }
    // When no array can be made from the list, the rows held so far stay.
    if (engine::Array* rows = ModelDataTool::initEquipArrayWithJsonBoxValue(value["list"])) setDatas(rows);
    tableView->reloadData();
}

void GXAtlasLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) {
    // No click sound here.
    engine::Array* rows = getDatas();
    if (!cell || !rows || tag < 0) return;
    // The tag is the column: row 2, tag 3 is record 2 * 5 + 3 = 13. The bounds test below covers
    // places past the last card.
    const size_t index = size_t(cell->getIdx()) * GXCardListItemCell::kCardsPerRow + size_t(tag);
    auto* card = index < rows->count() ? dynamic_cast<Equip*>(rows->objectAtIndex(index)) : nullptr;
    if (card && card->getOpen() == 1) openCardDetail(cardKind, card->getIco(), 0);
}

engine::Size GXAtlasLayer::tableCellSizeForIndex(engine::TableView* table, unsigned) {
    return {table->getViewSize().width, kRowHeight};
}

unsigned GXAtlasLayer::numberOfCellsInTableView(engine::TableView*) {
    engine::Array* rows = getDatas();
    if (!rows) return 0;
    const size_t perRow = GXCardListItemCell::kCardsPerRow;
    // Rounds up so that a part-filled row counts: 11 cards give (11 + 4) / 5 = 3 rows.
    return static_cast<unsigned>((rows->count() + perRow - 1) / perRow);
}

engine::TableViewCell* GXAtlasLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    auto* cell = dynamic_cast<GXCardListItemCell*>(table->dequeueCell());
    if (!cell) {
        cell = GXCardListItemCell::create();
        cell->setContentSize(tableCellSizeForIndex(table, idx));
        cell->setDelegate(this);
    }
    // Runs for reused cells as well, since they still hold another row's cards; size and delegate
    // were set when the cell was made.
    cell->setMemberList(getDatas(), cardKind, size_t(idx) * GXCardListItemCell::kCardsPerRow);
    return cell;
}
