#pragma once
// The mission list, laid over the award list as the awards screen's third tab: what each
// mission asks, its card and target card, its reward and state; a done mission carries a
// collect button ("mission/get_award" with its MId and MType). A collected mission's row goes
// and the list stays where it was. After each successful answer the list posts
// "updateAwardBadgeNumber", so the awards screen re-reads its badge counts.
//
// The collect remembers the mission's MId when it is actually sent; its answer removes the row
// of that mission, wherever it stands by then.

#include "Framework/GXBaseTableLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

class GXMissionLayer : public GXBaseTableLayer, public GXTableCellDelegate {
public:
    static constexpr float kRowHeight = 240;

    GX_CREATE_FUNC(GXMissionLayer)
    const char* kind() const override { return "GXMissionLayer"; }

    // Builds the list under the tab row.
    virtual void initLayer();
    void postURL(const std::string& path, const std::string& params) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) override;

    virtual engine::Array* getDatas() const { return Datas_.get(); }
    virtual void setDatas(engine::Array* rows) {
        if (rows != Datas_.get()) Datas_ = rows;
    }

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

protected:
    ~GXMissionLayer() override = default;

private:
    void restoreOffset();

    engine::Point savedOffset;
    bool restoreFlag = false;
    engine::RefPtr<engine::Array> Datas_;
};
