/*
 * Fills an award float with sign-in or level-up rows and sends their collects. The request tag
 * links both halves: "1" asks for a list, "0" collects a sign-in award and "2" a level-up award,
 * and netJsonDataProcess picks its branch by that tag, not by mode. The award id given to
 * postURLForTarget comes back through answerTarget, which finds the row to change.
 */
#include "Reward/GXSignInLayer.h"

#include "Card/GXCardBt.h"
#include "Fight/GXGetCardLayer.h"
#include "Framework/GXTableView.h"
#include "Model/Award.h"
#include "Model/ModelDataTool.h"
#include "Reward/GXRewardCell.h"
#include "engine/label/Label.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace {

constexpr int kLevelUpAwardList = 2;  // the "type" of "award/get_award" for level-up awards


}  // namespace

bool GXSignInLayer::init() {
    if (!GXFloatAwardLayer::init()) return false;
    mode = kSignIn;
    return true;
}

void GXSignInLayer::initDataWithArray(engine::Array* awards) {
    setDatas(awards);
    if (awards && awards->count() > 0) tableView->reloadData();
}

void GXSignInLayer::postURL(const std::string& path, const std::string& params) {
    // Set before the send, so that an answer arriving during the call could not have its reset
    // undone.
    requestPending = true;
    if (!postURLWithTag(path, params, "1")) requestPending = false;
}

unsigned GXSignInLayer::numberOfCellsInTableView(engine::TableView*) {
    return getDatas() ? static_cast<unsigned>(getDatas()->count()) : 0;
}

engine::TableViewCell* GXSignInLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    auto* cell = dynamic_cast<GXRewardCell*>(table->dequeueCell());
    // Any recycled cell will do, because all rows are 128 high; index, award, title and card are
    // set anew below.
    if (!cell) {
        cell = GXRewardCell::create();
        cell->setContentSize({getContentSize().width, kSignInCellHeight});
        cell->initSubLayer();
        cell->setDelegate(this);
    }
    auto* award = dynamic_cast<Award*>(getDatas()->objectAtIndex(idx));
    if (!award) return cell;
    cell->rowIndex = int(idx);
    cell->setUserObject(award);
    cell->getTitleLabel()->setString(award->getTitle() ? award->getTitle()->getString() : "");
    cell->rightSpriteWithGXCardBt(
        GXCardBt::createCardBtWithType(award->getType(), award->getSort(), award->getIco(), 0, 0, 0, false), true);
    cell->setRightNodeState(award->getStatus());
    cell->resetPostionForSignIn();
    return cell;
}

void GXSignInLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) {
    GXTableCellDelegate::selectedsubLayerWithCell(cell, tag);
    auto* award = cell ? cell->getUserObjectAs<Award>() : nullptr;
    if (tag != GXRewardCell::kCollectTag || !award) return;
    if (mode == kLevelUp) {
        const std::string params =
            "aid=" + std::to_string(award->getAwardId()) + "&type=" + std::to_string(kLevelUpAwardList);
        postURLForTarget("award/get_award", params, award->getAwardId(), "2");
    } else {
        // The sign-in request carries no award id; it is kept only as the target for finding the
        // row again.
        postURLForTarget("activity/signin", "", award->getAwardId(), "0");
    }
}

// Searched by id at answer time, since a position noted at the tap could be out of date after the
// rows were replaced.
size_t GXSignInLayer::rowOfAward(int awardId) const {
    return GXRequestTargets::indexOfId(getDatas(), awardId, &Award::getAwardId);
}

void GXSignInLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    requestPending = false;
    if (value.isNull()) return;
    const std::string tag = response ? response->getRequestTag() : std::string();
    if (tag == "1") {
        initDataWithArray(ModelDataTool::initAwardsArrayWithJsonBoxValue(value["award_list"]));
        return;
    }
    // A refused collect leaves the rows as they are and presents no cards.
    if (value["ok"].getInt() != kStatusSuccess) return;
    if (tag == "0") {
        const std::optional<int> target = answerTarget();
        const size_t row = target ? rowOfAward(*target) : engine::Array::npos;
        if (row != engine::Array::npos) {
            // The sign-in branch reads no list from the answer, so the row's status is changed
            // here and the reload draws it.
            static_cast<Award*>(getDatas()->objectAtIndex(row))->setStatus(2);
            tableView->reloadData();
        }
    } else if (tag == "2") {
        showCollected(value);
    }
    // Sign-in awards may be cards as well as items.
    GXGetCardLayer::presentAwardCards(false);
}

void GXSignInLayer::showCollected(JsonValue value) {
    engine::Array* rows = ModelDataTool::initAwardsArrayWithJsonBoxValue(value["award_list"]);
    if (!rows) {
        tableView->reloadData();
        return;
    }
    // Must be taken before setDatas, because numberOfCellsInTableView counts whatever rows are
    // set.
    const size_t shownBefore = numberOfCellsInTableView(tableView);
    setDatas(rows);
    const std::optional<int> target = answerTarget();
    const size_t row = target ? rowOfAward(*target) : engine::Array::npos;
    // With 5 rows before and after, only the collected cell is redrawn. If 4 come back, or the
    // award is no longer among them, the whole table is reloaded.
    if (rows->count() == shownBefore && row != engine::Array::npos) {
        tableView->updateCellAtIndex(static_cast<unsigned>(row));
        return;
    }
    // The list changed length: the shown rows no longer match it.
    const engine::Point offset = tableView->getContentOffset();
    tableView->reloadData();
    tableView->setContentOffset(offset);
}
