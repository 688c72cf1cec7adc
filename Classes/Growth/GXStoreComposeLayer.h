#pragma once
// Stone combining ("合成强化石"): one row per stone family (GXComposeStoneCell) with the levels
// of that family, the number held of each, and a combine button where three spare stones of a
// level can become one of the next ("*每3个强化石，合成1个更高等级强化石").
//
// The hub sizes the screen, calls initSubLayer and sends "card/combin_equip_2_list" (tag "0");
// a combine button sends "card/combin_equip_2" with the stone's picture number (tag "1"),
// whose answer is the fresh list; the screen then posts "UPDATE_EQUIP_NOTIFICATION" without a
// card. A stone's face opens its catalogue detail. Touches wait while a request is out, and
// the list keeps its place across each answer.
//
// It keeps only the title and the back button of the level-up screen it derives from.

#include "Growth/GXUpgradeLayer.h"

class GXStoreComposeLayer : public GXUpgradeLayer {
  public:
    static constexpr const char* kNote = "*每3个强化石，合成1个更高等级强化石";

    GX_CREATE_FUNC(GXStoreComposeLayer)
    const char* kind() const override { return "GXStoreComposeLayer"; }

    void initSubLayer() override;
    void initUpsortLayer() override {}
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    // Tag 10 × i + 1: stone i's detail; 10 × i + 2: combine stone i.
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void guideAction(int) override {}

    engine::Array* getListArray() const { return listArray_.get(); }

  protected:
    ~GXStoreComposeLayer() override = default;

  private:
    engine::Array* stonesOfRow(size_t row) const;

    engine::RefPtr<engine::Array> listArray_;
    // The list's place when a touch sent a request, put back after the answer.
    bool offsetRemembered_ = false;
    engine::Point rememberedOffset_;
};
