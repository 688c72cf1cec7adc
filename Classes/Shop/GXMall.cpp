/*
 * Keeps the shop's state in plain fields filled by netJsonDataProcess, and has the table callbacks
 * build the rows from them. Rows 0 to 3 are fixed, and row 4 + n shows product n. A button press
 * in a cell comes back through selectedsubLayerWithCell, where the row and the button's tag
 * together decide between a purchase request and a pushed screen. The request tag later tells a
 * purchase answer from shop data.
 */
#include "Shop/GXMall.h"

#include <algorithm>

#include "Fight/GXGetCardLayer.h"
#include "Framework/GXBuildSettings.h"
#include "Framework/GXScreenHooks.h"
#include "Framework/GXTableView.h"
#include "Model/Commerce.h"
#include "Model/GXUser.h"
#include "Model/ModelDataTool.h"
#include "Shop/GXMallGodLayer.h"
#include "Shop/GXOldTVRExchangeLayer.h"
#include "Shop/GXProductActions.h"
#include "Shop/GXShopScreenFrame.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

// Heights before kReportedLess is taken off: row 0 is reported as 700 - 25 = 675, or 705 with the
// banner, and row 3 as 555, or 681 with the old-card entry.
constexpr float kRowHeights[GXMall::kFixedRows] = {700, 160, 460, 580};
constexpr float kFirstPurchaseExtra = 30;  // row 0 with the banner
constexpr float kOldExchangeExtra = 126;   // row 3 with the old-card entry
constexpr float kSectionTitleHeight = 68;  // row 4 carries the products' title
constexpr float kNewShopMargin = 60;

}  // namespace

bool GXMall::init() {
    if (!GXBaseTableLayer::init()) return false;
    setTag(kTag);
    // The request goes out before layoutSubLayers has made the list, so netJsonDataProcess has to
    // cope with a null tableView.
    postURL("shop/index", "");
    return true;
}

void GXMall::layoutSubLayers() {
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height;
    const GXShopScreenFrame frame = GXShopScreenFrame::add(this, "cardImage/card_bg2.png", "商  店");
    titleLabel = frame.title;
    const float plateHeight = frame.plateHeight;
    if (auto* image = engine::Scale9Sprite::create("cardImage/button_pay.png", {0, 0, 114, 56})) {
        engine::ControlButton* recharge = engine::ControlButton::create(image);
        recharge->setPreferredSize({114, 56});
        recharge->setAnchorPoint({1, 1});
        recharge->setPosition(W - 2, H - 2);
        recharge->setTag(kRechargeButtonTag);
        recharge->addTargetWithActionForControlEvents(this, &GXMall::rechargeClicked, engine::kControlEventTouchUpInside);
        addChild(recharge, 1);
        rechargeButton = recharge;
    }
    // The list is 30 shorter than the space under the plate and hangs from the plate, which leaves
    // a 30 high strip free at the bottom.
    initTableViewWith({W, H - plateHeight - 30});
    tableView->setAnchorPoint({0, 1});
    tableView->ignoreAnchorPointForPosition(false);
    tableView->setPosition(0, H - plateHeight);
}

void GXMall::rechargeClicked(engine::Ref*, engine::ControlEvent) { GXScreenHooks::openRecharge(); }

void GXMall::layerDidAppear() {
    // Row 3 reads the player's balances while it is built, so it is rebuilt to show what changed
    // while another screen was in front. The row exists only once prices are known, hence the
    // count check.
    if (tableView && numberOfCellsInTableView(tableView) > 3) tableView->updateCellAtIndex(3);
}

// --- rows ------------------------------------------------------------------------------------

unsigned GXMall::numberOfCellsInTableView(engine::TableView*) {
    // While this is 0 no cell is built with unset prices. Product rows are counted from
    // productList, so a row from 4 on implies that the list exists.
    return pricesKnown ? static_cast<unsigned>(kFixedRows + productCount()) : 0;
}

engine::Size GXMall::tableCellSizeForIndex(engine::TableView*, unsigned idx) {
    float height = 0;
    if (idx < kFixedRows) {
        height = kRowHeights[idx];
        if (idx == 0 && isFirst == 1) height += kFirstPurchaseExtra;
        if (idx == 3 && exchangeOld == 1) height += kOldExchangeExtra;
    } else {
        auto* product = dynamic_cast<GXProduct*>(productList->objectAtIndex(idx - kFixedRows));
        const std::string name = product && product->getName() ? product->getName()->getString() : std::string();
        // Measured with the same text width that GXMallBagCell::build wraps the name at; the two
        // must stay equal.
        height = GXMallBagCell::getHeightWithContent(name, GXMallBagCell::kTextWidth);
        // Must match the firstRow flag passed in tableCellAtIndex, which makes the cell draw the
        // section title in this extra space.
        if (idx == kFixedRows) height += kSectionTitleHeight;
    }
    return {getContentSize().width, height - kReportedLess};
}

engine::TableViewCell* GXMall::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    // Rows differ in kind and height: each is built for its row.
    const engine::Size size = tableCellSizeForIndex(table, idx);
    GXMallCell* cell = nullptr;
    switch (idx) {
        case 0: {
            // Here and in the cases below the size is set before build, because build places its
            // children from the cell's content size.
            auto* stone = GXMallStoneCell::create();
            stone->setContentSize(size);
            stone->build(prices, isFirst == 1, lucklyDesc, luckLayout);
            cell = stone;
            break;
        }
        case 1: {
            auto* currencies = GXMallEquipCell::create();
            currencies->setContentSize(size);
            currencies->build();
            cell = currencies;
            break;
        }
        case 2: {
            auto* heroes = GXMallRoleCell::create();
            heroes->setContentSize(size);
            heroes->build(prices);
            cell = heroes;
            break;
        }
        case 3: {
            auto* armour = GXMallEquip1Cell::create();
            armour->setContentSize(size);
            armour->build(prices, exchangeOld == 1);
            cell = armour;
            break;
        }
        default: {
            auto* product = GXMallBagCell::create();
            product->setContentSize(size);
            product->build(dynamic_cast<GXProduct*>(productList->objectAtIndex(idx - kFixedRows)), idx == kFixedRows,
                           bagPrice, bagNumber, skipPrice, skipNumber);
            cell = product;
            break;
        }
    }
    // Setting the delegate after build is early enough: the buttons look it up when pressed, not
    // when made.
    cell->setCellDelegate(this);
    return cell;
}

// --- purchases -------------------------------------------------------------------------------

void GXMall::purchase(const std::string& path, const std::string& params) {
    // The answer's reload rebuilds the list, so the scroll position is noted here for
    // netJsonDataProcess to put back.
    if (tableView) savedOffset = tableView->getContentOffset();
    postURLWithTag(path, params, kPurchaseTag);
}

void GXMall::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) {
    GXTableCellDelegate::selectedsubLayerWithCell(cell, tag);
    if (!cell) return;
    const int row = cell->getIdx();
    // Product rows know one action, tag 1 from the buy button; other tags are ignored.
    if (row >= kFixedRows) {
        if (tag == 1) buyProduct(static_cast<size_t>(row - kFixedRows));
        return;
    }
    // The two screen entries share row 3 with the armour exchanges and must return before the key
    // lookup, or opening a screen would also send a purchase.
    if (row == 3 && tag == GXMallEquip1Cell::kGodExchangeTag) {
        GXMallGodLayer* god = GXMallGodLayer::create();
        // Size and delegate go in before layoutSubLayers, and the screen is pushed once it is laid
        // out.
        god->setContentSize(getContentSize());
        god->setLayerDelegate(getLayerDelegate());
        god->layoutSubLayers();
        if (pushScreen) pushScreen(god);
        return;
    }
    if (row == 3 && tag == GXMallEquip1Cell::kOldExchangeTag) {
        GXOldTVRExchangeLayer* old = GXOldTVRExchangeLayer::create();
        old->setContentSize(getContentSize());
        old->setLayerDelegate(getLayerDelegate());
        old->layoutSubLayers();
        if (pushScreen) pushScreen(old);
        return;
    }
    // Box buttons are tagged from 1 and exchange buttons from 0: row 0 with tag 2 gives "m10",
    // while row 2 with tag 2 gives "r3".
    static const char* const kBoxKeys[] = {"m1", "m10", "z10"};
    static const char* const kHeroKeys[] = {"r1", "r2", "r3"};
    static const char* const kArmourKeys[] = {"e1", "e2", "e3"};
    std::string key;
    if (row == 0 && tag >= 1 && tag <= 3) key = kBoxKeys[tag - 1];
    if (row == 2 && tag >= 0 && tag <= 2) key = kHeroKeys[tag];
    if (row == 3 && tag >= 0 && tag <= 2) key = kArmourKeys[tag];
    // A tag that matches nothing still asks, with an empty type; the server refuses it.
    purchase("shop/luckly_card", "ver=" + GXBuildSettings::shared().getClientVersion() + "&type=" + key);
}

void GXMall::buyProduct(size_t index) {
    if (index >= productCount()) return;
    auto* product = dynamic_cast<GXProduct*>(productList->objectAtIndex(index));
    // The action is a path out of the server's product list, so it is checked before it becomes a
    // request. A missing product or action turns into an empty string and goes through the same
    // check.
    const std::string action = product && product->getAction() ? product->getAction()->getString() : std::string();
    if (!GXProductActions::isAllowed(action)) {
        engine::logAt(engine::LogLevel::Warning, "GXMall: product action refused");
        return;
    }
    purchase(action, "");
}

// --- answers ---------------------------------------------------------------------------------

void GXMall::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    const bool purchaseAnswer = response && response->getRequestTag() == kPurchaseTag;
    GXUser* user = GXUser::sharedInstance();
    if (purchaseAnswer) {
        user->setLevelUp(nullptr);
        // The currencies changed even without new cards: the badges and figures follow.
        if (tableView) {
            // The rebuilt rows may add up to a different height, so the saved offset is clamped to
            // the new range. Offset 0 shows the end of the list and the lowest offset its top:
            // with a lowest of -900, a saved -1000 becomes -900.
            tableView->reloadData();
            const engine::Point lowest = tableView->minContainerOffset();
            tableView->setContentOffset({savedOffset.x, std::clamp(savedOffset.y, lowest.y, 0.f)}, false);
        }
        GXGetCardLayer::presentAwardCards(true);
        // A purchase answer ends here, so prices and products stay as the last shop data left
        // them.
        return;
    }
    if (value.isNull()) return;
    // Each field is replaced only when its key is present; an answer that leaves one out keeps the
    // earlier value.
    if (value.has("price_list")) {
        const JsonValue list = value["price_list"];
        prices.m1 = list["m1"].getInt();
        prices.m10 = list["m10"].getInt();
        // Tracked apart from the price because the third box is optional; GXMallStoneCell draws
        // two boxes without it.
        prices.hasZ10 = list.has("z10");
        if (prices.hasZ10) prices.z10 = list["z10"].getInt();
        for (int i = 0; i < 3; ++i) {
            prices.r[i] = list["r" + std::to_string(i + 1)].getInt();
            prices.e[i] = list["e" + std::to_string(i + 1)].getInt();
        }
        // Nothing sets this back to false, so the rows stay once the first price list has come.
        pricesKnown = true;
    }
    if (value.has("is_first")) isFirst = value["is_first"].getInt();
    if (value.has("is_exchange_lc")) exchangeOld = value["is_exchange_lc"].getInt();
    if (value.has("luckly_desc")) lucklyDesc = value["luckly_desc"].getString();
    if (value.has("price_buy_bag")) bagPrice = value["price_buy_bag"].getInt();
    if (value.has("number_buy_bag")) bagNumber = value["number_buy_bag"].getInt();
    if (value.has("price_skip_fight")) skipPrice = value["price_skip_fight"].getInt();
    if (value.has("number_skip_fight")) skipNumber = value["number_skip_fight"].getInt();
    if (value.has("product_luckly")) luckLayout = value["product_luckly"].getInt();
    if (value.has("product_list")) productList = ModelDataTool::initProductArrayWithJsonBoxValue(value["product_list"]);
    // Data that arrives before the list exists is just stored in the fields.
    if (!tableView) return;
    tableView->reloadData();
    if (user->getNewShop() >= 1 && numberOfCellsInTableView(tableView) > 1) {
        // The exchange rows into view: the content's top this far above the view's top (the
        // reported row heights, as the list lays them out).
        const float skip = tableCellSizeForIndex(tableView, 0).height + tableCellSizeForIndex(tableView, 1).height + kNewShopMargin;
        const float lowest = tableView->minContainerOffset().y;
        tableView->setContentOffset({0, std::clamp(lowest + skip, lowest, 0.f)}, false);
    }
}
