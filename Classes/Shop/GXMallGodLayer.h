#pragma once
// The god-card exchange "神卡兑换", pushed from the shop's armour row: the server's catalogue
// ("shop/product_list_sort_4", three cards a row, type-0 items leave their place empty), each
// card priced in god souls (heroes) or god fragments (armour) with a "兑换" button. The server
// asks for confirmation first (ok 2); "确定" sends the same item again with "confirm_do=1".
// The item a confirmation is about is the one whose request was actually sent (a tap refused
// while another exchange is out changes nothing). New cards are presented at once.

#include <string>

#include "Framework/GXBaseTableLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/widgets/Control.h"

class GXImageTextItem;
namespace engine {
class Label;
}

class GXMallGodLayer : public GXBaseTableLayer, public GXTableCellDelegate {
public:
    static constexpr int kConfirmAlertTag = 2;
    static constexpr int kItemsPerRow = 3;
    static constexpr float kFirstRowHeight = 440;
    static constexpr float kRowHeight = 380;
    static constexpr const char* kExchangePath = "shop/exchange_card_sort_4";

    GX_CREATE_FUNC(GXMallGodLayer)
    bool init() override;
    const char* kind() const override { return "GXMallGodLayer"; }

    void layoutSubLayers() override;

    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    // `index` is the item's place in the catalogue.
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int index) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void processNetStateWith(JsonValue value) override;
    void alertLayerClickedButtonAtIndex(engine::Node* alert, int index) override;

    engine::Array* getDatas() const { return datas.get(); }
    void setDatas(engine::Array* items) { datas = items; }
    const std::string& getInfo() const { return info; }
    int getConfirmIndex() const { return confirmIndex; }
    engine::Label* getTitleLabel() const { return titleLabel; }
    GXImageTextItem* getSoulsItem() const { return soulsItem; }
    GXImageTextItem* getFragmentsItem() const { return fragmentsItem; }

protected:
    ~GXMallGodLayer() override = default;

private:
    void sendExchange(int index, bool confirmed);
    void backClicked();
    void refreshCurrencies();
    size_t itemCount() const { return datas ? datas->count() : 0; }

    engine::RefPtr<engine::Array> datas;
    std::string info;
    int confirmIndex = -1;  // the item the server's question is about
    // Children.
    engine::Label* titleLabel = nullptr;
    GXImageTextItem* soulsItem = nullptr;
    GXImageTextItem* fragmentsItem = nullptr;
};
