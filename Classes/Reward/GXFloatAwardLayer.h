#pragma once
// The arena's award rules float: ten pictures of the rank awards on the float frame. The
// recharge-reward float derives from it and lists rewards instead.

#include "Arena/GXArenaFloatLayer.h"

class GXFloatAwardLayer : public GXArenaFloatLayer {
public:
    static constexpr unsigned kAwardPictures = 10;
    static constexpr engine::Size kRowSize{604, 130};
    static constexpr float kPictureCellHeight = 120;
    static constexpr int kPictureTag = 10;

    GX_CREATE_FUNC(GXFloatAwardLayer)
    const char* kind() const override { return "GXFloatAwardLayer"; }

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    // Touching a row does nothing.
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}

protected:
    ~GXFloatAwardLayer() override = default;
};
