/*
 * Shows a list of awards as rows of a float. The list comes from the caller, or from a posted
 * request whose answer reaches netJsonDataProcess. Both ways store it in datas and then reload the
 * table, so the row count, the heights and the cells are read from one array.
 */
#include "Shop/GXPayFloatLayer.h"

#include <algorithm>

#include "Card/GXCardBt.h"
#include "Framework/GXTableView.h"
#include "Model/Award.h"
#include "Model/ModelDataTool.h"
#include "Reward/GXRewardCell.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"

namespace {

// A missing list, an entry that is no Award and an award without a title all give an empty string,
// so the height and the label need no checks of their own.
std::string titleOf(engine::Array* rewards, unsigned idx) {
    auto* award = rewards ? dynamic_cast<Award*>(rewards->objectAtIndex(idx)) : nullptr;
    return award && award->getTitle() ? award->getTitle()->getString() : std::string();
}

}  // namespace

void GXPayFloatLayer::initDataWithArray(engine::Array* rewards) {
    getTitleLabel()->setString("充值奖励");
    if (rewards) {
        datas = rewards;
        tableView->reloadData();
        return;
    }
    postURL("award/pay_award_list", "");
}

void GXPayFloatLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse*) {
    // An answer without the key leaves the current rows as they are.
    if (!value.has("award_list")) return;
    datas = ModelDataTool::initAwardsArrayWithJsonBoxValue(value["award_list"]);
    tableView->reloadData();
}

unsigned GXPayFloatLayer::numberOfCellsInTableView(engine::TableView*) {
    return datas ? static_cast<unsigned>(datas->count()) : 0;
}

engine::Size GXPayFloatLayer::tableCellSizeForIndex(engine::TableView* table, unsigned idx) {
    const float title = GXRewardCell::getHeightWithContent(titleOf(datas.get(), idx), kTitleWidth, 24);
    // The title may stretch the row but not shrink it: a text 150 high gives 150, one 90 high
    // gives 130.
    return {table->getViewSize().width, std::max(kMinRowHeight, title)};
}

engine::TableViewCell* GXPayFloatLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    // Rows differ in height, so each is built for its own size.
    GXRewardCell* cell = GXRewardCell::create();
    cell->setContentSize(tableCellSizeForIndex(table, idx));
    cell->initSubLayer();
    auto* award = dynamic_cast<Award*>(datas->objectAtIndex(idx));
    cell->setUserObject(award);
    // The rewards are collected on the awards screen: here they are only shown.
    if (cell->getButtonMenu()) cell->getButtonMenu()->setVisible(false);
    cell->getStateLabel()->setVisible(false);
    cell->getTitleLabel()->setString(titleOf(datas.get(), idx));
    cell->getTitleLabel()->setColor({0, 0, 0});
    if (award)
        cell->rightSpriteWithGXCardBt(
            GXCardBt::createCardBtWithType(award->getType(), award->getSort(), award->getIco(), 0, 0, 0, false), false);
    return cell;
}
