#pragma once
// The world boss lobby, a root scene of its own pushed over the hub. It loads the boss and the
// three attack lists with "wbb/index" and keeps them live from the "wbb" pushes of the event
// socket; an attack is "fight/wbb_fight", played back over the lobby.
//
// The lobby owns every figure it shows: the boss, the lists (world attacks, the player's own
// attacks newest first, the damage ranking), the player's total and the countdown to the
// opening, which it counts itself. The boss row (cell 0) only shows them, so a row that is
// scrolled away or recycled loses nothing: every call that reaches a row finds it visible or
// does nothing.
//
// What an answer or push changes:
//  - an index answer is a snapshot: the world and own lists are emptied before it is applied;
//  - own lines go to the front one by one (so [a, b, c] shows c, b, a), the list is cut to 10;
//  - world lines are appended and only the last 10 are kept, after every answer and push;
//  - the ranking is replaced only by a list that is not empty;
//  - blood and state change the known boss; pushes change nothing else of it.
//
// Timers (1 s): the action-point label, fed by the user clock; the countdown while the boss
// is not open, which refetches "wbb/index" once when it runs out, or on its next tick when a
// push has told of the opening first (the server's clock may be a moment ahead). A return to
// the foreground refetches too, since timers stood still in the background.

#include <memory>
#include <string>

#include "Framework/GXBaseTableLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "Model/Boss.h"
#include "Net/GXSocketChannel.h"
#include "engine/widgets/Control.h"

class BossCell1;
class SocketMessage;
namespace engine {
class Scene;
}

class GXBossScene : public GXBaseTableLayer, public GXTableCellDelegate {
public:
    static constexpr const char* kTitle = "世界BOSS战";
    static constexpr int kCloseTag = 1;
    static constexpr int kBuyBossPointAlertTag = 2;
    static constexpr int kStatusOutOfBossPoints = 2;
    static constexpr size_t kListLength = 10;
    static constexpr const char* kIndexTag = "0";
    static constexpr const char* kAttackTag = "1";
    static constexpr const char* kBuyTag = "2";
    static constexpr const char* kVersion = "1.5.0";

    GX_CREATE_FUNC(GXBossScene)
    bool init() override;
    const char* kind() const override { return "GXBossScene"; }

    // A new root scene holding a new lobby.
    static engine::Scene* sceneNode();

    Boss* getBoss() const { return boss_.get(); }
    void setBoss(Boss* boss) { boss_ = boss; }
    engine::Array* getWordAttackArray() const { return wordAttacks_.get(); }
    engine::Array* getmyAttackArray() const { return myAttacks_.get(); }
    engine::Array* gettopAttackArray() const { return topAttacks_.get(); }
    int getMyAtkTotal() const { return myAtkTotal_; }
    bool isLoggedIn() const;
    // The boss row when it is on screen, else nullptr.
    BossCell1* bossCell() const;

    // --- timers -----------------------------------------------------------------------------
    void updatexdlTime(float dt = 0);
    void updateTime(float dt = 0);

    // --- what answers and pushes change ---------------------------------------------------------
    // The "data" members of an answer or push, in the order total, own lines, ranking, world
    // lines, blood, state; nothing without "data".
    void updateMyAttackLabelWithJson(const JsonValue& value);
    void receivewbbpushNotificaiton(SocketMessage* message);
    // Trims the world lines and refreshes both rows in place.
    void udpateData();
    void updateTableView(float dt = 0);
    // The attack button of the boss row: tag 0 sends type 1, tag 1 type 3.
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int index) override;
    void closeScene();

    // --- the request cycle ----------------------------------------------------------------------
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void processNetStateWith(JsonValue value) override;
    void alertLayerClickedButtonAtIndex(engine::Node* alert, int index) override;

    // --- the list ---------------------------------------------------------------------------------
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    engine::Node* getCloseButton() const { return closeButton; }

protected:
    ~GXBossScene() override;

private:
    void requestIndex();
    void closeClick(engine::Ref* sender, engine::ControlEvent event);
    void applyIndexAnswer(const JsonValue& value);
    void applyAttackAnswer(const JsonValue& value);
    void fillBossCell(BossCell1* cell);
    void stopListening();

    engine::RefPtr<Boss> boss_;
    engine::RefPtr<engine::Array> wordAttacks_;
    engine::RefPtr<engine::Array> myAttacks_;
    engine::RefPtr<engine::Array> topAttacks_;
    int myAtkTotal_ = 0;
    bool worldLinesArrived_ = false;  // the last world line pulses only when it is new
    std::unique_ptr<GXSocketChannel> channel_;
    engine::Node* closeButton = nullptr;  // a child
};
