#pragma once
// The recharge screen "充 值": the crystal packs the server offers ("pay/product_list"), topped
// by the VIP banner with the player's next VIP step and, for a player who never paid, the
// first-purchase banner. A pack's button hands the purchase to the platform's store
// (GXNavite::pay with the pack's price and the server's id); the receipt check and the
// crediting happen outside this screen, and "In_app_get_product_success" brings the new VIP
// step back to the banner. Touching the VIP banner opens the recharge rewards (the hub's
// opener). Rows: none until the packs are known, then the header rows and one per pack.
//
// While one exists the hub's gold button opens no second one (isOpen).

#include <functional>
#include <string>

#include "Framework/GXBaseTableLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "engine/widgets/Control.h"

class Pay;
namespace engine {
class Dictionary;
class Label;
}  // namespace engine

class GXPayLayer : public GXBaseTableLayer, public GXTableCellDelegate {
public:
    static constexpr float kVipBannerHeight = 110;
    static constexpr float kFirstBannerHeight = 80;
    static constexpr float kPackRowHeight = 140;
    static constexpr int kFaceCardIco = 102;
    static constexpr const char* kIgnoredTag = "11";

    GX_CREATE_FUNC(GXPayLayer)
    bool init() override;
    const char* kind() const override { return "GXPayLayer"; }
    static bool isOpen() { return liveLayers > 0; }

    // Builds the background, the title, the back button and the list, in the layer's size.
    void initLayer();
    void initSubLayerView();

    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;

    // Starts the store purchase of the pack (logged and dropped without a server record).
    void payProductWithPay(Pay* pack);
    // The VIP step a validated purchase brought ("vipinfo", "vipLelve").
    void updatePaySuccess(engine::Dictionary* next);
    void backClick();

    // Set by the hub: opens the recharge-reward float with these rewards.
    std::function<void(engine::Array*)> rewardFloatOpener;

    int getPayType() const { return payType; }
    void setPayType(int type) { payType = type; }
    engine::String* getPayChannel() const { return payChannel.get(); }
    void setPayChannel(engine::String* channel) { payChannel = channel; }
    engine::Array* getDatas() const { return datas.get(); }
    void setDatas(engine::Array* rewards) { datas = rewards; }
    engine::Array* getProducts() const { return products.get(); }
    void setProducts(engine::Array* packs) { products = packs; }
    int getHeaderRows() const { return headerRows; }
    int getNextVip() const { return nextVip; }
    const std::string& getNextVipInfo() const { return nextVipInfo; }
    Pay* getCurrentPack() const;
    engine::Label* getTitleLabel() const { return titleLabel; }
    engine::Node* getBackButton() const { return backButton; }

protected:
    ~GXPayLayer() override;

private:
    size_t packCount() const;
    unsigned vipBannerRow() const { return static_cast<unsigned>(headerRows - 1); }

    static int liveLayers;
    int payType = 0;
    engine::RefPtr<engine::String> payChannel;
    engine::RefPtr<engine::Array> datas;
    engine::RefPtr<engine::Array> products;
    int headerRows = 1;
    int isFirst = 0;
    int nextVip = 0;
    std::string nextVipInfo;
    engine::RefPtr<engine::Ref> currentPack;
    // Children.
    engine::Label* titleLabel = nullptr;
    engine::Node* backButton = nullptr;
};
