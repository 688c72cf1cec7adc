/*
 * Takes the ranking from request to rows: init shows an empty table and posts the request,
 * netJsonDataProcess stores the parsed list and reloads, and the table then pulls count, sizes and
 * cells from that list. The list has to be set before reloadData, as the table methods read it
 * through getRankList.
 */
#include "Arena/GXFloatArenaRankListLayer.h"

#include "Arena/GXAwardArenaListCell.h"
#include "Framework/GXTableView.h"
#include "Model/GXUser.h"
#include "Model/ModelDataTool.h"
#include "Model/User.h"
#include "engine/label/Label.h"

bool GXFloatArenaRankListLayer::init() {
    if (!GXArenaFloatLayer::init()) return false;
    getTitleLabel()->setString(kTitle);
    tableView->reloadData();  // no rows until the answer
    postURL(kPath, "");
    return true;
}

void GXFloatArenaRankListLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse*) {
    // The envelope has already taken the answer's arena record.
    Athletics* arena = GXUser::sharedInstance()->getArenaData();
    getFooterLabel()->setString(arena && arena->getNotice() ? arena->getNotice()->getCString() : "");
    // An answer without a list keeps the rows shown, though the footer has been rewritten.
    if (value.has("rank_list")) {
        setRankList(ModelDataTool::initUsersArrayWithJsonBoxValue(value["rank_list"]));
        tableView->reloadData();
    }
}

engine::Size GXFloatArenaRankListLayer::cellSizeForTable(engine::TableView* table) {
    return {table->getViewSize().width, kListRowHeight};
}

unsigned GXFloatArenaRankListLayer::numberOfCellsInTableView(engine::TableView*) {
    return getRankList() ? static_cast<unsigned>(getRankList()->count()) : 0;
}

engine::TableViewCell* GXFloatArenaRankListLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    auto* cell = dynamic_cast<GXAwardArenaListCell*>(table->dequeueCell());
    if (!cell) {
        cell = GXAwardArenaListCell::create();
        // setUser centres the digits and the face by this size: a height of 128 puts them at 64.
        cell->setContentSize({table->getViewSize().width, kListCellHeight});
        cell->initSubLayer();
    }
    cell->setUser(static_cast<User*>(getRankList()->objectAtIndex(idx)), idx);
    return cell;
}
