/*
 * Runs one shared boss fight through repeating cycles and keeps its blood, the damage per attacker
 * and the recent text lines. advanceTo() turns elapsed time into open(), npcStrike(), close() and
 * startCycle(), and player and simulated attacks meet in strike(), which lowers the blood, credits
 * the attacker, pushes the result and saves. The entry points that touch this state take mutex_,
 * which is not recursive, and the private helpers expect it held, so a helper must not call an
 * entry point. Views are built from announced_ and blood_ together through stateIn().
 */
#include "BossEvent.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "PushHub.h"
#include "engine/base/Log.h"

namespace {

constexpr std::array<const char*, 8> kNpcNames = {"流云", "青岚", "铁壁", "白夜", "孤星", "赤焰", "霜月", "疾风"};
// Cycle 3 owns the streams 48 to 63 and draws from 48, so the draws of two cycles never share a
// stream.
constexpr std::uint64_t kBossStreams = 16;  // random streams per cycle; the boss uses the first

// The pattern must hold one %s followed by one %lld, in that order. Text beyond 255 bytes is cut.
std::string format(const char* pattern, const std::string& name, std::int64_t number)
{
    char text[256];
    std::snprintf(text, sizeof text, pattern, name.c_str(), static_cast<long long>(number));
    return text;
}

nlohmann::json line(const std::string& title, const char* color, double scale)
{
    return {{"title", title}, {"color", color}, {"title2", ""}, {"color2", ""}, {"scale", scale}};
}

// Turns the deque into a JSON array, oldest entry first, as keep() appends at the back.
nlohmann::json lines(const std::deque<nlohmann::json>& kept)
{
    return nlohmann::json(std::vector<nlohmann::json>(kept.begin(), kept.end()));
}

// Appends and then drops from the front, so the newest kLinesKept entries stay.
void keep(std::deque<nlohmann::json>& kept, nlohmann::json entry)
{
    kept.push_back(std::move(entry));
    while (kept.size() > BossEvent::kLinesKept) kept.pop_front();
}

}  // namespace

BossEvent::BossEvent(const EventContext& context, Settings settings)
    : context_(context), settings_(std::move(settings)), schedule_(context.nowMs(), settings_.lengths)
{
    blood_ = bloodMax_ = settings_.bloodMax;
}

// --- what the endpoints call --------------------------------------------------------------

nlohmann::json BossEvent::indexData(int uid)
{
    std::lock_guard lock(mutex_);
    const std::int64_t now = context_.nowMs();
    advanceTo(now);
    // A lobby whose countdown ran out up to two seconds early already sees the boss open.
    const EventPhase phase = schedule_.phaseForIndex(now);
    // The phase can be ahead of announced_ here. stateIn() still answers 1 for such an early
    // opening, because startCycle() left the blood full and nothing strikes before open().
    const int state = stateIn(phase);
    const Look& look = settings_.look;
    nlohmann::json data = {{"boss_blood", phase == EventPhase::Waiting ? bloodMax_ : blood_},
                           {"boss_blood_max", bloodMax_},
                           {"boss_state", state},
                           {"boss_start_countdown", phase == EventPhase::Waiting ? schedule_.countdown(phase, now) : 0},
                           {"card_id", look.cardId},
                           {"position_x", 0},
                           {"position_y", 0},
                           {"boss_name", look.name},
                           {"card_name", look.name},
                           {"info_one", look.infoOne},
                           {"info_three", look.infoThree},
                           {"award_info", look.awardInfo},
                           {"my_atk_total", damageOf(uid)},
                           {"top_record", ranking()}};
    if (state != 0) {
        data["fight_record"] = lines(worldLines_);
        // Looked up with find(), so that viewing the lobby creates no empty list that would then
        // be stored.
        const auto own = ownLines_.find(uid);
        data["my_atk_record"] = own == ownLines_.end() ? nlohmann::json::array() : lines(own->second);
    }
    return data;
}

// Whether an attack is allowed follows announced_, not the lobby's early view of the phase. The
// whole attack, from the check to the answer, runs under one lock, so no other strike can fall
// between bloodBefore and bloodAfter.
BossEvent::Attack BossEvent::attack(int uid, const std::string& nickname, int damage, bool heavy)
{
    std::lock_guard lock(mutex_);
    advanceTo(context_.nowMs());
    Attack result;
    result.bloodMax = bloodMax_;
    result.bloodBefore = result.bloodAfter = blood_;
    result.refusal = refusalIn(stateIn(announced_));
    if (!result.refusal.empty()) return result;
    nlohmann::json own;
    // Negative damage is raised to 0, since strike() subtracts it and would otherwise heal the
    // boss.
    strike(uid, nickname, std::max(0, damage), heavy, &own);
    result.bloodAfter = blood_;
    // The refusal check let only a living boss through, so blood at 0 here means that this very
    // attack killed it.
    result.killed = blood_ == 0;
    result.data = {{"my_atk_total", damageOf(uid)},
                   {"my_atk_record", nlohmann::json::array({own})},
                   {"top_record", ranking()},
                   {"boss_blood", blood_},
                   {"boss_state", stateIn(announced_)}};
    return result;
}

std::string BossEvent::refusalIn(int state)
{
    switch (state) {
    case 0: return "世界BOSS战尚未开启";
    case 2: return "BOSS已被击败";
    case 3: return "本次世界BOSS战已结束";
    default: return {};
    }
}

int BossEvent::state()
{
    std::lock_guard lock(mutex_);
    advanceTo(context_.nowMs());
    return stateIn(announced_);
}

int BossEvent::bloodMax()
{
    std::lock_guard lock(mutex_);
    return bloodMax_;
}

// Catching up first matters here: a cycle whose end has passed unnoticed is closed now, and its
// outcome is the one returned.
nlohmann::json BossEvent::lastResult()
{
    std::lock_guard lock(mutex_);
    advanceTo(context_.nowMs());
    return lastResult_;
}

// --- test controls --------------------------------------------------------------------------

std::string BossEvent::set(const Override& values)
{
    // All values are checked before the lock is taken and before anything changes, so a refused
    // override leaves the event as it was.
    if (values.state && (*values.state < 0 || *values.state > 3)) return "boss state must be 0..3";
    if (values.countdown && *values.countdown < 0) return "countdown must not be negative";
    if (values.bloodMax && *values.bloodMax <= 0) return "blood_max must be positive";
    if (values.lengths && (values.lengths->waitMs < 0 || values.lengths->runMs <= 0 || values.lengths->restMs < 0))
        return "a schedule needs wait >= 0, run > 0, rest >= 0";
    std::lock_guard lock(mutex_);
    const std::int64_t now = context_.nowMs();
    advanceTo(now);
    if (values.lengths) {
        schedule_.restart(now, *values.lengths);
        startCycle();
    }
    // An absent countdown becomes -1000, so below zero means "not given" while 0 stays a valid "at
    // once".
    const std::int64_t countdownMs = values.countdown.value_or(-1) * 1000;
    const int wanted = values.state.value_or(-1);
    // A countdown without a state applies to the phase the event is in: to the opening while
    // waiting, to the end while running. Once the event has ended, a countdown alone changes
    // nothing. Setting the wait also starts a new cycle, which empties the ranking and the lines.
    if (wanted == 0 || (wanted < 0 && values.countdown && announced_ == EventPhase::Waiting)) {
        schedule_.waitFor(now, countdownMs >= 0 ? countdownMs : schedule_.lengths().waitMs);
        startCycle();
    } else if (wanted > 0 || (values.countdown && announced_ == EventPhase::Running)) {
        // A boss that is over or dead comes back as a fresh one before it opens again.
        if (wanted > 0 && (announced_ == EventPhase::Ended || blood_ == 0)) {
            // open() does not refill the blood, so without a new cycle a killed boss would open
            // with 0 blood and show state 2 at once.
            schedule_.waitFor(now, 0);
            startCycle();
        }
        // State 3 gives a run of no length, so that advanceTo() finds the end already due.
        // Otherwise the countdown counts, or failing that the normal run length.
        schedule_.runFor(now, wanted == 3 ? 0 : countdownMs >= 0 ? countdownMs : schedule_.lengths().runMs);
        advanceTo(now);  // opens it (and for state 3 closes it again)
    }
    if (values.npcAttackers) npcOn_ = *values.npcAttackers;
    // The maximum is set before the blood, so that the blood below is limited by the new value. A
    // waiting boss is filled up; an open or ended one keeps its blood, cut to the new maximum if
    // it is higher.
    if (values.bloodMax) {
        bloodMax_ = *values.bloodMax;
        blood_ = announced_ == EventPhase::Waiting ? bloodMax_ : std::min(blood_, bloodMax_);
    }
    // State 3 needs at least 1 blood, because stateIn() reads an ended boss with 0 as killed.
    // Asking for state 3 with blood 0 therefore gives blood 1.
    if (values.blood) blood_ = std::clamp(*values.blood, wanted == 3 ? 1 : 0, bloodMax_);
    // Comes last, so a wanted state 2 overrides any blood value given with it.
    if (wanted == 2) blood_ = 0;
    engine::log("test control: boss state %d, blood %d/%d", stateIn(announced_), blood_, bloodMax_);
    if (announced_ != EventPhase::Waiting) publish({{"boss_blood", blood_}, {"boss_state", stateIn(announced_)}});
    save();
    return {};
}

// The state is looked at again before each strike, as one of them may kill the boss and end the
// series early. Each strike also plans the next scheduled one, counted from now.
void BossEvent::npcAttacks(int times)
{
    std::lock_guard lock(mutex_);
    const std::int64_t now = context_.nowMs();
    advanceTo(now);
    for (int i = 0; i < times && stateIn(announced_) == 1; ++i) npcStrike(now);
}

// Works in every phase, as it touches neither blood nor ranking. Each line is pushed on its own,
// but the event is saved once at the end.
void BossEvent::seedWorldLines(int count)
{
    std::lock_guard lock(mutex_);
    advanceTo(context_.nowMs());
    for (int i = 0; i < count; ++i) {
        const char* name = kNpcNames[static_cast<std::size_t>(i) % kNpcNames.size()];
        nlohmann::json entry = line(format("%s 向BOSS发起了挑战（%lld）", name, i + 1), "FFFFFF", 1.0);
        keep(worldLines_, entry);
        publish({{"fight_record", nlohmann::json::array({entry})}});
    }
    save();
}

// --- the timeline -------------------------------------------------------------------------

void BossEvent::advance()
{
    std::lock_guard lock(mutex_);
    advanceTo(context_.nowMs());
}

// Each pass handles one due event and then looks at the schedule again; the loop ends when nothing
// more is due. A late tick can thus open the boss, play its strikes and close it in a single call.
void BossEvent::advanceTo(std::int64_t nowMs)
{
    // Everything due happens in the order of its world time, however late the tick comes.
    for (;;) {
        const EventCycle& cycle = schedule_.cycle();
        if (announced_ == EventPhase::Waiting) {
            if (nowMs < cycle.openAt) return;
            open(cycle.openAt);
        } else if (announced_ == EventPhase::Running) {
            // A strike due before the end goes ahead of closing, even if both are overdue. With
            // closeAt 100000, a strike due at 99000 and now 105000, the strike is played first;
            // the next is due at 102000 or later with the default gaps, so close() follows. A dead
            // boss gets no more strikes and waits for closeAt.
            if (npcOn_ && blood_ > 0 && nextNpcAt_ < cycle.closeAt && nextNpcAt_ <= nowMs)
                npcStrike(nextNpcAt_);
            else if (nowMs >= cycle.closeAt)
                close();
            else
                return;
        } else {
            if (nowMs < cycle.end) return;
            // The schedule moves on first, because startCycle() saves and the stored row includes
            // the schedule.
            schedule_.rollTo(nowMs);
            startCycle();
        }
    }
}

// Takes the planned opening time rather than now, so a late tick does not shift the first
// simulated strike.
void BossEvent::open(std::int64_t atMs)
{
    announced_ = EventPhase::Running;
    const std::uint64_t stream = static_cast<std::uint64_t>(schedule_.number()) * kBossStreams;
    // The added 1 makes both ends of the gap possible: with 3000 and 7000 the span is 4001, the
    // remainder 0 to 4000 and the gap 3000 to 7000.
    const std::int64_t span = settings_.npcMaxGapMs - settings_.npcMinGapMs + 1;
    nextNpcAt_ = atMs + settings_.npcMinGapMs + static_cast<std::int64_t>(context_.random(stream, npcDraws_++) % span);
    engine::log("events: boss %lld open with %d blood", static_cast<long long>(schedule_.number()), blood_);
    publish({{"boss_blood", blood_}, {"boss_state", stateIn(announced_)}});
    save();
}

// Must run before startCycle(), which clears the attackers that the ranking in lastResult_ is
// built from.
void BossEvent::close()
{
    announced_ = EventPhase::Ended;
    nlohmann::json top = nlohmann::json::array();
    // Only the finished title texts are kept, without colours or ids.
    for (const auto& entry : ranking()) top.push_back(entry["title"]);
    lastResult_ = {{"cycle", schedule_.number()}, {"killed", blood_ == 0}, {"blood", blood_},
                   {"blood_max", bloodMax_}, {"ranking", top}};
    engine::log("events: boss %lld over, %s", static_cast<long long>(schedule_.number()), blood_ == 0 ? "killed" : "alive");
    // A killed boss has shown state 2 since the last blow and keeps it after the end, so only a
    // surviving boss has a new state to push.
    if (blood_ > 0) publish({{"boss_state", stateIn(announced_)}});
    save();
}

// Resets what belongs to one cycle. The maximum comes from the settings again, so one changed by
// set() lasts only until the next cycle; lastResult_ and npcOn_ carry over.
void BossEvent::startCycle()
{
    announced_ = EventPhase::Waiting;
    blood_ = bloodMax_ = settings_.bloodMax;
    attackers_.clear();
    worldLines_.clear();
    ownLines_.clear();
    npcDraws_ = 0;
    nextNpcAt_ = 0;
    save();
}

// The one place where damage is applied. It does not check whether the boss is open; the callers
// do. A null ownLine marks a simulated attacker, for whom no personal line is made or kept.
void BossEvent::strike(int id, const std::string& name, int damage, bool heavy, nlohmann::json* ownLine)
{
    const int before = blood_;
    // Subtracts in 64 bits and stops at 0. With 300 blood left and 500 damage the blood becomes 0,
    // yet the attacker is credited with the full 500 below.
    blood_ = static_cast<int>(std::max<std::int64_t>(0, static_cast<std::int64_t>(blood_) - damage));
    // Creates the entry on the first attack. The name is rewritten each time, so the ranking shows
    // the latest one. This must precede publish(), whose ranking should already count this strike.
    Attacker& attacker = attackers_[id];
    attacker.name = name;
    attacker.damage += damage;
    const bool killed = before > 0 && blood_ == 0;
    nlohmann::json world = killed ? line(format("%s 对BOSS造成了 %lld 点伤害，击败了BOSS！", name, damage), "FF4040", 1.5)
                                  : line(format("%s 对BOSS造成了 %lld 点伤害", name, damage), "FFFFFF", heavy ? 1.5 : 1.0);
    keep(worldLines_, world);
    if (ownLine) {
        char own[128];
        std::snprintf(own, sizeof own, "你对BOSS造成了 %d 点伤害", damage);
        *ownLine = line(own, "FFFF00", 1.0);
        keep(ownLines_[id], *ownLine);
    }
    publish({{"fight_record", nlohmann::json::array({world})},
             {"top_record", ranking()},
             {"boss_blood", blood_},
             {"boss_state", stateIn(announced_)}});
    save();
}

void BossEvent::npcStrike(std::int64_t atMs)
{
    const std::uint64_t stream = static_cast<std::uint64_t>(schedule_.number()) * kBossStreams;
    // One draw decides the attacker, the damage and the strength, each taken from a different
    // shift of its bits. A second draw below sets the gap, so a strike uses two. The counter is
    // stored, so a restored event goes on with the next draw.
    const std::uint64_t draw = context_.random(stream, npcDraws_++);
    const std::size_t who = draw % kNpcNames.size();
    const bool heavy = (draw >> 24) % 4 == 0;
    // Between a 2000th and a 500th of the blood (three times that for a strong attack): the
    // simulated attackers alone leave the boss alive over a whole run, for the player to kill.
    const std::uint64_t low = std::max(1, bloodMax_ / 2000);
    // Both limits are at least 1, so a tiny boss still loses blood: with a maximum of 300 both
    // divisions give 0 and each normal strike deals 1.
    const std::uint64_t high = std::max<std::uint64_t>(low, static_cast<std::uint64_t>(bloodMax_ / 500));
    // With 1,000,000 blood a normal strike deals 500 to 2000 and a strong one 1500 to 6000. One in
    // four is strong, so the average is about 1875; a 30 minute run with a strike every 5 seconds
    // has about 360, or some 675,000 damage.
    const int damage = static_cast<int>(low + (draw >> 8) % (high - low + 1)) * (heavy ? 3 : 1);
    // The index is shifted by one so that the first name gets -1 and not 0, giving ids from -1
    // down to -8.
    strike(-static_cast<int>(who + 1), kNpcNames[who], damage, heavy, nullptr);
    const std::int64_t span = settings_.npcMaxGapMs - settings_.npcMinGapMs + 1;
    // Counted from the planned time of this strike, so strikes caught up late keep their spacing.
    nextNpcAt_ = atMs + settings_.npcMinGapMs + static_cast<std::int64_t>(context_.random(stream, npcDraws_++) % span);
}

// --- views ----------------------------------------------------------------------------------

int BossEvent::stateIn(EventPhase phase) const
{
    switch (phase) {
    case EventPhase::Waiting: return 0;
    case EventPhase::Running: return blood_ > 0 ? 1 : 2;
    case EventPhase::Ended: return blood_ > 0 ? 3 : 2;
    }
    return 0;
}

// Sorts pointers into attackers_, which stay valid because the caller holds the lock and nothing
// is added meanwhile. At most kLinesKept places are returned, the first three in their own
// colours.
nlohmann::json BossEvent::ranking() const
{
    std::vector<std::pair<int, const Attacker*>> order;
    for (const auto& [id, attacker] : attackers_) order.emplace_back(id, &attacker);
    // By damage, then by id, so that equal totals keep one order.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.second->damage != b.second->damage ? a.second->damage > b.second->damage : a.first < b.first;
    });
    static constexpr std::array<const char*, 3> kPodium = {"FF4040", "FF8000", "FFFF00"};
    nlohmann::json top = nlohmann::json::array();
    for (std::size_t place = 0; place < order.size() && place < kLinesKept; ++place) {
        char title[256];
        std::snprintf(title, sizeof title, "第%zu名 %s %lld", place + 1, order[place].second->name.c_str(),
                      static_cast<long long>(order[place].second->damage));
        top.push_back(line(title, place < kPodium.size() ? kPodium[place] : "FFFFFF", 1.0));
    }
    return top;
}

// Someone who has not attacked has 0 and gets no entry, which would otherwise appear in the
// ranking.
std::int64_t BossEvent::damageOf(int id) const
{
    const auto found = attackers_.find(id);
    return found == attackers_.end() ? 0 : found->second.damage;
}

void BossEvent::publish(nlohmann::json data)
{
    context_.hub.publish(kTopic, {{"cmd", "wbb"}, {"data", std::move(data)}});
}

// Brings a new watcher up to date with the present state, since pushes carry only what happens
// after joining.
std::optional<nlohmann::json> BossEvent::snapshotFor(int uid)
{
    std::lock_guard lock(mutex_);
    advanceTo(context_.nowMs());
    const int state = stateIn(announced_);
    if (state == 0) return std::nullopt;  // the lobby counts down from its own index
    return nlohmann::json{{"cmd", "wbb"},
                          {"data", {{"boss_blood", blood_}, {"boss_state", state}, {"top_record", ranking()},
                                    {"my_atk_total", damageOf(uid)}}}};
}

// --- stored form --------------------------------------------------------------------------

nlohmann::json BossEvent::stored() const
{
    nlohmann::json attackers = nlohmann::json::array();
    for (const auto& [id, attacker] : attackers_)
        attackers.push_back({{"id", id}, {"name", attacker.name}, {"damage", attacker.damage}});
    nlohmann::json own = nlohmann::json::array();
    for (const auto& [id, kept] : ownLines_) own.push_back({{"id", id}, {"lines", lines(kept)}});
    nlohmann::json row = {{"announced", static_cast<int>(announced_)},
            {"blood", blood_},
            {"blood_max", bloodMax_},
            {"attackers", attackers},
            {"world_lines", lines(worldLines_)},
            {"own_lines", own},
            {"npc_next", nextNpcAt_},
            {"npc_draws", npcDraws_},
            {"last_result", lastResult_}};
    schedule_.storeInto(row);
    return row;
}

// Writes the complete row on every change, so it must be called after all members of that change
// are set.
void BossEvent::save()
{
    context_.save(storeName(), stored());
}

// Does not catch up with the clock itself; the next call that advances plays whatever fell due
// since the row was saved.
bool BossEvent::restore(const nlohmann::json& state, std::string& error)
{
    try {
        std::lock_guard lock(mutex_);
        EventSchedule schedule = EventSchedule::fromRow(state);
        const int announced = state.at("announced").get<int>();
        // Checked before the cast below, as a number outside 0 to 2 would become a phase that no
        // branch expects.
        if (announced < 0 || announced > 2) throw std::out_of_range("announced phase");
        const int bloodMax = state.at("blood_max").get<int>();
        const int blood = state.at("blood").get<int>();
        if (bloodMax <= 0 || blood < 0 || blood > bloodMax) throw std::out_of_range("blood");
        std::map<int, Attacker> attackers;
        for (const auto& entry : state.at("attackers"))
            attackers[entry.at("id").get<int>()] = {entry.at("name").get<std::string>(), entry.at("damage").get<std::int64_t>()};
        std::deque<nlohmann::json> world;
        // Going through keep() trims a stored list that is longer than the present limit.
        for (const auto& entry : state.at("world_lines")) keep(world, entry);
        std::map<int, std::deque<nlohmann::json>> own;
        for (const auto& entry : state.at("own_lines"))
            for (const auto& kept : entry.at("lines")) keep(own[entry.at("id").get<int>()], kept);

        schedule_ = schedule;
        announced_ = static_cast<EventPhase>(announced);
        blood_ = blood;
        bloodMax_ = bloodMax;
        attackers_ = std::move(attackers);
        worldLines_ = std::move(world);
        ownLines_ = std::move(own);
        nextNpcAt_ = state.at("npc_next").get<std::int64_t>();
        npcDraws_ = state.at("npc_draws").get<std::uint64_t>();
        // The only optional member: a row without it is accepted and leaves the result null, while
        // the other members must be present.
        lastResult_ = state.value("last_result", nlohmann::json());
        return true;
    } catch (const std::exception& e) {
        error = std::string("stored boss event is not readable: ") + e.what();
        return false;
    }
}
