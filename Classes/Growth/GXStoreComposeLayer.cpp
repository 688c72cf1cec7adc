/*
 * Shows groups of stones and turns touches on them into a detail view or a combine request. An
 * answer's "combin_list" becomes listArray_, an array of dictionaries whose "info" is the row's
 * text and whose "list" holds its stones; both the drawing and the touch handling read it. A touch
 * records the scroll position before it acts, and netJsonDataProcess restores that position once
 * the table has been reloaded.
 */
#include "Growth/GXStoreComposeLayer.h"

#include "Card/GXCardHub.h"
#include "Card/GXCardLayer.h"
#include "Framework/GXSounds.h"
#include "Framework/GXTableView.h"
#include "Growth/GXComposeStoneCell.h"
#include "Model/Equip.h"
#include "Model/ModelDataTool.h"
#include "engine/base/Dictionary.h"
#include "engine/label/Label.h"
#include "engine/network/HttpResponse.h"
#include "engine/support/NotificationCenter.h"

namespace {

// The strip between the title plate and the list, where the note stands.
constexpr float kNoteHeight = 40;

}  // namespace

// With a screen of 640 by 800 and a plate of 60, the note's top is at 732 and the table is asked
// for with 620 by 694 at (20, 700).
void GXStoreComposeLayer::initSubLayer() {
    const engine::Size size = getContentSize();
    const float plateHeight = addTitle("合成强化石");
    auto* note = engine::Label::create(kNote, "Helvetica-Bold", 22);
    note->setColor(engine::Color3B::white());
    note->setHorizontalAlignment(engine::TextHAlignment::Right);
    note->setAnchorPoint({1, 1});
    note->setPosition(size.width - 10, size.height - plateHeight - 8);
    addChild(note, 1);
    const float top = size.height - plateHeight - kNoteHeight;
    makeTable({size.width - 20, top - 6}, {20, top});
}

// Gives nullptr for a missing list, a row past its end, an entry that is not a dictionary or one
// without a "list" array, so callers need just one check.
engine::Array* GXStoreComposeLayer::stonesOfRow(size_t row) const {
    auto* group = listArray_ && row < listArray_->count()
                      ? dynamic_cast<engine::Dictionary*>(listArray_->objectAtIndex(row))
                      : nullptr;
    return group ? dynamic_cast<engine::Array*>(group->objectForKey("list")) : nullptr;
}

unsigned GXStoreComposeLayer::numberOfCellsInTableView(engine::TableView*) {
    return listArray_ ? unsigned(listArray_->count()) : 0;
}

// The view is already 20 narrower than the screen and the row takes off another 20: 640 gives a
// view of 620 and rows of 600, the width tableCellAtIndex gives its cells.
engine::Size GXStoreComposeLayer::cellSizeForTable(engine::TableView* table) {
    return {(table ? table->getViewSize().width : getContentSize().width) - 20,
            GXComposeStoneCell::kRowHeight};
}

engine::TableViewCell* GXStoreComposeLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    auto* cell = dynamic_cast<GXComposeStoneCell*>(table->dequeueCell());
    if (!cell) {
        cell = GXComposeStoneCell::create();
        cell->setContentSize({getContentSize().width - 40, GXComposeStoneCell::kRowHeight});
        cell->setCellDelegate(this);
        cell->initSubLayer();
    }
    // Relies on the table asking only for rows below numberOfCellsInTableView, which is 0 while
    // there is no list. A group without "info" gets an empty text.
    auto* group = dynamic_cast<engine::Dictionary*>(listArray_->objectAtIndex(idx));
    auto* info = group ? dynamic_cast<engine::String*>(group->objectForKey("info")) : nullptr;
    cell->setStones(info ? info->getString() : std::string(), stonesOfRow(idx));
    return cell;
}

void GXStoreComposeLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) {
    // While a request is out the list may be about to change, so a touch is dropped before its row
    // is looked up.
    if (isRequestPending() || !cell || cell->getIdx() < 0) return;
    GXSounds::playClick();
    engine::Array* stones = stonesOfRow(size_t(cell->getIdx()));
    // The tens give the stone and the last digit the action: 32 is stone 3 with action 2, combine,
    // and 21 is stone 2 with action 1, detail. An index past the row's end finds no stone and ends
    // here.
    const size_t index = size_t(tag / 10);
    auto* stone =
        stones && index < stones->count() ? dynamic_cast<Equip*>(stones->objectAtIndex(index)) : nullptr;
    if (!stone) return;
    if (tableView) {
        // Taken before the request goes out, as the reload after the answer lays the list out
        // afresh.
        rememberedOffset_ = tableView->getContentOffset();
        offsetRemembered_ = true;
    }
    if (tag % 10 == 1) {
        GXCardHub::current().goCardDetailWithData(4, GXEquipTypeStone, stone->getIco(), "cid",
                                                  cell->getIdx());
    } else if (tag % 10 == 2) {
        postURLWithTag("card/combin_equip_2", "cid=" + std::to_string(stone->getIco()), "1");
    }
}

void GXStoreComposeLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    if (value.isNull()) return;
    const std::string tag =
        response ? response->getRequestTag() : std::string();
    // An answer without the list keeps the rows already shown.
    if (!value["combin_list"].isNull())
        listArray_ = ModelDataTool::initComposeStoneArrayWithJsonBoxValue(value["combin_list"]);
    if (tableView) {
        tableView->reloadData();
        // Must follow the reload, so that the offset applies to the new layout. Before the first
        // touch on a stone there is none to restore.
        if (offsetRemembered_) tableView->setContentOffset(rememberedOffset_);
    }
    // Only a combine changes what is held; the opening list, with tag "0", posts nothing.
    if (tag == "1") engine::NotificationCenter::shared().postNotification(GXCardLayer::kEquipNotification);
}
