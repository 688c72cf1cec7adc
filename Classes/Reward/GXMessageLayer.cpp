/*
 * Shows the Award objects held in Datas_ as table rows and collects their attachments. A tap
 * arrives in selectedsubLayerWithCell, which sends the request under the award's MID; the answer
 * reaches netJsonDataProcess, which swaps the row array and then has the table redraw. The table
 * calls back for count, size and cell, and these callbacks read Datas_, so setDatas must run
 * before updateCellAtIndex or reloadData.
 */
#include "Reward/GXMessageLayer.h"

#include "Card/GXCardBt.h"
#include "Fight/GXGetCardLayer.h"
#include "Framework/GXTableView.h"
#include "Model/Award.h"
#include "Model/ModelDataTool.h"
#include "Reward/GXMessageCell.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"

namespace {

std::string text(const engine::String* value) { return value ? value->getString() : std::string(); }

}  // namespace

void GXMessageLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) {
    engine::log("%d", tag);
    GXTableCellDelegate::selectedsubLayerWithCell(cell, tag);
    auto* message = cell ? cell->getUserObjectAs<Award>() : nullptr;
    // Other tags stop here once the base class has seen them. The award comes from the cell's user
    // object, so tableCellAtIndex must have set it.
    if (tag != GXMessageCell::kCollectTag || !message) return;
    postURLForTarget("award/get_award_message", "mid=" + std::to_string(message->getMID()), message->getMID());
}

void GXMessageLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse*) {
    if (value.isNull()) return;
    if (engine::Array* rows = ModelDataTool::initAwardsArrayWithJsonBoxValue(value["message_list"])) {
        // Counted before setDatas, because the count is read from Datas_; taken afterwards, the
        // new list would be compared with itself.
        const size_t shownBefore = numberOfCellsInTableView(tableView);
        setDatas(rows);
        const std::optional<int> mid = answerTarget();
        const size_t row = mid ? GXRequestTargets::indexOfId(rows, *mid, &Award::getMID) : engine::Array::npos;
        // With 5 rows before and 5 after, just the target row is redrawn; 5 before and 4 after
        // reloads the table. npos stands both for an answer without a target and for an id the new
        // rows lack.
        if (row != engine::Array::npos && rows->count() == shownBefore) {
            tableView->updateCellAtIndex(static_cast<unsigned>(row));
        } else {
            // A first list, or one that changed length (a new mail, a collected one dropped).
            const engine::Point offset = tableView->getContentOffset();
            tableView->reloadData();
            if (mid) tableView->setContentOffset(offset);
        }
    }
    GXGetCardLayer::presentAwardCards(false);
}

engine::Size GXMessageLayer::tableCellSizeForIndex(engine::TableView*, unsigned idx) {
    const float w = getContentSize().width;
    auto* message = getDatas() && idx < getDatas()->count() ? dynamic_cast<Award*>(getDatas()->objectAtIndex(idx)) : nullptr;
    return {w, GXMessageCell::getHeightWithContent(message ? text(message->getTitle()) : "", w * 0.5f)};
}

unsigned GXMessageLayer::numberOfCellsInTableView(engine::TableView*) {
    return getDatas() ? static_cast<unsigned>(getDatas()->count()) : 0;
}

engine::TableViewCell* GXMessageLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    auto* cell = dynamic_cast<GXMessageCell*>(table->dequeueCell());
    // A dequeued cell is kept only if it last showed this same row at this same size. initSubLayer
    // runs after the size is set, so another height needs a newly built cell.
    if (!cell || cell->rowIndex != int(idx) || cell->getContentSize() != tableCellSizeForIndex(table, idx)) {
        cell = GXMessageCell::create();
        cell->setContentSize(tableCellSizeForIndex(table, idx));
        cell->initSubLayer();
        cell->setDelegate(this);
    }
    auto* message = dynamic_cast<Award*>(getDatas()->objectAtIndex(idx));
    if (!message) return cell;
    cell->setUserObject(message);
    cell->getTitleLabel()->setString(text(message->getTitle()));
    cell->getTimeLabel()->setString(text(message->getTime()));
    cell->rightSpriteWithGXCardBt(GXCardBt::createCardBtWithType(message->getType(), message->getSort(), message->getIco(),
                                                                 message->getLevel(), message->getStar(), message->getVIP(),
                                                                 false),
                                  true);
    cell->setRightNodeState(message->getStatus());
    cell->rowIndex = int(idx);
    return cell;
}
