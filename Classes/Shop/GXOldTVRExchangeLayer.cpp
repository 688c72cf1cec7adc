/*
 * Lets the player pick old cards as materials and sends them to the server for an exchange. init
 * requests the information text and the number of slots; until that number arrives the table shows
 * only the banner. A slot tap opens the chooser, floatTableLayerAction takes the chosen array and
 * redraws the slot row, and the exchange button sends what selectedArray holds. selectedArray is
 * the shared state: the slot row, the chooser and stuffParams all read it, and a successful
 * exchange replaces it with an empty one.
 */
#include "Shop/GXOldTVRExchangeLayer.h"

#include <algorithm>

#include "Fight/GXGetCardLayer.h"
#include "Framework/GXAlertLayer.h"
#include "Framework/GXLayerDelegate.h"
#include "Framework/GXTableView.h"
#include "Model/Card.h"
#include "Shop/GXOldTVRCell.h"
#include "Shop/GXShopScreenFrame.h"
#include "Shop/GXSelectedExchangeCard.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/Label.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {
constexpr const char* kFont = "Helvetica-Bold";
constexpr float kInfoFont = 22;
}  // namespace

bool GXOldTVRExchangeLayer::init() {
    if (!GXBaseTableLayer::init()) return false;
    // stuffParams calls count() on the array without a null check, so it starts out empty rather
    // than null.
    selectedArray = engine::Array::create();
    postURL("card/exchange_lc", "");
    return true;
}

void GXOldTVRExchangeLayer::layoutSubLayers() {
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height;
    const GXShopScreenFrame frame = GXShopScreenFrame::add(this, "cardImage/card_bg2.png", "兑换前代辉铠使");
    titleLabel = frame.title;
    const float plateHeight = frame.plateHeight;
    GXShopScreenFrame::addBackButton(this, [this] { backClicked(); });
    // The table hangs from the plate's lower edge and is 20 shorter than the space below it, which
    // leaves 20 free at the bottom of the screen.
    initTableViewWith({W, H - plateHeight - 20});
    tableView->setAnchorPoint({0, 1});
    tableView->ignoreAnchorPointForPosition(false);
    tableView->setPosition(0, H - plateHeight);
}

void GXOldTVRExchangeLayer::backClicked() {
    if (!markClosed()) return;
    if (GXLayerDelegate* hub = getLayerDelegate()) hub->backClick(this);
}

// Measures the text with a throwaway label. Font, size and width must match the label made in
// tableCellAtIndex, or the row will not fit its text. The 60 is 40 above the text and 20 below it:
// a text 100 high gives a row of 160.
float GXOldTVRExchangeLayer::infoHeight() const {
    const float width = getContentSize().width - 60;
    engine::Label* measured = engine::Label::create(info, kFont, kInfoFont, {width, 0}, engine::TextHAlignment::Left,
                                                    engine::TextVAlignment::Top);
    return measured->getContentSize().height + 60;
}

// stuffNumber is -1 until the server has sent a number, and then only the banner is shown. A
// number of 0 already gives all three rows, so heightFor is not asked about -1.
unsigned GXOldTVRExchangeLayer::numberOfCellsInTableView(engine::TableView*) { return stuffNumber < 0 ? 1 : 3; }

engine::Size GXOldTVRExchangeLayer::tableCellSizeForIndex(engine::TableView*, unsigned idx) {
    const float W = getContentSize().width;
    if (idx == 0) return {W, kBannerHeight};
    if (idx == 1) return {W, GXOldTVRCell::heightFor(stuffNumber)};
    return {W, infoHeight()};
}

engine::TableViewCell* GXOldTVRExchangeLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    const engine::Size size = tableCellSizeForIndex(table, idx);
    if (idx == 1) {
        GXOldTVRCell* slots = GXOldTVRCell::create();
        slots->setContentSize(size);
        slots->setCellDelegate(this);
        // The size and the delegate are set before this call, which places the slots by the size.
        slots->setSelectedCell(selectedArray.get(), stuffNumber, false);
        return slots;
    }
    auto* cell = GXBaseTableViewCell::create();
    cell->setContentSize(size);
    if (idx == 0) {
        if (engine::Sprite* banner = engine::Sprite::create("qiandai/getfogod_bg.png")) {
            banner->setPosition(size.width / 2, size.height / 2);
            cell->addChild(banner);
        }
        return cell;
    }
    if (auto* panel = engine::Scale9Sprite::create("cardImage/shenji/update_bg.png", {0, 0, 16, 16}, {5, 7, 3, 1})) {
        // Hung 20 below the row's top, the panel reaches down to the row's lower edge, so the text
        // has 20 of panel above and below it.
        panel->setContentSize({size.width - 40, size.height - 20});
        panel->setAnchorPoint({0.5f, 1});
        panel->setPosition(size.width / 2, size.height - 20);
        cell->addChild(panel);
    }
    engine::Label* text = engine::Label::create(info, kFont, kInfoFont, {size.width - 60, 0}, engine::TextHAlignment::Left,
                                                engine::TextVAlignment::Top);
    text->setAnchorPoint({0.5f, 1});
    text->setPosition(size.width / 2, size.height - 40);
    cell->addChild(text, 1);
    return cell;
}

std::string GXOldTVRExchangeLayer::stuffParams() const {
    std::string params = "stuff=";
    for (size_t i = 0; i < selectedArray->count(); ++i) {
        auto* card = dynamic_cast<Card*>(selectedArray->objectAtIndex(i));
        if (!card) continue;
        // "stuff=" has 6 characters, so a longer string already holds a bid. Testing the length
        // instead of `i` avoids a leading comma when the first entry is skipped. Bids 12 and 7
        // give "stuff=12,7"; no cards give "stuff=".
        if (params.size() > 6) params += ",";
        params += std::to_string(card->getBid());
    }
    return params;
}

void GXOldTVRExchangeLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) {
    GXTableCellDelegate::selectedsubLayerWithCell(cell, tag);
    // Has to come before the range check, which would reject tag 100 because stuffNumber is at
    // most 30.
    if (tag == GXOldTVRCell::kExchangeTag) {
        postURLWithTag("card/do_exchange_lc", stuffParams(), "1");
        return;
    }
    if (tag < 0 || tag >= stuffNumber) return;
    lastSlot = tag;
    GXSelectedExchangeCard* chooser = GXSelectedExchangeCard::create();
    // The chooser gets the current selection, the number of slots and this layer, whose
    // floatTableLayerAction takes the new choice.
    chooser->start(selectedArray.get(), 1, stuffNumber, this);
    // Added to the running scene, not to this layer, so it does not belong to this layer's
    // children.
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) scene->addChild(chooser, kChooserZ);
}

void GXOldTVRExchangeLayer::floatTableLayerAction(engine::Ref* object, int, bool) {
    auto* chosen = dynamic_cast<engine::Array*>(object);
    // A null object, or one that is not an array, clears the selection.
    selectedArray = chosen ? chosen : engine::Array::create();
    // Only the slot row depends on the selection. The count check skips the update while the
    // banner is the only row.
    if (tableView && numberOfCellsInTableView(tableView) > 1) tableView->updateCellAtIndex(1);
}

void GXOldTVRExchangeLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    const bool exchange = response && response->getRequestTag() == "1";
    // Tag "1" is the one given to "card/do_exchange_lc"; any other answer, or none, is read as the
    // screen's data.
    if (exchange) {
        selectedArray = engine::Array::create();
    } else {
        if (value.has("info")) info = value["info"].getString();
        if (value.has("stuff_number")) {
            const int sent = value["stuff_number"].getInt();
            // Keeps the number within 0 to 30: -5 becomes 0 and 45 becomes 30, and a changed
            // number is logged. Without the key the former number stays.
            stuffNumber = std::clamp(sent, 0, kMaxStuffNumber);
            if (stuffNumber != sent) engine::logAt(engine::LogLevel::Warning, "old exchange: stuff_number %d kept to %d", sent, stuffNumber);
        }
    }
    // Reloads the whole table, since the number of rows and the heights of the slot and text rows
    // follow from the values just stored.
    if (tableView) tableView->reloadData();
    GXGetCardLayer::presentAwardCards(false);
}

// With ok 2 the server's message is shown and the selection stays as it was; all other states go
// to the base class.
void GXOldTVRExchangeLayer::processNetStateWith(JsonValue value) {
    if (value["ok"].getInt() != 2) {
        GXBaseTableLayer::processNetStateWith(value);
        return;
    }
    GXAlertLayer::showInLayer(this, value["msg"].getString(), "取消", "确定", this, kRefusalAlertTag);
}
