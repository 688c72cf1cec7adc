#pragma once
// The zodiac ranking (hub tab 5, "十二星座排行榜"): the twelve signs in rank order, each with its
// badge, emblem, total score and leading members, and the arena's notice in the footer. It asks
// for the ranking ("arena/sign_rank_list") once, when the hub builds it. Touching a member
// opens that player's floating card through the opener the hub gives it.

#include <functional>

#include "Framework/GXBaseTableLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Label;
}

class GXSignRankListLayer : public GXBaseTableLayer, public GXTableCellDelegate {
public:
    static constexpr const char* kTitle = "十二星座排行榜";
    static constexpr const char* kPath = "arena/sign_rank_list";
    static constexpr float kRowHeight = 280;

    GX_CREATE_FUNC(GXSignRankListLayer)
    const char* kind() const override { return "GXSignRankListLayer"; }

    // The ranking (SignRank records); nullptr before the answer.
    virtual engine::Array* getDatas() const { return Datas_.get(); }
    virtual void setDatas(engine::Array* datas) { Datas_ = datas; }
    // Opens a player's floating card (the hub's goUserinfo).
    void setMemberOpener(std::function<void(int uid)> open) { memberOpener = std::move(open); }

    // Lays the screen out in its content size (set it first).
    void layoutSubLayers() override;
    void postURL(const std::string& path, const std::string& params) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int index) override;

    engine::Label* getFooterLabel() const { return footerLabel; }
    engine::Label* getTitleLabel() const { return titleLabel; }

protected:
    ~GXSignRankListLayer() override = default;

private:
    engine::RefPtr<engine::Array> Datas_;
    std::function<void(int uid)> memberOpener;
    engine::Label* footerLabel = nullptr;  // a child
    engine::Label* titleLabel = nullptr;   // a child
};
