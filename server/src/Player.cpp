/*
 * Derives regenerating action points from a stored value and moment, searches a player's cards and
 * line-up, and converts the whole state to and from JSON. ActionPoints::at only computes, and
 * settle writes its result back. to_json and from_json have to name the same keys: one missing
 * from either side falls back to its default after a reload. hasEverOwned and rememberCard share
 * one key format in cardHistory.
 */
#include "Player.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

ActionPoints::Now ActionPoints::at(std::int64_t now, int ceiling, int secondsPerPoint) const
{
    // Points above the ceiling are kept as they are; they just stop regenerating.
    if (value >= ceiling) return {value, 0};
    // A clock that went backwards counts as no time passed, so points are never taken away.
    const std::int64_t elapsed = std::max<std::int64_t>(0, now - since);
    const std::int64_t total = value + elapsed / secondsPerPoint;
    if (total >= ceiling) return {ceiling, 0};
    // With value 10, since 300, now 1000 and 300 seconds per point, 700 seconds have passed: 12
    // points and 100 seconds toward the next. The cast cannot overflow, as total is below the
    // ceiling here.
    return {static_cast<int>(total), static_cast<int>(elapsed % secondsPerPoint)};
}

void ActionPoints::settle(std::int64_t now, int ceiling, int secondsPerPoint)
{
    const Now current = at(now, ceiling, secondsPerPoint);
    value = current.value;
    // Moves since back by the part of a point already earned, so settling often loses nothing: in
    // the example above since becomes 900 and the next point still comes at 1200. At the ceiling
    // remain is 0, so regeneration counts from now and time spent full earns nothing.
    since = now - current.remain;
}

const OwnedCard* Player::card(int bid) const
{
    for (const auto& c : cards)
        if (c.bid == bid) return &c;
    return nullptr;
}

OwnedCard* Player::card(int bid)
{
    // Reuses the const search. Dropping const is allowed because this overload only runs on a
    // non-const Player. The pointer leads into the cards vector, so adding or removing cards can
    // invalidate it.
    return const_cast<OwnedCard*>(std::as_const(*this).card(bid));
}

bool Player::isActive(int bid) const
{
    // 0 marks an empty place in a slot. Without this check, bid 0 would match every slot that is
    // not completely filled.
    if (bid == 0) return false;
    return std::any_of(lineup.begin(), lineup.end(), [bid](const LineupSlot& s) {
        return s.heroBid == bid || s.armourBid == bid || s.stoneBid == bid;
    });
}

// These conversions give a missing member the value it has in a default-made struct, so a row
// without it still loads.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(OwnedCard, bid, type, cid, level, exp, star, sort,
                                                cardScore, actskillLevel)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LineupSlot, heroBid, armourBid, stoneBid)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ActionPoints, value, since)

void to_json(nlohmann::json& json, const Player& p)
{
    json = {{"uid", p.uid},           {"puid", p.puid},         {"udid", p.udid},
            {"nickname", p.nickname}, {"sign", p.sign},         {"level", p.level},
            {"exp", p.exp},           {"vip", p.vip},           {"paidYuan", p.paidYuan},
            {"money1", p.money1},     {"money2", p.money2},     {"moneyS", p.moneyS},
            {"moneyP", p.moneyP},     {"ap", p.ap},             {"wbbAp", p.wbbAp},       {"maxBag", p.maxBag},
            {"openPositions", p.openPositions},                 {"part1", p.part1},
            {"part1Sub", p.part1Sub}, {"part2", p.part2},       {"part2Limit", p.part2Limit},
            {"part2Times", p.part2Times},                       {"part2Day", p.part2Day},
            {"noGuide", p.noGuide},   {"skipFight", p.skipFight}, {"fights", p.fights},
            {"clearedStages", p.clearedStages},
            {"cards", p.cards},
            {"lineup", p.lineup},     {"receipts", p.receipts},
            {"collectedAwards", p.collectedAwards}, {"cardHistory", p.cardHistory},
            {"missionCounts", p.missionCounts}, {"missionsCollected", p.missionsCollected},
            {"missionDay", p.missionDay},     {"signInCount", p.signInCount},
            {"signInDay", p.signInDay},       {"levelUpAwardsCollected", p.levelUpAwardsCollected},
            {"mailsRead", p.mailsRead},       {"mailsCollected", p.mailsCollected},
            {"mailSince", p.mailSince},
            {"giftsClaimed", p.giftsClaimed}};
}

// Resets p first, then overwrites it member by member. When a member throws, p is left partly
// filled, so the caller must not go on using it.
void from_json(const nlohmann::json& json, Player& p)
{
    const Player defaults;
    // A member of the wrong type names itself: a damaged row is reported, not guessed at.
    auto read = [&](const char* key, auto& field) {
        try {
            // The fallback is the field's own value, which is still the default because p was just
            // reset. An absent key is therefore no error; only a value that cannot be converted
            // is.
            field = json.value(key, std::decay_t<decltype(field)>{field});
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error(std::string("member \"") + key + "\": " + e.what());
        }
    };
    p = defaults;
    read("uid", p.uid);
    read("puid", p.puid);
    read("udid", p.udid);
    read("nickname", p.nickname);
    read("sign", p.sign);
    read("level", p.level);
    read("exp", p.exp);
    read("vip", p.vip);
    read("paidYuan", p.paidYuan);
    read("money1", p.money1);
    read("money2", p.money2);
    read("moneyS", p.moneyS);
    read("moneyP", p.moneyP);
    read("ap", p.ap);
    read("wbbAp", p.wbbAp);
    read("maxBag", p.maxBag);
    read("openPositions", p.openPositions);
    read("part1", p.part1);
    read("part1Sub", p.part1Sub);
    read("part2", p.part2);
    read("part2Limit", p.part2Limit);
    read("part2Times", p.part2Times);
    read("part2Day", p.part2Day);
    read("noGuide", p.noGuide);
    read("skipFight", p.skipFight);
    read("fights", p.fights);
    read("clearedStages", p.clearedStages);
    read("cards", p.cards);
    read("lineup", p.lineup);
    read("receipts", p.receipts);
    read("collectedAwards", p.collectedAwards);
    read("cardHistory", p.cardHistory);
    read("missionCounts", p.missionCounts);
    read("missionsCollected", p.missionsCollected);
    read("missionDay", p.missionDay);
    read("signInCount", p.signInCount);
    read("signInDay", p.signInDay);
    read("levelUpAwardsCollected", p.levelUpAwardsCollected);
    read("mailsRead", p.mailsRead);
    read("mailsCollected", p.mailsCollected);
    read("mailSince", p.mailSince);
    read("giftsClaimed", p.giftsClaimed);
}

namespace {
// Packs kind and cid into one number: type 2 with cid 31 gives 200031. Keys stay distinct while
// cid is within 0..99999. They are stored with the player, so another stride would make saved
// histories unreadable.
constexpr int kHistoryKindStride = 100000;
}

bool Player::hasEverOwned(int type, int cid) const
{
    // Cards in hand are checked as well, so one that was never written to the history still
    // counts.
    for (const OwnedCard& owned : cards)
        if (owned.type == type && owned.cid == cid) return true;
    const int key = type * kHistoryKindStride + cid;
    return std::find(cardHistory.begin(), cardHistory.end(), key) != cardHistory.end();
}

void Player::rememberCard(int type, int cid)
{
    // Writes each key at most once. A card already in cards counts as owned, so this has to run
    // before the card is added there, or nothing is recorded.
    if (!hasEverOwned(type, cid)) cardHistory.push_back(type * kHistoryKindStride + cid);
}
