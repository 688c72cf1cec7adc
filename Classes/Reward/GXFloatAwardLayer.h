#pragma once
// The arena award float (the award button of the arena head, through goAwardLayer): the ten
// pictures of the arena's rank awards in the arena float frame, under its title "竞技场奖励规则".
// Touching a row does nothing. The recharge-reward and sign-in floats derive from it.

#include "Arena/GXArenaFloatLayer.h"

class GXFloatAwardLayer : public GXArenaFloatLayer {
public:
    static constexpr unsigned kAwardRows = 10;
    static constexpr engine::Size kRowSize{604, 130};
    static constexpr float kPictureCellHeight = 120;
    static constexpr int kPictureTag = 10;

    GX_CREATE_FUNC(GXFloatAwardLayer)
    const char* kind() const override { return "GXFloatAwardLayer"; }

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}

protected:
    ~GXFloatAwardLayer() override = default;
};
