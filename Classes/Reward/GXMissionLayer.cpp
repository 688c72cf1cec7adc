/*
 * Lists missions in a table and keeps it in step with two kinds of answer, told apart by the
 * request tag: "0" brings a whole list and "2" answers a collect. A tap saves the scroll offset
 * and sends the request under the mission's MId. The answer then changes Datas_, reloads the table
 * and lets restoreOffset put the view back, in that order. initLayer has to run before any of
 * this, since it sets up the table the other methods use.
 */
#include "Reward/GXMissionLayer.h"

#include "Card/GXCardBt.h"
#include "Framework/GXTableView.h"
#include "Model/Mission.h"
#include "Model/ModelDataTool.h"
#include "Reward/GXMissionCell.h"
#include "Reward/GXRewardLayer.h"
#include "engine/label/Label.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/support/NotificationCenter.h"

namespace {

constexpr int kItemKind = 4;

std::string text(const engine::String* value) { return value ? value->getString() : std::string(); }

}  // namespace

void GXMissionLayer::initLayer() {
    const engine::Size size = getContentSize();
    // The table is pinned by its top edge 80 below the layer's top and is 96 shorter than the
    // layer, which leaves 16 free at the bottom. For a height of 800 it spans y = 720 down to 16.
    initTableViewWith({size.width, size.height - 96});
    tableView->ignoreAnchorPointForPosition(false);
    tableView->setAnchorPoint({0, 1});
    tableView->setPosition(0, size.height - 80);
    tableView->reloadData();
}

// The tag "0" is what lets netJsonDataProcess recognise the answer as a list.
void GXMissionLayer::postURL(const std::string& path, const std::string& params) { postURLWithTag(path, params, "0"); }

void GXMissionLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) {
    GXTableCellDelegate::selectedsubLayerWithCell(cell, tag);
    restoreFlag = true;
    // A collected row shortens the content by one row height, and the saved offset allows for that
    // in advance: a y of -1200 is stored as -960.
    savedOffset = tableView->getContentOffset() + engine::Point(0, kRowHeight);
    if (tag != GXMissionCell::kCollectTag || !cell || !getDatas()) return;
    // The index comes from the cell, so it is checked against the current list before use.
    const auto row = static_cast<size_t>(cell->getIdx());
    auto* mission = row < getDatas()->count() ? dynamic_cast<Mission*>(getDatas()->objectAtIndex(row)) : nullptr;
    if (!mission) return;
    postURLForTarget("mission/get_award",
                     "mid=" + std::to_string(mission->getMId()) + "&mtype=" + std::to_string(mission->getMType()),
                     mission->getMId(), "2");
}

void GXMissionLayer::restoreOffset() {
    if (!restoreFlag) return;
    // The saved offset serves one reload; clearing the flag keeps later list answers from jumping
    // back to an old position.
    restoreFlag = false;
    tableView->setContentOffset(savedOffset);
}

void GXMissionLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    // Sent ahead of the null check and before Datas_ changes, so observers hear of an empty answer
    // too and can't count on the new rows being in place.
    engine::NotificationCenter::shared().postNotification(GXRewardLayer::kBadgeNotification);
    if (value.isNull()) return;
    // Without a response the tag is empty and matches neither branch below.
    const std::string tag = response ? response->getRequestTag() : std::string();
    if (tag == "2" && value["ok"].getInt() == kStatusSuccess) {
        if (std::optional<int> mid = answerTarget()) {
            const size_t row = GXRequestTargets::indexOfId(getDatas(), *mid, &Mission::getMId);
            // If the mission has already left the list, nothing is removed, but the reload and the
            // offset still follow.
            if (row != engine::Array::npos) getDatas()->removeObjectAtIndex(row);
        }
        tableView->reloadData();
        restoreOffset();
    } else if (tag == "0" && !value["mission_list"].isNull()) {
        setDatas(ModelDataTool::initMissionArrayWithJsonBoxValue(value["mission_list"]));
        tableView->reloadData();
        restoreOffset();
    }
}

engine::Size GXMissionLayer::cellSizeForTable(engine::TableView*) { return {getContentSize().width, kRowHeight}; }

unsigned GXMissionLayer::numberOfCellsInTableView(engine::TableView*) {
    return getDatas() ? static_cast<unsigned>(getDatas()->count()) : 0;
}

engine::TableViewCell* GXMissionLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    auto* cell = dynamic_cast<GXMissionCell*>(table->dequeueCell());
    if (!cell) {
        cell = GXMissionCell::create();
        cell->setContentSize({getContentSize().width, kRowHeight});
        cell->initSubLayer();
        cell->setDelegate(this);
    }
    auto* mission = dynamic_cast<Mission*>(getDatas()->objectAtIndex(idx));
    if (!mission) return cell;
    if (mission->getTitle()) cell->getTitleLabel()->setString(text(mission->getTitle()));
    if (mission->getContent()) cell->getTextLabel()->setString(text(mission->getContent()));
    // An Ico of 0 means no card. Passing nullptr is still necessary, as it removes the card a
    // reused cell had from another mission.
    cell->setFaceWithGXCardBt(mission->getIco() != 0 ? GXCardBt::createCardBtWithType(mission->getType(), mission->getSort(),
                                                                                       mission->getIco(), 0, 0, 0, false)
                                                     : nullptr,
                              false);
    // The target card needs both its type and its picture number; if either is 0, the old target
    // card and its caption are cleared.
    const bool target = mission->getTatgetType() != 0 && mission->getTatgetIco() != 0;
    cell->setFace2WithGXCardBt(target ? GXCardBt::createCardBtWithType(mission->getTatgetType(), mission->getTatgetSort(),
                                                                       mission->getTatgetIco(), 0, 0, 0, false)
                                      : nullptr,
                               false);
    // An AwardValue of 5 is shown as "x5" beside the picture.
    cell->setAwardSprite(GXCardBt::createCardBtWithType(kItemKind, 0, mission->getAwardIco(), 0, 0, 0, false),
                         "x" + std::to_string(mission->getAwardValue()));
    cell->setRightNodeState(mission->getStatus());
    return cell;
}
