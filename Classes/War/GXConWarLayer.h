#pragma once
// The constellation war ("星座战争"), a root scene of its own pushed over the hub; the
// sanctuary contest (GXSYConWarLayer) is the same screen with the differences of
// GXWarDifferences. The screen loads the war with its index path, keeps it live from the
// "sw" pushes of the event socket, counts down to the start and to the end, lets the player
// attack (a server fight played back over the screen) and offers to buy away the cooldown.
//
// The screen owns every figure it shows (the sides, the fight lines, the rankings, the
// player's record, the totals, the result); the panel (GXConWarCell0) only shows them. What
// answers and pushes change:
//  - every member is optional and changes only its own figure;
//  - "fight_record" lines are appended and only the last 8 kept; an index answer is a
//    snapshot, so it replaces the lines instead;
//  - "my_data", "award_info", "war_state" and "war_countdown" are read from HTTP answers only,
//    and only when present (a purchase answer without them changes no phase);
//  - "cold_time" and "war_countdown" go to the user clock (`coldTime`, `StarWarTime`), which
//    counts them down.
//
// The phase clock (1 s) refetches the index exactly once per phase boundary: state 0 becomes
// 1 when the start countdown runs out, 1 becomes 2 at the end; before the first answer (−1)
// and after the end it does nothing. The constellation war runs it only once both sign lists
// are known. A return to the foreground refetches too, since the user clock stood still.
//
// Closing is idempotent (the close button, or a confirmed recharge prompt): a second tap
// would pop the scene beneath.

#include <memory>
#include <string>

#include "Framework/GXBaseTableLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "Net/GXSocketChannel.h"
#include "War/GXWarDifferences.h"
#include "engine/base/Values.h"
#include "engine/widgets/Control.h"

class GXConWarCell0;
class SocketMessage;
namespace engine {
class Scene;
}

class GXConWarLayer : public GXBaseTableLayer, public GXTableCellDelegate {
public:
    static constexpr int kBuyCooldownAlertTag = 2;
    static constexpr int kStatusCoolingDown = 2;
    static constexpr size_t kFightLinesKept = 8;
    static constexpr const char* kIndexTag = "0";
    static constexpr const char* kAttackTag = "1";
    static constexpr const char* kBuyTag = "2";
    static constexpr float kReloadAfterAttack = 0.7f;
    static constexpr float kCloseSize = 100;

    GX_CREATE_FUNC(GXConWarLayer)
    bool init() override;
    const char* kind() const override { return "GXConWarLayer"; }

    // A new root scene holding a new constellation war screen.
    static engine::Scene* sceneNode();

    const GXWarDifferences& differences() const { return *differences_; }

    engine::Array* getSignList1() const { return signList1_.get(); }
    void setSignList1(engine::Array* list) { signList1_ = list; }
    engine::Array* getSignList2() const { return signList2_.get(); }
    void setSignList2(engine::Array* list) { signList2_ = list; }
    engine::Array* getAttackArray() const { return attackArray_.get(); }
    void setAttackArray(engine::Array* lines) { attackArray_ = lines; }
    engine::String* getawardInfo() const { return awardInfo_.get(); }
    void setawardInfo(engine::String* text) { awardInfo_ = text; }
    engine::Array* gettopList1() const { return topList1_.get(); }
    void settopList1(engine::Array* list) { topList1_ = list; }
    engine::Array* gettopList2() const { return topList2_.get(); }
    void settopList2(engine::Array* list) { topList2_ = list; }
    int getWarState() const { return warState_; }
    int getTotal1() const { return total1_; }
    int getTotal2() const { return total2_; }
    const std::string& getClassName() const { return className_; }
    int getLevelClass() const { return levelClass_; }
    int getWinTotal() const { return winTotal_; }
    int getWinAgain() const { return winAgain_; }
    const std::string& getWarResult() const { return warResult_; }
    bool isLoggedIn() const { return channel_ && channel_->isLoggedIn(); }
    // The panel when it is on screen, else nullptr.
    GXConWarCell0* panel() const;
    engine::Node* getCloseButton() const { return closeButton; }

    // The members every source may carry (answers and pushes alike).
    void processCommonData(const JsonValue& value);
    void receiveswData(SocketMessage* message);
    // The phase clock, every second.
    void updatexdlTime(float dt = 0);
    void updateTableView(float dt = 0);
    // The panel's attack button (tag 2).
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int index) override;
    void backClick();

    // --- the request cycle ----------------------------------------------------------------------
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void processNetStateWith(JsonValue value) override;
    void alertLayerClickedButtonAtIndex(engine::Node* alert, int index) override;

    // --- the list ---------------------------------------------------------------------------------
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    GXConWarLayer() : differences_(&GXWarDifferences::constellation()) {}
    explicit GXConWarLayer(const GXWarDifferences& differences) : differences_(&differences) {}

protected:
    ~GXConWarLayer() override;

private:
    void requestIndex();
    void closeClick(engine::Ref* sender, engine::ControlEvent event);
    void stopListening();
    bool hasSecondRow() const;
    bool phaseClockRuns() const;
    void fillPanel(GXConWarCell0* cell);
    void refreshPanel();

    const GXWarDifferences* differences_;
    engine::RefPtr<engine::Array> signList1_;
    engine::RefPtr<engine::Array> signList2_;
    engine::RefPtr<engine::Array> attackArray_;
    engine::RefPtr<engine::String> awardInfo_;
    engine::RefPtr<engine::Array> topList1_;
    engine::RefPtr<engine::Array> topList2_;
    int warState_ = -1;
    std::string className_;
    int levelClass_ = 0;
    int winAgain_ = 0;
    int winTotal_ = 0;
    int total1_ = 0;
    int total2_ = 0;
    std::string warResult_;
    bool linesArrived_ = false;  // the newest line pulses only when it is new
    unsigned shownRows_ = 0;     // rows the table was last loaded with
    std::unique_ptr<GXSocketChannel> channel_;
    engine::Node* closeButton = nullptr;  // a child
};
