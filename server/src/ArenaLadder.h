#pragma once
// The arena ladder: ranks 1..N held by simulated fighters, a few empty ranks, and the players,
// who join at the entry rank on their first visit. A player challenges a better rank; a won
// fight swaps the two ranks. Each challenge starts a cooldown and counts against the day's
// challenges; crystals clear the cooldown or buy one more challenge. Once a day the ladder
// settles: every player may then collect the award of the rank held at that moment.
// The same standings give the twelve signs' ranking: a member scores by its rank, and a sign
// also scores for every attack its players win in the team wars.
//
// The ladder keeps its own lock and never takes a player's: endpoints hold their player, read
// it, and hand the ladder what it needs (the player's look, the fight's outcome). A challenge
// is therefore checked first, fought outside the ladder, then finished; finishing checks
// again that both ranks are still where they were.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "TimedEvent.h"

class ArenaLadder final : public TimedEvent {
public:
    struct Settings {
        int size = 300;
        int entryRank = 150;                    // a new player takes the first held rank from here on
        std::vector<int> emptyRanks{145, 147};  // ranks nobody holds at the start
        int cooldownSeconds = 300;
        int challengesPerDay = 10;
        int resetPrice = 20;      // crystals to clear a cooldown
        int challengePrice = 30;  // crystals for one more challenge today
        int settleSecondOfDay = 21 * 3600;  // world time of the daily settlement
    };
    // How a ladder member shows in a row (the player's figures at its last visit).
    struct Look {
        int uid = 0;
        std::string nickname;
        int sign = 0;
        int sort = 1;
        int face = 0;
        int level = 1;
        int star = 1;
        int vip = 0;
        int atkMin = 0;
        int atkMax = 0;
    };
    // Simulated fighters have uids from here on: below them are players only.
    static constexpr int kNpcUidBase = 900'000;
    static bool isNpc(int uid) { return uid > kNpcUidBase; }

    ArenaLadder(const EventContext& context, const Catalogue& catalogue, Settings settings);
    ArenaLadder(const EventContext& context, const Catalogue& catalogue) : ArenaLadder(context, catalogue, Settings{}) {}

    // A player's visit: joins the ladder the first time, and keeps its look for the rows.
    void visit(const Look& look);
    int rankOf(int uid);
    // "arena_data": the player's standing as the arena screens read it.
    nlohmann::json record(int uid);
    // Eight better ranks, the own one and one worse, in rank order ("uid" 0: an empty rank).
    nlohmann::json listAround(int uid);
    nlohmann::json topList(int count = 20);

    struct Check {
        enum class Kind { Refused, Changed, Moved, Cooling, NoChallenges, Fight } kind = Kind::Refused;
        std::string msg;
        int holder = 0;  // Fight: the uid at the challenged rank
    };
    // What a challenge of rank tono, held by ruid as the client saw it, comes to now. Moved:
    // the rank was empty and the player has taken it.
    Check check(int uid, int tono, int ruid);
    // A simulated fighter's line-up, as a stage's enemies (name = its nickname).
    std::optional<Stage> npcLineup(int uid) const;
    struct Finish {
        bool fought = false;  // false: a rank changed while fighting; nothing was counted
        int rank = 0;         // the player's rank afterwards
        std::string fightMsg;
    };
    Finish finish(int uid, int tono, int holder, bool won);

    // Purchases: the price when it applies (refusal empty), else the refusal.
    struct Offer {
        int price = 0;
        std::string refusal;
    };
    Offer resetOffer(int uid);
    Offer challengeOffer(int uid);
    void clearCooldown(int uid);
    void addChallenge(int uid);

    struct Award {
        bool due = false;
        int rank = 0;
        int money1 = 0;
        int money2 = 0;
    };
    Award award(int uid);      // what is due, without taking it
    void collectAward(int uid);  // marks it taken
    static Award awardFor(int rank);

    // The twelve signs by score, with their five best members.
    nlohmann::json signRanking();
    // A team-war attack won by a player of this sign (1..12; others count for nobody).
    void creditWarWin(int sign);
    static constexpr int kWarWinScore = 50;
    std::optional<Look> npcLook(int uid) const;

    // The daily settlement now (also a test control); the next one stays at its time.
    void settle();
    // Test controls.
    void setCooldown(int uid, int seconds);
    void setChallengesUsed(int uid, int used);

    std::string topic() const override { return "arena/index"; }
    std::string storeName() const override { return "arena"; }
    bool restore(const nlohmann::json& state, std::string& error) override;
    void advance() override;
    std::optional<nlohmann::json> snapshotFor(int) override { return std::nullopt; }

    static constexpr const char* kCooling = "挑战冷却中，是否花费%d晶石清除？";

private:
    struct Standing {
        Look look;
        std::int64_t lockUntilMs = 0;  // world time the cooldown ends
        std::int64_t day = 0;        // the day the counts belong to
        int fightsToday = 0;
        int boughtToday = 0;
        int buyTimes = 0;
        int awardDue = 0;
        int awardNo = 0;
    };
    void moveOn();  // settlement and the day's counts up to now; lock held
    Standing& standing(int uid);  // lock held; joins the ladder
    int rankLocked(int uid) const;
    int challengesLeft(const Standing& standing) const;
    int lockLeft(const Standing& standing) const;
    nlohmann::json row(int rank) const;
    Look lookOf(int uid) const;
    nlohmann::json stored() const;
    void save() const;

    const EventContext& context_;
    const Catalogue& catalogue_;
    Settings settings_;
    mutable std::mutex mutex_;
    std::vector<int> ranks_;  // ranks_[r - 1]: the uid at rank r, 0 empty
    std::map<int, Standing> players_;
    std::int64_t nextSettle_ = 0;
    std::map<int, int> warScores_;  // by sign
};
