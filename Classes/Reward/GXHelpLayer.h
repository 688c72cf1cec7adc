#pragma once
// The help page "帮 助" ("main/help"): a title and a text for each entry, rows as high as
// their text.

#include "Reward/GXTitledListLayer.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

class GXHelpLayer : public GXTitledListLayer {
public:
    GX_CREATE_FUNC(GXHelpLayer)
    const char* kind() const override { return "GXHelpLayer"; }
    const char* title() const override { return "帮 助"; }

    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;

    virtual engine::Array* getDatas() const { return Datas_.get(); }
    virtual void setDatas(engine::Array* rows) { Datas_ = rows; }

    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

protected:
    ~GXHelpLayer() override = default;

private:
    engine::RefPtr<engine::Array> Datas_;
};
