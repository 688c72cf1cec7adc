#pragma once
// The world boss: one boss shared by every player, on a repeating schedule (waiting, open,
// ended). Its blood falls with every attack, of the players and of the simulated attackers
// that make a single local player see the event live. Every attack pushes its world line,
// the ranking, the blood and the state to the boss's watchers; the attacker's own members
// ("my_atk_*") go only into its own answers.
//
// States as the lobby shows them: 0 not open yet, 1 open with the boss alive, 2 boss killed
// (until the next cycle), 3 over without a kill.
//
// The boss endpoints call indexData() and attack(); the test controls set() and the
// simulated attacks. Every method moves the event on to the world clock's now first.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "EventSchedule.h"
#include "TimedEvent.h"

class BossEvent final : public TimedEvent {
public:
    static constexpr const char* kTopic = "wbb/index";

    struct Look {
        int cardId = 1;  // the picture "cardjiaosebody/card_role_body_%d.png"
        std::string name = "暗影魔龙";
        std::string infoOne = "普通攻击";
        std::string infoThree = "全力一击";
        std::string awardInfo = "对BOSS造成伤害即可获得银币奖励，伤害排名前十的玩家额外获得晶石；给予BOSS最后一击的玩家获得一张卡牌。";
    };
    struct Settings {
        // By default the boss opens two minutes after the first start and every hour after.
        EventSchedule::Lengths lengths{2 * 60'000, 30 * 60'000, 28 * 60'000};
        int bloodMax = 1'000'000;
        Look look;
        // Simulated attackers strike every few seconds while the boss is open.
        std::int64_t npcMinGapMs = 3000;
        std::int64_t npcMaxGapMs = 7000;
    };

    BossEvent(const EventContext& context, Settings settings);

    // The "data" of "wbb/index" for this player: the boss record, its state and countdown,
    // the ranking, the player's total, and (once open) the last world lines and the player's
    // own last lines, oldest first.
    nlohmann::json indexData(int uid);

    struct Attack {
        std::string refusal;  // set when the boss cannot be attacked now; nothing changed then
        int bloodBefore = 0;
        int bloodAfter = 0;
        int bloodMax = 0;
        bool killed = false;  // this attack killed the boss
        // The lobby members of the attacker's answer: "my_atk_total", "my_atk_record" (its own
        // line), "top_record", "boss_blood", "boss_state"; the world line comes by push.
        nlohmann::json data;
    };
    // A player's attack dealing `damage`; heavy: the strong attack (its world line is larger).
    Attack attack(int uid, const std::string& nickname, int damage, bool heavy);
    int state();
    // Why a boss in that state cannot be attacked; empty for an open boss.
    static std::string refusalIn(int state);
    int bloodMax();
    // How the boss looks (fixed for the server's life): the fights against it show its card.
    const Look& look() const { return settings_.look; }
    // The outcome of the last cycle that ended ({"cycle","killed","blood","blood_max",
    // "ranking"}), null before the first; for the awards of the next login.
    nlohmann::json lastResult();

    // Test controls. Every member is optional; a refusal text when the values do not fit.
    struct Override {
        std::optional<int> state;      // 0..3
        std::optional<int> countdown;  // seconds to the open (state 0) or to the end (state 1)
        std::optional<int> blood;
        std::optional<int> bloodMax;
        // A new cycle with these phase lengths, starting now (tests compress the schedule).
        std::optional<EventSchedule::Lengths> lengths;
        // Off: the simulated attackers hold back (tests call npcAttacks() instead); not stored.
        std::optional<bool> npcAttackers;
    };
    std::string set(const Override& values);
    // Simulated attacks at once (while open), and world lines without any damage.
    void npcAttacks(int times);
    void seedWorldLines(int count);

    // TimedEvent
    std::string topic() const override { return kTopic; }
    std::string storeName() const override { return "boss"; }
    bool restore(const nlohmann::json& state, std::string& error) override;
    void advance() override;
    std::optional<nlohmann::json> snapshotFor(int uid) override;

    static constexpr std::size_t kLinesKept = 10;

private:
    struct Attacker {
        std::string name;
        std::int64_t damage = 0;
    };
    void advanceTo(std::int64_t nowMs);  // the caller holds mutex_
    void open(std::int64_t atMs);
    void close();
    void startCycle();
    void strike(int id, const std::string& name, int damage, bool heavy, nlohmann::json* ownLine);
    void npcStrike(std::int64_t atMs);
    int stateIn(EventPhase phase) const;
    nlohmann::json ranking() const;
    std::int64_t damageOf(int id) const;
    void publish(nlohmann::json data);
    void save();
    nlohmann::json stored() const;

    const EventContext& context_;
    Settings settings_;
    std::mutex mutex_;
    EventSchedule schedule_;
    EventPhase announced_ = EventPhase::Waiting;  // the phase the pushes have told
    int blood_ = 0;
    int bloodMax_ = 0;
    std::map<int, Attacker> attackers_;  // by uid; simulated attackers have ids below 0
    std::deque<nlohmann::json> worldLines_;
    std::map<int, std::deque<nlohmann::json>> ownLines_;
    std::int64_t nextNpcAt_ = 0;
    std::uint64_t npcDraws_ = 0;
    bool npcOn_ = true;
    nlohmann::json lastResult_;  // the outcome of the last cycle that ended
};
