#pragma once
// The mailbox "信 件" ("main/message_list"): each message with its attached item, its time and
// its state; a waiting attachment is collected with "领取" ("award/get_award_message"). The
// answer's list replaces the rows: only the collected row is redrawn while the list keeps its
// length, the whole list (kept where it was) otherwise. Cards collected are presented once.

#include "Reward/GXTitledListLayer.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

class GXMessageLayer : public GXTitledListLayer {
public:
    GX_CREATE_FUNC(GXMessageLayer)
    const char* kind() const override { return "GXMessageLayer"; }
    const char* title() const override { return "信 件"; }

    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) override;

    virtual engine::Array* getDatas() const { return Datas_.get(); }
    virtual void setDatas(engine::Array* rows) { Datas_ = rows; }

    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

protected:
    ~GXMessageLayer() override = default;

private:
    engine::RefPtr<engine::Array> Datas_;
};
