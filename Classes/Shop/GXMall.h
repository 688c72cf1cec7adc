#pragma once
// The shop, tab 6: one list of the luck boxes, the player's exchange currencies, the hero and
// armour exchanges (with the entries to the two card-exchange screens) and the server's
// products, under the title "商  店" with a recharge button in the corner. It asks
// "shop/index" when built and has no rows until the prices are known.
//
// Every purchase is one request with tag "1" ("shop/luckly_card" with the price key, or the
// product's own path, sent only when it is one of the game's shop paths). The list keeps its
// scroll offset across a purchase: saved before the send, restored after the answer's reload.
// New cards are presented by the acquisition screen in box mode.

#include <functional>
#include <string>

#include "Framework/GXBaseTableLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "Shop/GXMallCells.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/widgets/Control.h"

namespace engine {
class Label;
}

class GXMall : public GXBaseTableLayer, public GXTableCellDelegate {
public:
    static constexpr int kTag = 111;
    static constexpr int kRechargeButtonTag = 1;
    static constexpr int kFixedRows = 4;
    static constexpr float kReportedLess = 25;  // every row is reported this much lower
    static constexpr const char* kPurchaseTag = "1";

    GX_CREATE_FUNC(GXMall)
    bool init() override;
    const char* kind() const override { return "GXMall"; }

    // Background, title, recharge button and list, in the layer's size.
    void layoutSubLayers() override;
    void layerDidAppear() override;

    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;

    // Set by the hub: pushes a screen over the shop (the card exchanges).
    std::function<void(GXBaseLayer*)> pushScreen;

    bool hasPrices() const { return pricesKnown; }
    const GXMallPrices& getPrices() const { return prices; }
    engine::Array* getProductList() const { return productList.get(); }
    int getIsFirst() const { return isFirst; }
    int getExchangeOld() const { return exchangeOld; }
    int getLuckLayout() const { return luckLayout; }
    const std::string& getLucklyDesc() const { return lucklyDesc; }
    engine::Label* getTitleLabel() const { return titleLabel; }
    engine::Node* getRechargeButton() const { return rechargeButton; }

protected:
    ~GXMall() override = default;

private:
    void purchase(const std::string& path, const std::string& params);
    void buyProduct(size_t index);
    void rechargeClicked(engine::Ref*, engine::ControlEvent);
    size_t productCount() const { return productList ? productList->count() : 0; }

    GXMallPrices prices;
    bool pricesKnown = false;
    engine::RefPtr<engine::Array> productList;
    std::string lucklyDesc;
    int isFirst = 0;
    int exchangeOld = 0;
    int bagPrice = 0, bagNumber = 0, skipPrice = 0, skipNumber = 0;
    int luckLayout = 2;
    engine::Point savedOffset;
    // Children.
    engine::Label* titleLabel = nullptr;
    engine::Node* rechargeButton = nullptr;
};
