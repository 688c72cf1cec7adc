#pragma once
// The arena's ranking float ("竞技场排行榜"): the top of the ladder in rows of rank, face card,
// nickname and combat power, with the arena's notice in the footer. It asks for the list
// ("arena/top_list") when it is built and shows one row per entry of the answer (none before).

#include "Arena/GXArenaFloatLayer.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

class GXFloatArenaRankListLayer : public GXArenaFloatLayer {
public:
    static constexpr const char* kTitle = "竞技场排行榜";
    static constexpr const char* kPath = "arena/top_list";
    static constexpr float kListRowHeight = 130;
    static constexpr float kListCellHeight = 128;

    GX_CREATE_FUNC(GXFloatArenaRankListLayer)
    bool init() override;
    const char* kind() const override { return "GXFloatArenaRankListLayer"; }

    // The entries shown (User records); nullptr before the answer.
    virtual engine::Array* getRankList() const { return RankList_.get(); }
    virtual void setRankList(engine::Array* list) { RankList_ = list; }

    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

protected:
    ~GXFloatArenaRankListLayer() override = default;

private:
    engine::RefPtr<engine::Array> RankList_;
};
