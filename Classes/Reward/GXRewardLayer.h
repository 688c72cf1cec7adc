#pragma once
// The awards screen: three segments, "游戏奖励" (the game awards, "award/index"), "充值奖励"
// (the recharge awards, "award/pay_award_list") and "任务奖励" (the mission list laid over the
// award list), with the counts of new awards and new missions as badges over the first and
// third segment. A collectable row carries a collect button ("award/get_award" with the
// award's id and the selected segment); the answer's list replaces the rows and the list goes
// back to where it was, and the cards it won are presented at once.
//
// An answer to a segment that is no longer selected (a list or collect sent before a switch)
// only has its cards presented: its rows belong to another tab.
//
// The hub opens it with openWithSegments; it is the layer delegate (back) and a GXRewardHub
// (card detail).

#include <initializer_list>
#include <string>

#include "Framework/GXSegmentTableLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "engine/widgets/Control.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

class GXItemSprite;
class GXMissionLayer;
class GXRewardHub;
namespace engine {
class ControlButton;
class MenuItem;
}  // namespace engine

class GXRewardLayer : public GXSegmentTableLayer, public GXTableCellDelegate {
public:
    enum Segment { kGameAwards = 0, kRechargeAwards = 1, kMissions = 2 };
    static constexpr float kMinRowHeight = 130;
    static constexpr float kRestoreShift = 130;  // the saved offset is moved by this much
    static constexpr const char* kBadgeNotification = "updateAwardBadgeNumber";

    GX_CREATE_FUNC(GXRewardLayer)
    bool init() override;
    const char* kind() const override { return "GXRewardLayer"; }

    // How the hub opens the screen: its size, a segment button for each title, segment 0
    // selected (which sends its request), laid out.
    void openWithSegments(engine::Size size, std::initializer_list<const char*> titles);

    void layoutSubLayers() override;
    void updateMessageNumger();
    void segmentSelectedClick(int segment) override;
    void postURL(const std::string& path, const std::string& params) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) override;
    virtual void backClick();
    void backButtonClick(engine::Ref* sender, engine::ControlEvent event);

    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    virtual engine::Array* getDatas() const { return Datas_.get(); }
    virtual void setDatas(engine::Array* rows) {
        if (rows != Datas_.get()) Datas_ = rows;
    }

    GXItemSprite* getAwardBadge() const { return awardBadge; }
    GXItemSprite* getMissionBadge() const { return missionBadge; }
    GXMissionLayer* getMissionList() const { return missionList; }
    engine::ControlButton* getBackButton() const { return backButton; }

protected:
    ~GXRewardLayer() override;

    // The frame and back button both screens share (the atlas has no badges).
    void layoutFrameAndBackButton();
    // The hub's card detail, or a log line without one.
    void openCardDetail(int type, int value, int cellPosition);
    // Whether an answer to this request still belongs to the selected segment.
    virtual bool answerBelongsToSegment(engine::HttpResponse* response) const;
    void removeMissionList();

    engine::Point savedOffset;
    bool restoreFlag = false;
    int collectSegment = -1;  // the segment of the collect that is out
    GXMissionLayer* missionList = nullptr;  // a child while segment 2 is selected
    GXItemSprite* awardBadge = nullptr;    // children
    GXItemSprite* missionBadge = nullptr;
    engine::ControlButton* backButton = nullptr;

private:
    engine::RefPtr<engine::Array> Datas_;
};
