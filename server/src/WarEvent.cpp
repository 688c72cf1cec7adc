/*
 * Runs one team war as repeating cycles of waiting, running and ended, with players and simulated
 * fighters scoring for two sides. Public calls take mutex_ and then bring the war up to the
 * present with advanceTo, so they act on a current phase; the private helpers expect the lock to
 * be held. Each fight, whether from a player or from the timeline, goes through fight(), which
 * updates records and totals and pushes the new standings. Simulated fighters have negative ids
 * and are rebuilt with each cycle. The state is written as one JSON row that restore() reads back.
 */
#include "WarEvent.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "Catalogue.h"
#include "PushHub.h"
#include "engine/base/Log.h"

namespace {

constexpr std::array<const char*, 12> kNpcNames = {"流云", "青岚", "铁壁", "白夜", "孤星", "赤焰",
                                                   "霜月", "疾风", "苍穹", "破晓", "落雪", "惊雷"};
// Cycle 3 owns streams 48 to 63: 48 serves the simulated fights and their gaps, 49 the choice of a
// player's opponent.
constexpr std::uint64_t kWarStreams = 16;  // random streams per cycle; the simulated fights use the first
constexpr int kStreakForLargeLine = 3;

const char* sideColour(int side) { return side == 1 ? WarEvent::kSideColour1 : WarEvent::kSideColour2; }
const char* sideName(int side) { return side == 1 ? "第一阵营" : "第二阵营"; }

// Signs count from 1 and the table from 0; a number outside 1..12, such as the 0 of a fighter
// without a sign, gives an empty name.
std::string signName(int sign) { return sign >= 1 && sign <= 12 ? Catalogue::kSignNames[sign - 1] : std::string(); }

nlohmann::json lines(const std::deque<nlohmann::json>& kept)
{
    return nlohmann::json(std::vector<nlohmann::json>(kept.begin(), kept.end()));
}

// The pattern must take an int, a string and an int in that order, since snprintf does not check
// them.
std::string formatted(const char* pattern, int number, const std::string& name, int wins)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, number, name.c_str(), wins);
    return text;
}

}  // namespace

// The schedule is built from settings_, so settings_ has to be initialised before it. startCycle
// then seats the simulated fighters for the first war.
WarEvent::WarEvent(const EventContext& context, Settings settings)
    : context_(context), settings_(std::move(settings)), schedule_(context.nowMs(), settings_.lengths)
{
    startCycle();
}

const char* WarEvent::title() const { return constellation() ? "星座战争" : "圣域争霸"; }
// Serves both as the index path and as the push topic, so the two stay the same name.
std::string WarEvent::topic() const { return constellation() ? "sw/index" : "sywar/index"; }
std::string WarEvent::storeName() const { return constellation() ? "war_sw" : "war_sywar"; }

// --- what the endpoints call --------------------------------------------------------------

nlohmann::json WarEvent::indexData(const Look& look)
{
    std::lock_guard lock(mutex_);
    const std::int64_t now = context_.nowMs();
    advanceTo(now);
    // Enrolled before the standings are built, so a first visit already lists the player. It
    // follows advanceTo because a new cycle would clear a sanctuary side chosen earlier.
    enrol(look);
    nlohmann::json data = standings();
    data.update(phaseData(now));
    data["my_data"] = myData(look.uid);
    data["fight_record"] = lines(lines_);
    data["cold_time"] = coldTimeOf(look.uid, now);
    return data;
}

WarEvent::Attack WarEvent::attack(const Look& look, const std::function<bool(const Opponent&)>& play)
{
    std::lock_guard lock(mutex_);
    const std::int64_t now = context_.nowMs();
    advanceTo(now);
    Attack result;
    // Decided by announced_, not by the early phase the index may show, so an attack shortly
    // before the opening is still turned down.
    if (announced_ != EventPhase::Running) {
        result.status = 0;
        result.msg = std::string(title()) + (announced_ == EventPhase::Waiting ? "尚未开始" : "已结束");
        return result;
    }
    Fighter& me = enrol(look);
    // Only the constellation war gets here: enrol gives a sanctuary player side 1 or 2.
    if (me.side == 0) {
        result.status = 0;
        result.msg = "你的星座没有参加本次星座战争";
        return result;
    }
    // Status 2 differs from the plain refusal 0 in that the message quotes the price for clearing
    // the cooldown.
    if (const int cold = coldTimeOf(look.uid, now); cold > 0) {
        result.status = 2;
        result.msg = "攻击冷却中（" + std::to_string(cold) + "秒），是否花费 " + std::to_string(settings_.cooldownPrice) +
                     " 水晶石立即清除？";
        return result;
    }
    // 3 - side swaps 1 and 2. Opponents are simulated fighters, so another player is not drawn
    // here.
    const std::vector<int> others = npcsOf(3 - me.side);
    if (others.empty()) {
        result.status = 0;
        result.msg = "对手不存在";
        return result;
    }
    // Uses a stream of its own but shares the draw counter with the simulated fights, so each
    // attack also moves their next draw on.
    const int opponentId = others[context_.random(kWarStreams * static_cast<std::uint64_t>(schedule_.number()) + 1,
                                                  npcDraws_++) % others.size()];
    const Fighter& opponent = fighters_.at(opponentId);
    // Runs the caller's fight while mutex_ is held, so the phase and the opponent cannot change
    // before the result is booked. The callback should not call back into this war.
    result.won = play({opponentId, opponent.name, opponent.level});
    fight(look.uid, opponentId, result.won);
    Fighter& after = fighters_.at(look.uid);
    // Set after a win and a loss alike, counted from the start of the call: 30 seconds gives now +
    // 30000.
    after.coolUntilMs = now + static_cast<std::int64_t>(settings_.cooldownSeconds) * 1000;
    result.data = standings();
    result.data["my_data"] = myData(look.uid);
    result.data["cold_time"] = coldTimeOf(look.uid, now);
    // fight() pushes but does not store, so this one save covers both the result and the cooldown.
    save();
    return result;
}

// An empty refusal means the cooldown can be bought at the given price. A player the war does not
// know has no cooldown and is refused too.
WarEvent::Offer WarEvent::cooldownOffer(int uid)
{
    std::lock_guard lock(mutex_);
    const std::int64_t now = context_.nowMs();
    advanceTo(now);
    if (coldTimeOf(uid, now) <= 0) return {0, "当前没有冷却时间"};
    return {settings_.cooldownPrice, {}};
}

// Takes no payment; the caller charges first. An unknown uid changes nothing but still gets the
// phase data with a cold_time of 0.
nlohmann::json WarEvent::clearCooldown(int uid)
{
    std::lock_guard lock(mutex_);
    const std::int64_t now = context_.nowMs();
    advanceTo(now);
    if (auto found = fighters_.find(uid); found != fighters_.end()) found->second.coolUntilMs = 0;
    save();
    nlohmann::json data = phaseData(now);
    data["cold_time"] = 0;
    return data;
}

// --- test controls --------------------------------------------------------------------------

std::string WarEvent::set(const Override& values)
{
    // All values are checked before the lock is taken and anything is changed, so a rejected
    // override leaves the war as it was. An empty return text means success.
    if (values.state && (*values.state < 0 || *values.state > 2)) return "war state must be 0..2";
    if (values.countdown && *values.countdown < 0) return "countdown must not be negative";
    if (values.cooldownSeconds && *values.cooldownSeconds < 0) return "cooldown must not be negative";
    if (values.lengths && (values.lengths->waitMs < 0 || values.lengths->runMs <= 0 || values.lengths->restMs < 0))
        return "a schedule needs wait >= 0, run > 0, rest >= 0";
    for (const auto* side : {&values.side1, &values.side2}) {
        if (!*side) continue;
        if ((*side)->empty() || (*side)->size() > kRosterShown) return "a side needs 1 to 6 signs";
        for (int sign : **side)
            if (sign < 1 || sign > 12) return "sign ids are 1..12";
    }
    std::lock_guard lock(mutex_);
    const std::int64_t now = context_.nowMs();
    advanceTo(now);
    // Reaches cooldowns set from now on; those already running keep their end time.
    if (values.cooldownSeconds) settings_.cooldownSeconds = *values.cooldownSeconds;
    if (values.side1) settings_.side1 = *values.side1;
    if (values.side2) settings_.side2 = *values.side2;
    if (values.side1 || values.side2) {
        for (auto& [id, fighter] : fighters_)
            if (id > 0) fighter.side = sideOfSign(fighter.sign);
        startCycle();  // the simulated fighters take their places on the new sides
    }
    if (values.lengths) {
        // The schedule has to move before startCycle, which resets fighters and scores but leaves
        // the times alone.
        schedule_.restart(now, *values.lengths);
        startCycle();
    }
    // A countdown that was not given becomes -1000, which the >= 0 tests below tell apart from a
    // given 0.
    const std::int64_t countdownMs = values.countdown.value_or(-1) * 1000;
    const int wanted = values.state.value_or(-1);
    // State 0, or a countdown alone while waiting, sets a new wait and clears the records. A
    // countdown alone after the end matches neither branch and has no effect.
    if (wanted == 0 || (wanted < 0 && values.countdown && announced_ == EventPhase::Waiting)) {
        schedule_.waitFor(now, countdownMs >= 0 ? countdownMs : schedule_.lengths().waitMs);
        startCycle();
    } else if (wanted > 0 || (values.countdown && announced_ == EventPhase::Running)) {
        // An ended war cannot simply run on: a fresh cycle with no wait is set up first, so the
        // forced war starts without the old scores. A war already running keeps them.
        if (wanted > 0 && announced_ == EventPhase::Ended) {
            schedule_.waitFor(now, 0);
            startCycle();
        }
        // State 2 gives a run of zero length, state 1 the countdown if there is one, else the
        // schedule's own length. For example state 1 with countdown 90 runs for 90000 ms.
        schedule_.runFor(now, wanted == 2 ? 0 : countdownMs >= 0 ? countdownMs : schedule_.lengths().runMs);
        advanceTo(now);  // starts it (and for state 2 ends it again)
    }
    engine::log("test control: %s state %d", title(), stateFor(announced_));
    save();
    return {};
}

void WarEvent::npcFights(int times)
{
    std::lock_guard lock(mutex_);
    const std::int64_t now = context_.nowMs();
    advanceTo(now);
    // Stops early when the war is not running, so no score is added to a waiting or ended war.
    for (int i = 0; i < times && announced_ == EventPhase::Running; ++i) npcFight(now);
    save();
}

void WarEvent::setCooldown(int uid, int seconds)
{
    std::lock_guard lock(mutex_);
    const std::int64_t now = context_.nowMs();
    advanceTo(now);
    // Zero or fewer seconds clear the cooldown; an unknown uid is ignored rather than enrolled.
    if (auto found = fighters_.find(uid); found != fighters_.end())
        found->second.coolUntilMs = seconds > 0 ? now + static_cast<std::int64_t>(seconds) * 1000 : 0;
    save();
}

// --- the timeline -------------------------------------------------------------------------

void WarEvent::advance()
{
    // Entry for the periodic tick. Methods that already hold the lock call advanceTo directly.
    std::lock_guard lock(mutex_);
    advanceTo(context_.nowMs());
}

// Each pass takes one step (open, one simulated fight, close or a new cycle) and the loop ends
// when nothing more is due. The lock must be held.
void WarEvent::advanceTo(std::int64_t nowMs)
{
    // Everything due happens in the order of its world time, however late the tick comes.
    for (;;) {
        const EventCycle& cycle = schedule_.cycle();
        if (announced_ == EventPhase::Waiting) {
            if (nowMs < cycle.openAt) return;
            announced_ = EventPhase::Running;
            // Counted from the planned opening, not from nowMs. With gaps of 4 s, a tick 10 s
            // after the opening plays the fights of second 4 and 8 and leaves the next at 12.
            nextNpcAt_ = cycle.openAt + nextNpcGap();
            engine::log("events: %s %lld started", title(), static_cast<long long>(schedule_.number()));
            save();
        } else if (announced_ == EventPhase::Running) {
            // Overdue fights come before the closing, so a late tick still counts them. A fight
            // falling exactly on closeAt is not played.
            if (nextNpcAt_ < cycle.closeAt && nextNpcAt_ <= nowMs) {
                npcFight(nextNpcAt_);
                nextNpcAt_ += nextNpcGap();
            } else if (nowMs >= cycle.closeAt) {
                close();
            } else {
                return;
            }
        } else {
            // After the rest the schedule moves first, then the fighters are reset. The loop goes
            // on, so the new war can open within the same call.
            if (nowMs < cycle.end) return;
            schedule_.rollTo(nowMs);
            startCycle();
        }
    }
}

// Draws a gap with both limits included. From 2000 to 5000 the span is 3001, so a draw of 7000
// leaves 998 and gives 2998 ms. The lower bound of 1 keeps the modulo from dividing by zero when
// the limits are reversed.
std::int64_t WarEvent::nextNpcGap()
{
    const std::uint64_t stream = static_cast<std::uint64_t>(schedule_.number()) * kWarStreams;
    const std::int64_t span = std::max<std::int64_t>(1, settings_.npcMaxGapMs - settings_.npcMinGapMs + 1);
    return settings_.npcMinGapMs + static_cast<std::int64_t>(context_.random(stream, npcDraws_++) % static_cast<std::uint64_t>(span));
}

// The phase changes first so that advanceTo's next pass sees the war as ended and the stored row
// agrees. The push carries the result and totals without the ranking lists.
void WarEvent::close()
{
    announced_ = EventPhase::Ended;
    engine::log("events: %s %lld over, %d : %d", title(), static_cast<long long>(schedule_.number()), totals_[0], totals_[1]);
    publish({{"war_result", resultText()}, {"total_1", totals_[0]}, {"total_2", totals_[1]}});
    save();
}

// Resets fighters, lines and totals for a new war. It neither moves the schedule nor saves;
// callers do the first beforehand where needed.
void WarEvent::startCycle()
{
    announced_ = EventPhase::Waiting;
    // Players keep their names and signs; their records start over with the war.
    std::map<int, Fighter> kept;
    for (auto& [id, fighter] : fighters_) {
        if (id < 0) continue;
        // Wins, streak and cooldown are deliberately not copied, so a cooldown from the last war
        // does not reach into this one.
        Fighter fresh;
        fresh.name = fighter.name;
        fresh.sign = fighter.sign;
        fresh.sort = fighter.sort;
        fresh.face = fighter.face;
        fresh.level = fighter.level;
        // A sanctuary roster is chosen again on the player's first visit of the new war.
        fresh.side = constellation() ? sideOfSign(fighter.sign) : 0;
        kept[id] = fresh;
    }
    fighters_ = std::move(kept);
    // Fighters alternate between the sides in pairs of equal level. For i = 5: id -6, side 2, the
    // third sign of side 2 (wrapping on a shorter list), sort 3, face 6, level 11.
    for (int i = 0; i < 2 * settings_.npcsPerSide; ++i) {
        Fighter npc;
        npc.name = kNpcNames[static_cast<std::size_t>(i) % kNpcNames.size()];
        npc.side = i % 2 + 1;
        const std::vector<int>& signs = npc.side == 1 ? settings_.side1 : settings_.side2;
        npc.sign = signs.empty() ? 0 : signs[static_cast<std::size_t>(i / 2) % signs.size()];
        npc.sort = 1 + i % 3;
        npc.face = 1 + i;
        npc.level = 5 + 3 * (i / 2);
        fighters_[-(i + 1)] = npc;
    }
    lines_.clear();
    totals_[0] = totals_[1] = 0;
    // The streams depend on the cycle number, so the count can begin at zero for each cycle.
    npcDraws_ = 0;
    // Only a placeholder until advanceTo opens the war and draws the first gap.
    nextNpcAt_ = 0;
}

// --- fights -------------------------------------------------------------------------------

WarEvent::Fighter& WarEvent::enrol(const Look& look)
{
    // Creates the entry on a first visit. Name, card and level are refreshed on each call, so the
    // lists follow the player's latest look while wins and streak stay.
    Fighter& fighter = fighters_[look.uid];
    fighter.name = look.nickname;
    fighter.sort = look.sort;
    fighter.face = look.face;
    fighter.level = look.level;
    // The side follows the sign on each call and is 0 for a sign in neither list.
    if (constellation()) {
        fighter.sign = look.sign;
        fighter.side = sideOfSign(look.sign);
    } else if (fighter.side == 0) {
        // A sanctuary player joins the side with fewer players and stays there until the next
        // cycle. Simulated fighters are not counted: 3 against 2 gives side 2, and a tie gives
        // side 1.
        int players[2] = {0, 0};
        for (const auto& [id, other] : fighters_)
            if (id > 0 && id != look.uid && other.side > 0) ++players[other.side - 1];
        fighter.side = players[0] <= players[1] ? 1 : 2;
        fighter.sign = look.sign;
    }
    return fighter;
}

// A sign found in both lists belongs to side 1, which is searched first.
int WarEvent::sideOfSign(int sign) const
{
    if (std::find(settings_.side1.begin(), settings_.side1.end(), sign) != settings_.side1.end()) return 1;
    if (std::find(settings_.side2.begin(), settings_.side2.end(), sign) != settings_.side2.end()) return 2;
    return 0;
}

// Books one result and pushes it. Both ids must be enrolled, since at() throws otherwise, and the
// winner's side must be 1 or 2 because it indexes totals_.
void WarEvent::fight(int attackerId, int defenderId, bool attackerWon)
{
    Fighter& attacker = fighters_.at(attackerId);
    Fighter& defender = fighters_.at(defenderId);
    Fighter& winner = attackerWon ? attacker : defender;
    Fighter& loser = attackerWon ? defender : attacker;
    ++winner.wins;
    ++winner.streak;
    loser.streak = 0;
    ++totals_[winner.side - 1];
    // The streak has already been raised, so an attacker's third win in a row is the first drawn
    // large. A defender's streak does not enlarge the line.
    const double scale = attackerWon && attacker.streak >= kStreakForLargeLine ? 1.3 : 1.0;
    // Told from the attacker's view even when the defender wins: the attacker comes first and the
    // win or loss mark is the attacker's.
    nlohmann::json line = {{"title", attacker.name},
                           {"color", sideColour(attacker.side)},
                           {"title2", std::string(attackerWon ? "胜 " : "负 ") + defender.name},
                           {"color2", sideColour(defender.side)},
                           {"scale", scale}};
    lines_.push_back(line);
    while (lines_.size() > kLinesKept) lines_.pop_front();
    nlohmann::json data = standings();
    // The push holds just this line, while the index sends all kept lines.
    data["fight_record"] = nlohmann::json::array({line});
    publish(std::move(data));
}

void WarEvent::npcFight(std::int64_t)
{
    const std::uint64_t stream = static_cast<std::uint64_t>(schedule_.number()) * kWarStreams;
    // One draw decides everything through different bits. With four fighters per side, 0x01020304
    // lets side 1 attack with entry 3 against entry 2, and the odd value above bit 24 makes the
    // defender win.
    const std::uint64_t draw = context_.random(stream, npcDraws_++);
    const int side = static_cast<int>(draw % 2) + 1;
    const std::vector<int> attackers = npcsOf(side), defenders = npcsOf(3 - side);
    // The draw is already used up here, so the counter moves on even when a side has no simulated
    // fighters.
    if (attackers.empty() || defenders.empty()) return;
    const int attacker = attackers[(draw >> 8) % attackers.size()];
    const int defender = defenders[(draw >> 16) % defenders.size()];
    fight(attacker, defender, (draw >> 24) % 2 == 0);
}

// Ids come in the map's ascending order, -3 before -1, so the same draw picks the same fighter.
std::vector<int> WarEvent::npcsOf(int side) const
{
    std::vector<int> ids;
    for (const auto& [id, fighter] : fighters_)
        if (id < 0 && fighter.side == side) ids.push_back(id);
    return ids;
}

// --- views ----------------------------------------------------------------------------------

int WarEvent::stateFor(EventPhase phase) const
{
    // These numbers are what the client reads as war_state, and set() takes the same ones.
    switch (phase) {
    case EventPhase::Waiting: return 0;
    case EventPhase::Running: return 1;
    case EventPhase::Ended: return 2;
    }
    return 0;
}

int WarEvent::coldTimeOf(int uid, std::int64_t nowMs) const
{
    const auto found = fighters_.find(uid);
    // Covers both an unknown uid and a cooldown that has run out, so secondsUntil is asked only
    // about a time still ahead.
    if (found == fighters_.end() || found->second.coolUntilMs <= nowMs) return 0;
    return secondsUntil(found->second.coolUntilMs, nowMs);
}

std::string WarEvent::resultText() const
{
    if (totals_[0] == totals_[1]) return "双方战平！";
    return totals_[0] > totals_[1] ? "第一阵营获胜！" : "第二阵营获胜！";
}

nlohmann::json WarEvent::myData(int uid) const
{
    // Looks up without creating an entry; an unknown uid gets an empty class name and zeros.
    const auto found = fighters_.find(uid);
    const Fighter* me = found == fighters_.end() ? nullptr : &found->second;
    std::string className;
    // Side 0 leaves the name empty, even for a player whose sign is known.
    if (me && me->side > 0) className = constellation() ? signName(me->sign) : sideName(me->side);
    return {{"class_name", className},
            {"levelclass", me ? me->side : 0},
            {"win_again", me ? me->streak : 0},
            {"win_total", me ? me->wins : 0}};
}

nlohmann::json WarEvent::phaseData(std::int64_t nowMs) const
{
    // An index asked up to two seconds early (a client tick that fired early) already sees
    // the next phase, so that the client asks once per boundary.
    const EventPhase phase = schedule_.phaseForIndex(nowMs);
    // State, countdown and result all use the same phase, so an early index does not mix two
    // phases.
    return {{"war_state", stateFor(phase)},
            {"war_countdown", schedule_.countdown(phase, nowMs)},
            {"war_result", phase == EventPhase::Ended ? resultText() : std::string()},
            {"award_info", constellation()
                               ? "获胜阵营的所有星座成员获得银币与晶石奖励；每次战斗胜利为本方阵营积1分，连胜越多奖励越丰厚。"
                               : "获胜阵营的所有玩家获得银币与晶石奖励；每次战斗胜利为本方阵营积1分，胜场前六名额外获得卡牌。"}};
}

nlohmann::json WarEvent::standings() const
{
    nlohmann::json data = {{"total_1", totals_[0]}, {"total_2", totals_[1]}};
    for (int side = 1; side <= 2; ++side) {
        // Holds pointers into fighters_, which stay valid because the map is not changed while the
        // lists are built.
        std::vector<std::pair<int, const Fighter*>> order;
        for (const auto& [id, fighter] : fighters_)
            if (fighter.side == side) order.emplace_back(id, &fighter);
        // By wins, then by id, so that equal records keep one order.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return a.second->wins != b.second->wins ? a.second->wins > b.second->wins : a.first < b.first;
        });
        nlohmann::json top = nlohmann::json::array();
        // The constellation war sends rows as finished text plus a score for each sign; the
        // sanctuary war sends plain fields for its roster.
        if (constellation()) {
            for (std::size_t i = 0; i < order.size() && i < kRankingRows; ++i)
                top.push_back({{"title", formatted("%d. %s %d胜", static_cast<int>(i) + 1, order[i].second->name, order[i].second->wins)},
                               {"color", sideColour(side)},
                               {"scale", 1.0}});
            nlohmann::json signs = nlohmann::json::array();
            for (int sign : side == 1 ? settings_.side1 : settings_.side2) {
                // Adds the wins of players and simulated fighters alike: two fighters of one sign
                // with 3 and 2 wins give it 5. A sign without fighters stays in the list with 0.
                int score = 0;
                for (const auto& [id, fighter] : fighters_)
                    if (fighter.sign == sign && fighter.side == side) score += fighter.wins;
                signs.push_back({{"id", sign}, {"name", signName(sign)}, {"score", score}});
            }
            data["sign_list_" + std::to_string(side)] = signs;
        } else {
            for (std::size_t i = 0; i < order.size() && i < kRosterShown; ++i)
                top.push_back({{"nickname", order[i].second->name},
                               {"face", order[i].second->face},
                               {"sort", order[i].second->sort},
                               {"score", order[i].second->wins}});
        }
        data["top_list_" + std::to_string(side)] = top;
    }
    return data;
}

// Both wars send the same "sw" command; the topic tells them apart. Called with mutex_ held.
void WarEvent::publish(nlohmann::json data)
{
    context_.hub.publish(topic(), {{"cmd", "sw"}, {"data", std::move(data)}});
}

// Gives one player the present state in the same envelope as the pushes. The cooldown can be
// included because the message is not shared, unlike those sent through publish().
std::optional<nlohmann::json> WarEvent::snapshotFor(int uid)
{
    std::lock_guard lock(mutex_);
    const std::int64_t now = context_.nowMs();
    advanceTo(now);
    nlohmann::json data = standings();
    data["cold_time"] = coldTimeOf(uid, now);  // a push to its owner only
    if (announced_ == EventPhase::Ended) data["war_result"] = resultText();
    return nlohmann::json{{"cmd", "sw"}, {"data", std::move(data)}};
}

// --- stored form --------------------------------------------------------------------------

nlohmann::json WarEvent::stored() const
{
    // Simulated fighters are stored with their negative ids, so a restored war goes on with their
    // wins and streaks.
    nlohmann::json fighters = nlohmann::json::array();
    for (const auto& [id, f] : fighters_)
        fighters.push_back({{"id", id}, {"name", f.name}, {"side", f.side}, {"sign", f.sign}, {"sort", f.sort},
                            {"face", f.face}, {"level", f.level}, {"wins", f.wins}, {"streak", f.streak},
                            {"cool_until", f.coolUntilMs}});
    // The next fight time and the draw count are kept with the scores, so a restored war carries
    // on from the same point in its timeline.
    nlohmann::json row = {{"announced", static_cast<int>(announced_)},
                          {"fighters", fighters},
                          {"lines", lines(lines_)},
                          {"totals", {totals_[0], totals_[1]}},
                          {"npc_next", nextNpcAt_},
                          {"npc_draws", npcDraws_}};
    // Adds the schedule's own members to the same row, where restore() reads them with fromRow.
    schedule_.storeInto(row);
    return row;
}

// Must be called with the lock held, because stored() reads the members without taking it.
void WarEvent::save() { context_.save(storeName(), stored()); }

bool WarEvent::restore(const nlohmann::json& state, std::string& error)
{
    try {
        std::lock_guard lock(mutex_);
        // Schedule, fighters and lines are read into locals first, so a bad entry among them
        // leaves the present war untouched.
        EventSchedule schedule = EventSchedule::fromRow(state);
        const int announced = state.at("announced").get<int>();
        // Checked because the number is later cast to EventPhase, which would accept any value.
        if (announced < 0 || announced > 2) throw std::out_of_range("announced phase");
        std::map<int, Fighter> fighters;
        for (const auto& entry : state.at("fighters")) {
            Fighter f;
            f.name = entry.at("name").get<std::string>();
            f.side = entry.at("side").get<int>();
            // A side outside 0..2 would index past totals_ in fight() and enrol(), so the row is
            // rejected.
            if (f.side < 0 || f.side > 2) throw std::out_of_range("side");
            f.sign = entry.at("sign").get<int>();
            f.sort = entry.at("sort").get<int>();
            f.face = entry.at("face").get<int>();
            f.level = entry.at("level").get<int>();
            f.wins = entry.at("wins").get<int>();
            f.streak = entry.at("streak").get<int>();
            f.coolUntilMs = entry.at("cool_until").get<std::int64_t>();
            fighters[entry.at("id").get<int>()] = f;
        }
        std::deque<nlohmann::json> kept;
        // If the row holds more lines than are kept now, the oldest are dropped below.
        for (const auto& entry : state.at("lines")) kept.push_back(entry);
        while (kept.size() > kLinesKept) kept.pop_front();

        schedule_ = schedule;
        announced_ = static_cast<EventPhase>(announced);
        fighters_ = std::move(fighters);
        lines_ = std::move(kept);
        totals_[0] = state.at("totals").at(0).get<int>();
        totals_[1] = state.at("totals").at(1).get<int>();
        // This time may lie in the past; the next advanceTo then plays the fights that fell due
        // meanwhile.
        nextNpcAt_ = state.at("npc_next").get<std::int64_t>();
        npcDraws_ = state.at("npc_draws").get<std::uint64_t>();
        return true;
    } catch (const std::exception& e) {
        error = std::string("stored war is not readable: ") + e.what();
        return false;
    }
}
