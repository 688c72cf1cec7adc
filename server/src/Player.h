#pragma once
// One player's stored state. Plain data: the rules that change it live in World.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct OwnedCard {
    int bid = 0;  // unique across the world: other players' cards are looked up by bid too
    int type = 0;
    int cid = 0;
    int level = 1;
    int exp = 0;  // cumulative
    int star = 1;
    int sort = 1;
    int cardScore = 0;
    int actskillLevel = 1;
};

struct LineupSlot {
    int heroBid = 0;
    int armourBid = 0;
    int stoneBid = 0;
};

// Action points regenerate one per kSecondsPerPoint up to kCeiling. Stored as the value at a
// moment; the current value is derived, so nothing needs a timer.
struct ActionPoints {
    static constexpr int kCeiling = 120;
    static constexpr int kSecondsPerPoint = 300;
    int value = kCeiling;
    std::int64_t since = 0;  // the next point accrues from here

    struct Now {
        int value;
        int remain;  // seconds elapsed toward the next point, 0..299 (0 when full)
    };
    Now at(std::int64_t now) const { return at(now, kCeiling, kSecondsPerPoint); }
    // Folds the regenerated points into value; spending or adding starts from here.
    void settle(std::int64_t now) { settle(now, kCeiling, kSecondsPerPoint); }
    // The same for points with limits of their own (the world boss's).
    Now at(std::int64_t now, int ceiling, int secondsPerPoint) const;
    void settle(std::int64_t now, int ceiling, int secondsPerPoint);
};

// The world boss's action points: spent by attacks on the boss, bought back with crystals.
struct BossActionPoints {
    static constexpr int kCeiling = 50;
    static constexpr int kSecondsPerPoint = 12;
};

struct Player {
    static constexpr int kLineupSize = 10;

    int uid = 0;
    std::string puid;
    std::string udid;
    std::string nickname;
    int sign = 0;  // the gold hero chosen at creation, 1..12
    int level = 1;
    int exp = 0;   // experience inside the current level
    int vip = 0;
    int paidYuan = 0;
    int money1 = 0;
    int money2 = 0;
    std::array<int, 4> moneyS{};  // war souls: bronze, silver, gold, god
    std::array<int, 4> moneyP{};  // fragments: bronze, silver, gold, god
    ActionPoints ap;
    ActionPoints wbbAp{BossActionPoints::kCeiling, 0};  // at the boss's limits
    int maxBag = 60;
    int openPositions = 3;  // line-up positions unlocked; the rest show their unlock text
    int part1 = 0;
    int part1Sub = 0;
    int part2 = 0;
    int part2Limit = 1;
    std::map<int, int> part2Times;  // dungeon id -> tries today
    std::int64_t part2Day = 0;      // day the tries belong to
    int noGuide = 0;
    int skipFight = 3;
    std::vector<int> clearedStages;  // stages won at least once
    int fights = 0;  // fights fought so far; with the world's seed it seeds the next one
    std::vector<OwnedCard> cards;
    std::array<LineupSlot, kLineupSize> lineup{};
    std::vector<std::string> receipts;  // store orders already credited
    // Event tries per stage and day. In memory only (not stored): a restart gives them back.
    std::map<std::pair<int, std::int64_t>, int> eventTries;
    std::vector<int> collectedAwards;   // award list * 1000 + award id
    std::vector<int> cardHistory;       // kind * 100000 + cid of every card ever given
    std::map<std::string, int> missionCounts;  // actions counted toward missions, by counter
    std::vector<int> missionsCollected;        // mission ids
    std::int64_t missionDay = -1;              // day the daily counts belong to
    int signInCount = 0;                       // days signed in so far (the cycle is seven)
    std::int64_t signInDay = -1;               // day of the last sign-in
    std::vector<int> levelUpAwardsCollected;   // the levels whose award was collected
    std::vector<int> mailsRead;                // message ids a list has shown
    std::vector<int> mailsCollected;           // message ids whose attachment was collected
    std::int64_t mailSince = -1;               // when the welcome messages arrived
    std::vector<int> giftsClaimed;             // ids of the gift codes claimed (not the codes)

    const OwnedCard* card(int bid) const;
    OwnedCard* card(int bid);
    bool isActive(int bid) const;  // stands in the line-up or is worn there
    // Owned now or at any time since the history was kept.
    bool hasEverOwned(int type, int cid) const;
    void rememberCard(int type, int cid);
};

void to_json(nlohmann::json& json, const Player& player);
void from_json(const nlohmann::json& json, Player& player);
