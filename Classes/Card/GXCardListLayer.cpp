/*
 * Runs the card chooser as a request and answer loop. The card type set by createWith picks the
 * request path, the title, the button picture and the empty-list text, while the request tag tells
 * the answers apart: "0" carries a list, "1" confirms a choice. A list answer replaces the shared
 * card array, which the table callbacks and the button handler then both index by row. A confirmed
 * choice pops the screen, and the tutorial is told of both kinds of answer.
 */
#include "Card/GXCardListLayer.h"

#include "Card/GXCardCell.h"
#include "Card/GXCardHub.h"
#include "Card/GXCardLayer.h"
#include "Framework/GXSounds.h"
#include "Framework/GXTableView.h"
#include "Guide/GXGuideHub.h"
#include "Model/Card.h"
#include "Model/Equip.h"
#include "Model/ModelDataTool.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/network/HttpResponse.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/NotificationCenter.h"

namespace {

// Armour and stones are tested by name; any other type falls through to the hero path, as it does
// in choicePath and titleFor.
const char* listPath(int equipType) {
    if (equipType == GXEquipTypeArmour) return "card/choose_equip_1";
    if (equipType == GXEquipTypeStone) return "card/choose_equip_2";
    return "card/choose_role";
}

const char* choicePath(int equipType) {
    if (equipType == GXEquipTypeArmour) return "card/active_equip_1";
    if (equipType == GXEquipTypeStone) return "card/active_equip_2";
    return "card/active_role";
}

}  // namespace

const char* GXCardListLayer::titleFor(int equipType) {
    if (equipType == GXEquipTypeArmour) return "选择装备 - 圣衣";
    if (equipType == GXEquipTypeStone) return "选择装备 - 强化石";
    return "选择上阵 - 辉铠使";
}

// Type and position are stored only once create() has returned, so nothing that runs inside it,
// such as init, may rely on them: it would see the defaults 1 and 0.
GXCardListLayer* GXCardListLayer::createWith(int equipType, int position) {
    GXCardListLayer* layer = create();
    if (!layer) return nullptr;
    layer->equipType = equipType;
    layer->positionIndex = position;
    layer->getTitleLabel()->setString(titleFor(equipType));
    return layer;
}

bool GXCardListLayer::init() {
    if (!GXFightSecLevelLayer::init()) return false;
    auto& centre = engine::NotificationCenter::shared();
    // No stage part stands behind the chooser: the end of a fight's dialogue is not its business.
    centre.removeObserver(this, kTalkAllFinish);
    // Both notifications ask the server again instead of patching the array, so the old rows stay
    // on screen until the answer tagged "0" arrives.
    centre.addObserver(this, GXCardLayer::kTeamsNotification, [this](engine::Ref*) { updateLisetData(); });
    centre.addObserver(this, GXCardLayer::kEquipNotification, [this](engine::Ref*) { updateLisetData(); });
    return true;
}

void GXCardListLayer::layoutSubLayers() {
    GXFightSecLevelLayer::layoutSubLayers();
    // The title gets a line of its own under the tab, and the list starts below it.
    const float w = getContentSize().width, h = getContentSize().height;
    const float m = segmentMenu ? segmentMenu->getContentSize().height : 0;
    getTitleLabel()->setPosition(40, h - m - 20);
    if (tipLabel) tipLabel->setPosition(w / 2, h - m - 80 - kTitleLineHeight);
    // The table hangs from its top-left corner. With h = 900 and m = 80 its top is at 772 and its
    // height 738, so it ends at 34. That lower edge stays at 34 for every size, because h, m and
    // the title line cancel out; change the height and the position together.
    initTableViewWith({w, h - m - 32 - kTitleLineHeight});
    tableView->ignoreAnchorPointForPosition(false);
    tableView->setAnchorPoint({0, 1});
    tableView->setPosition(0, h - m + 2 - kTitleLineHeight);
    tableView->setVerticalFillOrder(engine::VerticalFillOrder::TopDown);
    tableView->reloadData();
}

void GXCardListLayer::layerDidAppear() {
    // Redraws from the cards already held; no request is sent here.
    if (tableView) tableView->reloadData();
}

void GXCardListLayer::updateLisetData() {
    const std::string params = equipType == GXEquipTypeHero ? "position=" + std::to_string(positionIndex) : "";
    postURLWithTag(listPath(equipType), params, "0");
}

unsigned GXCardListLayer::numberOfCellsInTableView(engine::TableView*) {
    return dataArray_ ? unsigned(dataArray_->count()) : 0;
}

engine::Size GXCardListLayer::tableCellSizeForIndex(engine::TableView*, unsigned) {
    return {getContentSize().width, GXCardLayer::kBagRowPitch};
}

engine::TableViewCell* GXCardListLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    // Only a new cell gets its size, sublayers and delegate. Card and button are set on every
    // pass, because a reused cell still carries those of its former row.
    auto* cell = dynamic_cast<GXCardCell*>(table->dequeueCell());
    if (!cell) {
        cell = GXCardCell::create();
        cell->setContentSize({getContentSize().width, GXCardLayer::kBagRowHeight});
        cell->initSubLayer();
        cell->setCellDelegate(this);
    }
    auto* card = dataArray_ ? dynamic_cast<Card*>(dataArray_->objectAtIndex(idx)) : nullptr;
    cell->setCardContent(card, equipType);
    const char* button = equipType == GXEquipTypeHero ? "cardImage/button_battle.png" : "cardImage/button_equip.png";
    cell->setQhBtWithSprite(card ? engine::Sprite::create(button) : nullptr, nullptr);
    return cell;
}

void GXCardListLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) {
    GXSounds::playClick();
    const int row = cell ? cell->getIdx() : -1;
    // A missing cell gives row -1, which must be rejected before the cast to size_t would turn it
    // into a huge index.
    auto* card = dataArray_ && row >= 0 ? dynamic_cast<Card*>(dataArray_->objectAtIndex(size_t(row))) : nullptr;
    if (!card) return;
    if (tag == GXCardCell::kFaceTag) {
        GXCardHub::current().goCardDetailWithData(1, equipType, card->getBid(), "bid", row);
    } else if (tag == GXCardCell::kFirstButtonTag) {
        // The third position has positionIndex 2: its hero list was requested with position=2, but
        // the choice is sent with position=3.
        postURLWithTag(choicePath(equipType),
                       "position=" + std::to_string(positionIndex + 1) + "&bid=" + std::to_string(card->getBid()),
                       "1");
    }
}

void GXCardListLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    // A null answer changes nothing: the previous rows stay and the tutorial is not told. Without
    // a response the tag is empty and matches neither branch below.
    if (value.isNull()) return;
    const std::string tag = response ? response->getRequestTag() : std::string();
    if (tag == "0") {
        dataArray_ = ModelDataTool::initCardsArrayWithJsonBoxVAlue(value["card_list"]);
        if (tipLabel) {
            // Hidden first, so a text left from an earlier empty answer disappears once cards
            // arrive. An empty hero list shows no text.
            tipLabel->setVisible(false);
            if (dataArray_->count() == 0 && equipType != GXEquipTypeHero) {
                tipLabel->setString(equipType == GXEquipTypeArmour ? GXCardLayer::kEmptyArmourText
                                                                   : GXCardLayer::kEmptyStoneText);
                tipLabel->setColor(engine::Color3B::white());
                tipLabel->setVisible(true);
            }
        }
        // Reloaded before the tutorial hears of the answer, because guideAction picks its cell
        // from row 0 of this table.
        if (tableView) tableView->reloadData();
        GXGuideHub::current().answerOnChannel(GXGuideHub::kChooser);
    } else if (tag == "1") {
        // Held until the pop is done: the stack may hold the last reference.
        engine::RefPtr<GXCardListLayer> keep = this;
        GXCardHub& hub = GXCardHub::current();
        // Set before the pop, so that the request for a new layout is already in place when the
        // card screen returns.
        hub.setNeedLayout(true);
        hub.popLayer();
        // After the pop, so that the card screen has registered again for the next step (the
        // list asked again for the new line-up then finds the guide waiting on nothing).
        GXGuideHub::current().answerOnChannel(GXGuideHub::kChooser);
    }
}

void GXCardListLayer::processNetStateWith(JsonValue value) {
    // Names GXBaseLayer directly, so any handling in GXFightSecLevelLayer is bypassed.
    GXBaseLayer::processNetStateWith(value);
    GXGuideHub::current().refusalOnChannel(GXGuideHub::kChooser);
}

void GXCardListLayer::guideAction(int step) {
    engine::log("guideAction=%d", step);
    if (step != 12 && step != 28) return;
    // With no rows yet there is nothing to press, and the step ends without a wait or a request.
    auto* cell = tableView && numberOfCellsInTableView(tableView) > 0
                     ? dynamic_cast<GXBaseTableViewCell*>(tableView->cellAtIndex(0))
                     : nullptr;
    if (!cell) return;
    // The wait is registered before the request goes out, so that its answer finds the tutorial
    // waiting on this channel. The press then takes the same path as a real tap, click sound
    // included.
    GXGuideHub::current().guideWatingIndex(GXGuideHub::kChooser);
    selectedsubLayerWithCell(cell, GXCardCell::kFirstButtonTag);
}

void GXCardListLayer::alertLayerClickedButtonAtIndex(engine::Node* alert, int index) {
    GXBaseLayer::alertLayerClickedButtonAtIndex(alert, index);
}
