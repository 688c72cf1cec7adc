/*
 * Runs the list and the requests of the card upgrade screen. Every row is drawn from one shared
 * state: the shown card, two enable flags and one chosen material per action. A button in a row
 * comes back through selectedsubLayerWithCell and becomes a tagged request, and netJsonDataProcess
 * uses the tag to tell a material list, which opens the pop-up, from an answer that updates the
 * card. The pop-up reports its choice through floatTableLayerAction, which must happen before the
 * action button can send anything. The state is changed before the table is redrawn, because the
 * table's callbacks read it.
 */
#include "Growth/GXEvolveLayer.h"

#include "Card/GXCardHub.h"
#include "Card/GXCardLayer.h"
#include "Framework/GXAlertLayer.h"
#include "Framework/GXSounds.h"
#include "Framework/GXTableView.h"
#include "Growth/GXEvolveCells.h"
#include "Growth/GXEvolvePopLayer.h"
#include "Growth/GXGrowthTitle.h"
#include "Model/Equip.h"
#include "Model/ModelDataTool.h"
#include "engine/network/HttpResponse.h"
#include "engine/support/NotificationCenter.h"

namespace {

constexpr int kPopUpZ = 50;  // over the hub, under the alerts

}  // namespace

// The pop-up lives under the alert host, so removing this screen does not remove it. Its raw
// delegate pointer is cleared first, so that it cannot call back into a destroyed screen.
GXEvolveLayer::~GXEvolveLayer() {
    if (!popUp_) return;
    popUp_->setDelegate(nullptr);
    popUp_->removeFromParent();
}

void GXEvolveLayer::initSubLayer() {
    const engine::Size size = getContentSize();
    const float plateHeight = gxgrowth::addTitle(this, "进阶", &GXEvolveLayer::backButtonClick).plateHeight;
    // A list from an earlier call is removed, since the member can track only one.
    if (tableView) tableView->removeFromParent();
    // Leaves 5 points above and below the list: with a screen 800 high and a plate of 60, the list
    // is 730 high, its top is at 735 and its bottom at 5. Without the plate's picture plateHeight
    // is 0 and the list moves up.
    tableView = GXTableView::create(this, {size.width - 20, size.height - plateHeight - 10});
    tableView->setDelegate(this);
    tableView->setTouchPriority(0);
    tableView->setVerticalFillOrder(engine::VerticalFillOrder::TopDown);
    // The position below is meant for the top-left corner, so the anchor has to count.
    tableView->ignoreAnchorPointForPosition(false);
    tableView->setAnchorPoint({0, 1});
    tableView->setPosition(10, size.height - plateHeight - 5);
    addChild(tableView, 1);
    tableView->reloadData();
}

// The skill row has the highest index, so a count of 2 drops just that row and leaves the summary
// and evolution at 0 and 1.
unsigned GXEvolveLayer::numberOfCellsInTableView(engine::TableView*) {
    if (!updateCard_) return 0;
    return updateCard_->getType() == GXEquipTypeArmour ? 2 : 3;
}

// The height follows the enable flag of the row's own action, so a changed flag makes the current
// layout stale until the table is reloaded.
engine::Size GXEvolveLayer::tableCellSizeForIndex(engine::TableView* table, unsigned idx) {
    const float width = table ? table->getViewSize().width : getContentSize().width;
    if (idx == kSummaryRow) return {width, GXEvolveEquipCell::kRowHeight};
    const bool open = idx == kEvolveRow ? evolveEnable_ != 0 : actskillUpgradeEnable_ != 0;
    return {width, open ? GXEvolveSkillCell::kOpenHeight : GXEvolveSkillCell::kClosedHeight};
}

engine::TableViewCell* GXEvolveLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    const engine::Size size = tableCellSizeForIndex(table, idx);
    // The table hands back a cell without regard to its class, so the casts below decide whether
    // it fits this row. A summary cell offered to a skill row is passed over and a new one is
    // built.
    engine::TableViewCell* reused = table->dequeueCell();
    if (idx == kSummaryRow) {
        auto* cell = dynamic_cast<GXEvolveEquipCell*>(reused);
        if (!cell) {
            cell = GXEvolveEquipCell::create();
            cell->setContentSize(size);
            cell->initSubLayer();
        }
        cell->updateData(updateCard_.get());
        return cell;
    }
    // A row is built for its height: one of another height is not reused.
    auto* cell = dynamic_cast<GXEvolveSkillCell*>(reused);
    if (!cell || cell->getContentSize() != size) {
        cell = GXEvolveSkillCell::create();
        // Size and delegate are set before initSubLayer, which builds the row for that size.
        cell->setContentSize(size);
        cell->setCellDelegate(this);
        cell->initSubLayer();
    }
    const bool skillRow = idx == kSkillRow;
    cell->showRow(updateCard_.get(), skillRow ? actskillUpgradeEnable_ != 0 : evolveEnable_ != 0, skillRow,
                     skillRow ? selectedCard1_.get() : selectedCard_.get());
    return cell;
}

// Touches on the summary row match neither test and are ignored.
void GXEvolveLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) {
    if (!cell) return;
    if (cell->getIdx() == kEvolveRow) evolveButtonClick(tag);
    if (cell->getIdx() == kSkillRow) evolveSkillButtonClick(tag);
}

// Shared by both actions, which differ in material, path and tag. A card of type 0 sends nothing
// and shows nothing; a missing material, or one with bid 0, shows the alert. Card type 1 with bid
// 12 and material bid 57 gives "type=1&bid=12&stuff_bid=57".
void GXEvolveLayer::act(Card* material, const char* path, const char* tag) {
    Card* card = updateCard_.get();
    if (!card || card->getType() == 0) return;
    if (!material || material->getBid() == 0) {
        GXAlertLayer::showInLayer(alertHost(), kNoMaterialText);
        return;
    }
    postURLWithTag(path,
                   "type=" + std::to_string(card->getType()) + "&bid=" + std::to_string(card->getBid()) +
                       "&stuff_bid=" + std::to_string(material->getBid()),
                   tag);
}

// The slot request names only the card, as no material is known yet; the action goes through act,
// which checks the material. Other tags just play the click.
void GXEvolveLayer::evolveButtonClick(int tag) {
    GXSounds::playClick();
    Card* card = updateCard_.get();
    if (!card) return;
    if (tag == GXEvolveSkillCell::kSlotTag)
        postURLWithTag("card/evolve_choose_stuff",
                       "type=" + std::to_string(card->getType()) + "&bid=" + std::to_string(card->getBid()),
                       "3");
    else if (tag == GXEvolveSkillCell::kActionTag)
        act(selectedCard_.get(), "card/card_evolve_do", "1");
}

// Mirrors evolveButtonClick with the skill's own material and tags, so that the answers can be
// told apart.
void GXEvolveLayer::evolveSkillButtonClick(int tag) {
    GXSounds::playClick();
    Card* card = updateCard_.get();
    if (!card) return;
    if (tag == GXEvolveSkillCell::kSlotTag)
        postURLWithTag("card/actskill_upgrade_choose_stuff",
                       "type=" + std::to_string(card->getType()) + "&bid=" + std::to_string(card->getBid()),
                       "4");
    else if (tag == GXEvolveSkillCell::kActionTag)
        act(selectedCard1_.get(), "card/actskill_upgrade_do", "5");
}

// An object that is not a Card clears the choice. The row is redrawn only if it exists: for armour
// the count is 2, so skill row 2 is skipped.
void GXEvolveLayer::floatTableLayerAction(engine::Ref* object, int, bool skillMode) {
    auto* material = dynamic_cast<Card*>(object);
    if (skillMode)
        selectedCard1_ = material;
    else
        selectedCard_ = material;
    const unsigned row = skillMode ? kSkillRow : kEvolveRow;
    if (tableView && row < numberOfCellsInTableView(tableView)) tableView->updateCellAtIndex(row);
}

// Keeps the present layout, so it suits changes that leave the row heights alone.
void GXEvolveLayer::redrawRows() {
    if (!tableView) return;
    for (unsigned row = 0; row < numberOfCellsInTableView(tableView); ++row)
        tableView->updateCellAtIndex(row);
}

void GXEvolveLayer::backButtonClick(engine::Ref*, engine::ControlEvent) {
    GXSounds::playClick();
    GXCardHub::current().popLayer();
}

void GXEvolveLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    if (value.isNull()) return;
    // Without a response the tag is empty, and the answer is handled as a plain refresh.
    const std::string tag = response ? response->getRequestTag() : std::string();
    const bool ok = value["ok"].isInteger() && value["ok"].getInt() == 1;
    if ((tag == "3" || tag == "4") && ok) {
        Card* card = updateCard_.get();
        const bool skill = tag == "4";
        GXEvolvePopLayer* pop =
            GXEvolvePopLayer::createWith(card ? card->getType() : GXEquipTypeHero,
                                         skill ? "选择升级材料卡牌" : "选择进阶材料卡牌", skill, this);
        // The pop-up is filled before it is shown, and the previous one is taken down before its
        // reference is replaced, so two choosers do not overlap.
        pop->netJsonDataProcess(value, response);
        if (popUp_) popUp_->removeFromParent();
        popUp_ = pop;
        alertHost()->addChild(pop, kPopUpZ);
        return;
    }
    // A refused material list leaves the card, the flags and the selections as they were.
    if (tag == "3" || tag == "4") return;
    // Kept from before the update, to find out below whether a row has opened or closed.
    const int oldEvolve = evolveEnable_, oldSkill = actskillUpgradeEnable_;
    const JsonValue info = value["card_info"];
    // A field absent from the answer keeps its old value, and so does the card when there is no
    // card_info.
    if (!info["evolve_enable"].isNull()) evolveEnable_ = info["evolve_enable"].getInt();
    if (!info["actskill_upgrade_enable"].isNull())
        actskillUpgradeEnable_ = info["actskill_upgrade_enable"].getInt();
    if (!info.isNull()) updateCard_ = ModelDataTool::initCardWithJsonBoxValue(info);
    if (!ok || !tableView) {
        // Even a refused answer may have brought a new card or new flags, so the rows are laid out
        // again; the selections stay and no notification is posted.
        if (tableView) tableView->reloadData();
        return;
    }
    if (tag == "1" || tag == "5") {
        // The material is gone: neither selection may still name it.
        Card* consumed = tag == "1" ? selectedCard_.get() : selectedCard1_.get();
        // The bid is copied before anything is cleared, since clearing a selection may release the
        // card it came from. If both slots hold bid 57 and evolution consumes it, both are
        // emptied; with 57 and 60, the skill's 60 stays.
        const int bid = consumed ? consumed->getBid() : 0;
        if (selectedCard_ && selectedCard_->getBid() == bid) selectedCard_ = nullptr;
        if (selectedCard1_ && selectedCard1_->getBid() == bid) selectedCard1_ = nullptr;
        // A row that opened or closed changes its height: only a reload lays it out again.
        if (oldEvolve != evolveEnable_ || oldSkill != actskillUpgradeEnable_)
            tableView->reloadData();
        else
            redrawRows();
    } else {
        tableView->reloadData();
    }
    // Comes last, so listeners get the new card after this screen has settled its own state.
    if (!info.isNull())
        engine::NotificationCenter::shared().postNotification(GXCardLayer::kEquipNotification,
                                                              updateCard_.get());
}
