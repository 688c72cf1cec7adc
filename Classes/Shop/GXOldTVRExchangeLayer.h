#pragma once
// The old-card exchange "兑换前代辉铠使", pushed from the shop: a banner, the slot panel
// (GXOldTVRCell) and the server's information. A slot opens the material chooser; the
// exchange button sends the chosen bids ("card/do_exchange_lc", "stuff=" joined by ","),
// full or not, and the server decides. A success empties the slots and presents the new card.
// The number of materials ("stuff_number") comes from the server and is kept within
// kMaxStuffNumber.

#include <string>

#include "Arena/GXFloatTableLayerDelegate.h"
#include "Framework/GXBaseTableLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/widgets/Control.h"

namespace engine {
class Label;
}

class GXOldTVRExchangeLayer : public GXBaseTableLayer, public GXTableCellDelegate, public GXFloatTableLayerDelegate {
public:
    static constexpr int kMaxStuffNumber = 30;
    static constexpr int kRefusalAlertTag = 2;
    static constexpr float kBannerHeight = 154;
    static constexpr int kChooserZ = 20;

    GX_CREATE_FUNC(GXOldTVRExchangeLayer)
    bool init() override;
    const char* kind() const override { return "GXOldTVRExchangeLayer"; }
    void layoutSubLayers() override;

    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) override;
    void floatTableLayerAction(engine::Ref* object, int index, bool flag) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void processNetStateWith(JsonValue value) override;

    // "stuff=" and the chosen bids.
    std::string stuffParams() const;
    int getStuffNumber() const { return stuffNumber; }
    engine::Array* getSelectedArray() const { return selectedArray.get(); }
    void setSelectedArray(engine::Array* cards) { selectedArray = cards; }
    engine::Label* getTitleLabel() const { return titleLabel; }

protected:
    ~GXOldTVRExchangeLayer() override = default;

private:
    void backClicked();
    float infoHeight() const;

    std::string info;
    int stuffNumber = -1;
    int lastSlot = -1;
    engine::RefPtr<engine::Array> selectedArray;
    engine::Label* titleLabel = nullptr;
};
