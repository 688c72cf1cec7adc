#pragma once
// The recharge rewards "充值奖励" on the award float: one row per reward with its title (black)
// and the reward's face card. Given the recharge screen's rewards it shows them at once;
// without them it asks "award/pay_award_list". Touching a row does nothing.

#include "Reward/GXFloatAwardLayer.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

class GXPayFloatLayer : public GXFloatAwardLayer {
public:
    static constexpr float kMinRowHeight = 130;
    static constexpr float kTitleWidth = 400;

    GX_CREATE_FUNC(GXPayFloatLayer)
    const char* kind() const override { return "GXPayFloatLayer"; }

    void initDataWithArray(engine::Array* rewards);

    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;

    engine::Array* getDatas() const { return datas.get(); }

protected:
    ~GXPayFloatLayer() override = default;

private:
    engine::RefPtr<engine::Array> datas;
};
