#pragma once
// A team war: the constellation war ("sw/index": two sides of zodiac signs) or the sanctuary
// contest ("sywar/index": two rosters of players), on a repeating schedule (waiting, running,
// ended). Simulated fighters of both sides fight each other every few seconds while the war
// runs, so that a single local player sees it live; a player fights a simulated fighter of
// the other side. Every fight's winner scores one for its side. After each fight the war
// pushes its totals, the fight's line, the top lists (and the sign lists) to its own watchers
// only: both wars push "sw", but their top lists hold different records. A player's cooldown
// goes into its own answers, never into a broadcast.
//
// Enrolment: in the constellation war a player fights for the side its sign is on (not on a
// side: not enrolled, "class_name" empty); in the sanctuary contest it joins the smaller side
// on its first visit of a war.
//
// The war endpoints call indexData(), attack() and buyCooldown(); the test controls set() and
// the simulated fights. Every method moves the war on to the world clock's now first.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "EventSchedule.h"
#include "TimedEvent.h"

class WarEvent final : public TimedEvent {
public:
    enum class Kind { Constellation = 1, Sanctuary = 2 };  // the "sw_type" of the user record

    struct Settings {
        Kind kind = Kind::Constellation;
        // By default a war starts three minutes after the first start and every hour after.
        EventSchedule::Lengths lengths{3 * 60'000, 20 * 60'000, 37 * 60'000};
        int cooldownSeconds = 30;
        int cooldownPrice = 20;  // crystals
        // The constellation war's two sides, sign ids 1..12 (at most six a side).
        std::vector<int> side1{1, 5, 9};
        std::vector<int> side2{2, 6, 10};
        int npcsPerSide = 6;
        std::int64_t npcMinGapMs = 3000;
        std::int64_t npcMaxGapMs = 5000;
    };
    // A player as the war shows it (taken from the player at each request).
    struct Look {
        int uid = 0;
        std::string nickname;
        int sign = 0;  // 1..12
        int sort = 1;
        int face = 0;
        int level = 1;
    };
    // The simulated fighter a player's attack meets.
    struct Opponent {
        int id = 0;
        std::string name;
        int level = 1;
    };

    static constexpr std::size_t kLinesKept = 8;
    static constexpr std::size_t kRankingRows = 10;
    static constexpr std::size_t kRosterShown = 6;
    static constexpr const char* kSideColour1 = "12A0FF";
    static constexpr const char* kSideColour2 = "FF4040";

    WarEvent(const EventContext& context, Settings settings);

    Kind kind() const { return settings_.kind; }
    // The war's name in its texts ("星座战争", "圣域争霸").
    const char* title() const;

    // The "data" of the index answer for this player: "my_data", the totals, the last lines,
    // the top lists (and sign lists), "cold_time", "war_result", "award_info", "war_state"
    // and "war_countdown".
    nlohmann::json indexData(const Look& look);

    struct Attack {
        int status = 1;       // 1 fought; 0 refused (msg); 2 still cooling down (msg)
        std::string msg;
        bool won = false;
        // The screen's members of the answer: "my_data", totals, top lists, sign lists,
        // "cold_time"; the fight's line comes by push.
        nlohmann::json data;
    };
    // A player's attack; `fight` plays it against the opponent and says whether the player won
    // (it runs under the war's lock and must not take it again).
    Attack attack(const Look& look, const std::function<bool(const Opponent&)>& fight);

    // The price of clearing the player's cooldown, or the refusal when it has none.
    struct Offer {
        int price = 0;
        std::string refusal;
    };
    Offer cooldownOffer(int uid);
    // Clears it; the answer's "data": "cold_time" 0 and the phase members.
    nlohmann::json clearCooldown(int uid);

    // Test controls. Every member is optional; a refusal text when the values do not fit.
    struct Override {
        std::optional<int> state;      // 0..2
        std::optional<int> countdown;  // seconds to the start (state 0) or to the end (state 1)
        std::optional<EventSchedule::Lengths> lengths;  // a new cycle with these lengths, from now
        std::optional<int> cooldownSeconds;
        std::optional<std::vector<int>> side1;
        std::optional<std::vector<int>> side2;
    };
    std::string set(const Override& values);
    void npcFights(int times);  // while the war runs
    void setCooldown(int uid, int seconds);

    // TimedEvent
    std::string topic() const override;
    std::string storeName() const override;
    bool restore(const nlohmann::json& state, std::string& error) override;
    void advance() override;
    std::optional<nlohmann::json> snapshotFor(int uid) override;

private:
    struct Fighter {
        std::string name;
        int side = 0;  // 1, 2; 0 not enrolled
        int sign = 0;
        int sort = 1;
        int face = 0;
        int level = 1;
        int wins = 0;
        int streak = 0;
        std::int64_t coolUntilMs = 0;
    };
    bool constellation() const { return settings_.kind == Kind::Constellation; }
    void advanceTo(std::int64_t nowMs);  // the caller holds mutex_
    void close();
    void startCycle();
    Fighter& enrol(const Look& look);
    int sideOfSign(int sign) const;
    void fight(int attackerId, int defenderId, bool attackerWon);
    void npcFight(std::int64_t atMs);
    std::int64_t nextNpcGap();
    int stateFor(EventPhase phase) const;
    int coldTimeOf(int uid, std::int64_t nowMs) const;
    std::string resultText() const;
    nlohmann::json myData(int uid) const;
    nlohmann::json standings() const;  // totals, top lists and sign lists
    nlohmann::json phaseData(std::int64_t nowMs) const;
    std::vector<int> npcsOf(int side) const;
    void publish(nlohmann::json data);
    void save();
    nlohmann::json stored() const;

    const EventContext& context_;
    Settings settings_;
    std::mutex mutex_;
    EventSchedule schedule_;
    EventPhase announced_ = EventPhase::Waiting;  // the phase the pushes have told
    std::map<int, Fighter> fighters_;              // players by uid; simulated fighters below 0
    std::deque<nlohmann::json> lines_;
    int totals_[2] = {0, 0};
    std::int64_t nextNpcAt_ = 0;
    std::uint64_t npcDraws_ = 0;
};
