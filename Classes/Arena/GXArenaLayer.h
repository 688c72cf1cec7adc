#pragma once
// The arena (hub tab 4): the head panel (GXArenaHeadLayer), the status line, and the list of
// players around the player's rank, each with a challenge button (GXArenaCell). The hub builds
// it, lays it out and asks for the ladder ("arena/index").
//
// Challenging. A row's button sends "fight/arena_fight" with the player's rank, the row's rank
// and uid; the answer's fight plays in a fight scene over the hub, and one second after the
// hub is back the screen refreshes and shows the answer's "fight_msg". Until the challenge is
// answered the top bar is not refreshed (it would tell the outcome before the fight is seen);
// any other request or any answer ends that. An answer without a fight only refreshes.
//
// The player's arena record is always the user's (GXUser::getArenaData, kept by the envelope
// of every answer); the screen keeps only the list it was last sent. Without a record there is
// no own rank to challenge from: a challenge asks for the ladder again instead.
//
// The cooldown. While the record's cooldown runs, a band over the list counts it down once a
// second to the record's deadline on the steady clock (whichever answer brought it), and
// offers to clear it ("消除时间": the server's price question, status 103). A challenge
// refused with 103 (cooling down) or 102 (no challenges left) asks "购买" in an alert over the
// hub; buying sends "shop/buy_arena_reset_time" or "shop/buy_arena_fight_once".
//
// The list's place. The scroll offset taken at a challenge comes back when the screen
// refreshes after the fight, unless the fight was won (the list then comes around the new
// rank): offset (0, 0), the end of the list, where the player's own row and the ranks just
// above it are. Other refreshes show that end too.

#include <string>

#include "Framework/GXBaseTableLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

class GXArenaCooldownBand;
class GXArenaHeadLayer;
class GXArenaHub;
class User;
namespace engine {
class Label;
}

class GXArenaLayer : public GXBaseTableLayer, public GXTableCellDelegate {
public:
    static constexpr const char* kIndexTag = "0";
    static constexpr const char* kAwardTag = "1";
    static constexpr const char* kBuyResetTag = "2";
    static constexpr const char* kBuyChallengeTag = "3";
    static constexpr const char* kChallengeTag = "4";  // also the reset price question's
    static constexpr int kNoChallengesLeft = 102;
    static constexpr int kCoolingDown = 103;
    static constexpr float kRowHeight = 138;
    static constexpr float kRefreshDelay = 1;  // after the fight answer, while the hub is shown
    static constexpr int kOverListZ = 3;

    GX_CREATE_FUNC(GXArenaLayer)
    const char* kind() const override { return "GXArenaLayer"; }

    // Builds the screen in its content size (set it first).
    void layoutSubLayers() override;
    // The refresh after a fight: the top bar, the head, the list at its saved place, then the
    // fight's message.
    void layerDidAppear() override;
    // Skipped while a challenge is out.
    void userDataUpdate() override;
    // Requests of this screen other than the challenge (tag "0").
    void postURL(const std::string& path, const std::string& params) override;
    void requestFinish(engine::HttpClient* client, engine::HttpResponse* response) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void processNetStateWith(JsonValue value) override;
    void alertLayerClickedButtonAtIndex(engine::Node* alert, int index) override;

    // The head, the status line and the band from the user's arena record, then the list from
    // its end.
    void updateUI();
    // The band: built (or only refreshed) while the cooldown runs, removed when it is over.
    void showCountdownLayer();
    void updateCountDownText(float dt = 1);
    void cancelCountDownLayer();
    // "消除时间": removes the band and asks for the price of clearing the cooldown.
    void resetcountDownLayer();
    // The head's buttons, by GXArenaHeadLayer tag.
    void selectedAwardButtonClick(int tag);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    // Tag 10 (the face): that player's card (not for an empty rank); tag 11: the challenge.
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int index) override;

    // The list shown (User records); nullptr before the first.
    engine::Array* getRankList() const { return RankList_.get(); }
    GXArenaHeadLayer* getHeadLayer() const { return headLayer; }
    engine::Label* getStatusLabel() const { return statusLabel; }
    GXArenaCooldownBand* getCountdownLayer() const { return countdownLayer; }
    bool isFighting() const { return fighting; }
    engine::Point getSavedOffset() const { return savedOffset; }
    const std::string& getFightMessage() const { return fightMessage; }

protected:
    ~GXArenaLayer() override = default;

private:
    // Sends a request other than the challenge.
    void send(const std::string& path, const std::string& params, const char* tag);
    void challenge(User* opponent);
    // Steps of updateUI before the list: the head, the status line, the band.
    void refreshHeadAndStatus();
    void adoptRankList(const JsonValue& value);
    void playFight(const JsonValue& value);
    void refreshAfterFight(float dt);
    void showCountdownOrCancel();
    GXArenaHub* hub() const;
    engine::Node* alertParent();

    engine::RefPtr<engine::Array> RankList_;
    bool fighting = false;
    engine::Point savedOffset{0, 0};
    std::string fightMessage;
    // Children.
    GXArenaHeadLayer* headLayer = nullptr;
    engine::Label* statusLabel = nullptr;
    GXArenaCooldownBand* countdownLayer = nullptr;
};
