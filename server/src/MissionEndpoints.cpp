/*
 * Keeps three kinds of rewards, each with its rules in a constant table and its progress on the
 * player: missions, a seven-day sign-in and awards for reaching a level. Other handlers report
 * actions through missionProgress, which adds to a counter; statuses are worked out from counters
 * and collected ids when asked for, not stored. Days are whole UTC days of the world's clock, and
 * startToday must run before mission state is changed, or counts of an earlier day would mix with
 * today's. The badge functions only read the player.
 */
#include "MissionEndpoints.h"

#include <algorithm>
#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "GameServer.h"
#include "engine/base/Log.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
enum MissionType { kDaily = 1, kMainLine = 2 };
enum MissionStatus { kNew = 0, kInProgress = 1, kDone = 2, kCollected = 3 };
enum ItemIco { kSilverIco = 101, kCrystalIco = 102 };

// Rewards are items only: the mission list does not present cards.
struct MissionRule {
    // The mid is what missionsCollected stores, so it has to be unique across both mission types
    // and must not be reused.
    int mid;
    int mtype;
    const char* title;
    const char* content;
    MissionCounter counter;
    int goal;
    int awardIco;
    int silver;
    int crystals;
    // Zero means no target; the list then sends zeros for the target fields.
    int targetType = 0;  // a card the mission is about, shown as its target
    int targetIco = 0;
};

const std::array<MissionRule, 5>& missions()
{
    static const std::array<MissionRule, 5> rules{{
        {1, kDaily, "通关3个剧情关卡", "今日通关任意3个剧情关卡", MissionCounter::StoryWins, 3, kCrystalIco, 0, 20},
        {2, kMainLine, "升级任意卡牌", "使用材料卡牌升级一次任意卡牌", MissionCounter::CardLevelUps, 1, kSilverIco, 5000, 0,
         kHero, 1},
        {3, kDaily, "抽取1次潘多拉宝盒", "今日在商城抽取一次潘多拉宝盒", MissionCounter::Draws, 1, kCrystalIco, 0, 50},
        {4, kDaily, "完成1次兑换", "今日完成一次卡牌兑换", MissionCounter::Exchanges, 1, kSilverIco, 3000, 0},
        {5, kDaily, "签到1次", "今日在签到奖励中签到一次", MissionCounter::SignIns, 1, kSilverIco, 2000, 0},
    }};
    return rules;
}

// The key is the enumerator's position, so SignIns is "0" and StoryWins "1". Reordering
// MissionCounter would hand counts already kept to other missions.
std::string counterKey(MissionCounter counter) { return std::to_string(static_cast<int>(counter)); }

// Daily missions start again each day: their counts and collections are dropped.
void startToday(const World& world, Player& player)
{
    // Whole division puts the change of day at midnight UTC: second 86399 is day 0 and second
    // 86400 is day 1.
    const std::int64_t today = world.now() / kSecondsPerDay;
    if (player.missionDay == today) return;
    player.missionDay = today;
    for (const MissionRule& rule : missions()) {
        if (rule.mtype != kDaily) continue;
        // The count is dropped by counter, not by mission. A main-line mission must therefore not
        // share a counter with a daily one, or it would lose its progress each day; CardLevelUps
        // is used by mission 2 alone and survives.
        player.missionCounts.erase(counterKey(rule.counter));
        auto& collected = player.missionsCollected;
        collected.erase(std::remove(collected.begin(), collected.end(), rule.mid), collected.end());
    }
}

int countOf(const Player& player, MissionCounter counter)
{
    const auto found = player.missionCounts.find(counterKey(counter));
    return found == player.missionCounts.end() ? 0 : found->second;
}

bool collected(const Player& player, int mid)
{
    return std::find(player.missionsCollected.begin(), player.missionsCollected.end(), mid) !=
           player.missionsCollected.end();
}

// Status as of the player's mission day (a list asked for on a new day starts it first).
int statusOf(const Player& player, const MissionRule& rule)
{
    // Collected is tested first because the count stays at or above the goal after the reward is
    // taken. For mission 1, with goal 3, counts 0, 2 and 3 give kNew, kInProgress and kDone.
    if (collected(player, rule.mid)) return kCollected;
    const int count = countOf(player, rule.counter);
    if (count >= rule.goal) return kDone;
    return count > 0 ? kInProgress : kNew;
}

// The sum works as one figure because each rule pays in a single currency: mission 1 gives 0 + 20
// = 20. A rule with both would show a mixed total under one picture.
int awardValue(const MissionRule& rule) { return rule.silver + rule.crystals; }

GameAnswer missionList(GameRequest& request)
{
    Player& player = *request.player;
    startToday(request.world, player);
    nlohmann::json rows = nlohmann::json::array();
    for (const MissionRule& rule : missions()) {
        const CardType* target = rule.targetType ? request.world.catalogue().find(rule.targetType, rule.targetIco) : nullptr;
        rows.push_back({{"mid", rule.mid},
                        {"mtype", rule.mtype},
                        {"type", 0},
                        {"sort", 0},
                        {"ico", 0},
                        {"target_type", target ? rule.targetType : 0},
                        {"target_sort", target ? target->sort : 0},
                        {"target_ico", target ? target->cid : 0},
                        {"status", statusOf(player, rule)},
                        {"award_ico", rule.awardIco},
                        {"award_value", awardValue(rule)},
                        {"title", rule.title},
                        {"content", rule.content}});
    }
    GameAnswer answer;
    answer.body = {{"ok", 1}, {"mission_list", std::move(rows)}};
    // Asking for the list can itself change the player, since startToday may have dropped
    // yesterday's daily state.
    answer.changed = &player;
    return answer;
}

GameAnswer collectMission(GameRequest& request)
{
    Player& player = *request.player;
    startToday(request.world, player);
    const int mid = request.form.integer("mid");
    const int mtype = request.form.integer("mtype");
    const auto& rules = missions();
    // Both numbers must match, so mid 1 sent with the main-line type is answered as an unknown
    // mission.
    const auto rule = std::find_if(rules.begin(), rules.end(),
                                   [&](const MissionRule& r) { return r.mid == mid && r.mtype == mtype; });
    if (rule == rules.end()) return {{{"ok", 0}, {"msg", "任务不存在"}}};
    const int status = statusOf(player, *rule);
    GameAnswer answer;
    answer.body = {{"ok", 1}};
    if (status == kCollected) return answer;  // a resent collect: nothing granted twice
    if (status != kDone) return {{{"ok", 0}, {"msg", "任务未完成"}}};
    // This entry turns the status into kCollected, so it belongs with the grant below. For a daily
    // mission startToday removes it again on a later day.
    player.missionsCollected.push_back(rule->mid);
    player.money1 += rule->silver;
    player.money2 += rule->crystals;
    engine::log("missions: player %d collected mission %d", player.uid, rule->mid);
    answer.changed = &player;
    return answer;
}

// --- the seven-day sign-in ---------------------------------------------------------------

constexpr int kSignInDays = 7;

struct SignInAward {
    const char* title;
    int ico;
    int silver;
    int crystals;
};
// Indexed by todayInCycle, so entry 0 is day 1. The amounts are written out in the titles as well
// and have to be changed together.
constexpr SignInAward kSignInAwards[kSignInDays] = {
    {"第1天：银币x1000", kSilverIco, 1000, 0},   {"第2天：银币x2000", kSilverIco, 2000, 0},
    {"第3天：水晶x20", kCrystalIco, 0, 20},      {"第4天：银币x5000", kSilverIco, 5000, 0},
    {"第5天：水晶x50", kCrystalIco, 0, 50},      {"第6天：银币x10000", kSilverIco, 10000, 0},
    {"第7天：水晶x100", kCrystalIco, 0, 100},
};

bool signedInToday(const World& world, const Player& player)
{
    return player.signInDay == world.now() / kSecondsPerDay;
}

// Today's place in the cycle, 0..6: the days signed so far, the cycle starting again after seven.
int todayInCycle(const Player& player) { return player.signInCount % kSignInDays; }

GameAnswer signIn(GameRequest& request)
{
    Player& player = *request.player;
    if (signedInToday(request.world, player)) return {{{"ok", 0}, {"msg", "今日已签到"}}};
    // The award is picked before signInCount goes up: a first sign-in has count 0 and takes day
    // 1's silver, and the eighth has count 7, again entry 0. The place follows the number of
    // sign-ins, not the calendar, so a skipped day only delays the next award.
    const SignInAward& award = kSignInAwards[todayInCycle(player)];
    player.money1 += award.silver;
    player.money2 += award.crystals;
    player.signInDay = request.world.now() / kSecondsPerDay;
    ++player.signInCount;
    // The sign-in also counts toward daily mission 5, whose own reward is collected separately.
    missionProgress(request.world, player, MissionCounter::SignIns);
    GameAnswer answer;
    answer.body = {{"ok", 1}};
    answer.changed = &player;
    return answer;
}

// --- level-up awards -----------------------------------------------------------------------

constexpr std::array<int, 4> kMilestones{5, 10, 15, 20};

// Level 5 pays 50 crystals and level 20 pays 200; the list's titles and the grant both use this,
// so they agree.
int levelUpAwardCrystals(int level) { return level * 10; }

// Gives 2 for collected, 1 for ready to collect and 0 for a level not reached yet.
int levelUpStatus(const Player& player, int level)
{
    const auto& done = player.levelUpAwardsCollected;
    if (std::find(done.begin(), done.end(), level) != done.end()) return 2;
    return player.level >= level ? 1 : 0;
}

GameAnswer levelUpList(GameRequest& request)
{
    GameAnswer answer;
    answer.body = {{"ok", 1}, {"award_list", levelUpAwardList(request.world, *request.player)}};
    return answer;
}

}  // namespace

void missionProgress(const World& world, Player& player, MissionCounter counter, int count)
{
    // The day is started before counting; otherwise the next list would find an old missionDay and
    // erase the action just counted.
    startToday(world, player);
    player.missionCounts[counterKey(counter)] += count;
}

int missionsToCollect(const World& world, const Player& player)
{
    // A count of an earlier day no longer stands.
    if (player.missionDay != world.now() / kSecondsPerDay) {
        // The player is const here, so startToday cannot run. Counting main-line missions alone
        // gives the result it would lead to, as every daily count would be back at zero.
        int mainLine = 0;
        for (const MissionRule& rule : missions())
            if (rule.mtype == kMainLine && statusOf(player, rule) == kDone) ++mainLine;
        return mainLine;
    }
    int done = 0;
    for (const MissionRule& rule : missions())
        if (statusOf(player, rule) == kDone) ++done;
    return done;
}

nlohmann::json signInData(const World& world, const Player& player)
{
    // Becomes a JSON null once today's award is taken.
    if (signedInToday(world, player)) return nullptr;
    const int today = todayInCycle(player);
    nlohmann::json rows = nlohmann::json::array();
    for (int day = 0; day < kSignInDays; ++day) {
        const SignInAward& award = kSignInAwards[day];
        // Status 2 is a day already signed, 1 today's and 0 one to come. With signInCount 9, today
        // is 9 % 7 = 2, so days 1 and 2 show 2, day 3 shows 1 and the rest 0.
        rows.push_back({{"id", day + 1},
                        {"title", award.title},
                        {"type", kItem},
                        {"sort", 1},
                        {"ico", award.ico},
                        {"status", day < today ? 2 : day == today ? 1 : 0}});
    }
    return rows;
}

bool isLevelUpMilestone(int level)
{
    return std::find(kMilestones.begin(), kMilestones.end(), level) != kMilestones.end();
}

int levelUpAwardsToCollect(const Player& player)
{
    int count = 0;
    // Adds one for each milestone that is reached but not collected: a level 12 player who took
    // the award for 5 counts 1, for level 10.
    for (int level : kMilestones) count += levelUpStatus(player, level) == 1;
    return count;
}

nlohmann::json levelUpAwardList(const World&, const Player& player)
{
    nlohmann::json rows = nlohmann::json::array();
    for (int level : kMilestones) {
        // The id is the level itself, the same number collectLevelUpAward reads from "aid".
        rows.push_back({{"id", level},
                        {"title", "等级达到" + std::to_string(level) + "级：水晶x" +
                                      std::to_string(levelUpAwardCrystals(level))},
                        {"type", kItem},
                        {"sort", 1},
                        {"ico", kCrystalIco},
                        {"status", levelUpStatus(player, level)}});
    }
    return rows;
}

// "award/get_award" with type 2 comes here from the award endpoints.
GameAnswer collectLevelUpAward(GameRequest& request)
{
    Player& player = *request.player;
    const int level = request.form.integer("aid");
    // levelUpStatus accepts any number, so this check has to come first: without it a level 8
    // player asking for 7 would be found ready and paid 70 crystals.
    if (!isLevelUpMilestone(level)) return {{{"ok", 0}, {"msg", "该奖励不存在"}}};
    const int status = levelUpStatus(player, level);
    if (status == 0) return {{{"ok", 0}, {"msg", "尚未达成领取条件"}}};
    GameAnswer answer;
    // An award already collected (status 2) passes by this block and is answered with ok and the
    // list, with nothing granted and no change reported.
    if (status == 1) {
        player.levelUpAwardsCollected.push_back(level);
        player.money2 += levelUpAwardCrystals(level);
        answer.changed = &player;
    }
    // Built after the grant, so the award just taken already shows status 2.
    answer.body = {{"ok", 1}, {"award_list", levelUpAwardList(request.world, player)}};
    return answer;
}

void addMissionEndpoints(GameServer& server)
{
    using Access = GameServer::Access;
    using Envelope = GameServer::Envelope;
    server.add("mission/mission_list", Access::Session, Envelope::Full, missionList);
    server.add("mission/get_award", Access::Session, Envelope::Full, collectMission);
    server.add("activity/signin", Access::Session, Envelope::Full, signIn);
    server.add("award/levelup_award_list", Access::Session, Envelope::Full, levelUpList);
}
