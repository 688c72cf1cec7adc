/*
 * Holds the ladder as a vector in which the position is the rank, next to a map of what each
 * player has used, bought and is owed. Public calls that touch this state take the mutex; many
 * then run moveOn to catch up with the clock, fetch the player's entry through standing(), which
 * joins newcomers, and write the whole state with save() after a change. The mutex is not
 * recursive, so the private helpers expect it held and must not call a locking method. Simulated
 * fighters have no entry: their looks and line-ups are worked out from the uid when needed.
 */
#include "ArenaLadder.h"

#include <algorithm>
#include <stdexcept>

#include "Catalogue.h"
#include "engine/base/Log.h"

namespace {

constexpr std::int64_t kDayMs = 86'400'000;
constexpr int kListBetter = 8;  // better ranks in a player's list
constexpr int kListWorse = 1;
constexpr int kSignMembers = 5;
constexpr std::uint64_t kNameStream = 0xA7E4A;

const char* const kSurnames[] = {"星", "天", "银", "苍", "炎", "冰", "雷", "风", "月", "影", "金", "紫"};
const char* const kGivenNames[] = {"之刃", "守护", "斗士", "流光", "圣者", "狂狮", "飞鹰", "幻影", "骑士", "战神"};

// The pattern must hold exactly one %d and nothing else to fill in. Text beyond 159 bytes is cut
// off.
std::string formatted(const char* pattern, int value)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

// ranks_ is sized from settings_, so settings_ has to stay declared before it in the class. Rank 1
// starts with uid 900001 and rank 300 with 900300.
ArenaLadder::ArenaLadder(const EventContext& context, const Catalogue& catalogue, Settings settings)
    : context_(context), catalogue_(catalogue), settings_(std::move(settings)), ranks_(settings_.size)
{
    for (int rank = 1; rank <= settings_.size; ++rank) {
        const bool empty = std::find(settings_.emptyRanks.begin(), settings_.emptyRanks.end(), rank) != settings_.emptyRanks.end();
        ranks_[rank - 1] = empty ? 0 : kNpcUidBase + rank;
    }
    const std::int64_t nowMs = context_.nowMs();
    const std::int64_t dayStart = nowMs - nowMs % kDayMs;
    nextSettle_ = dayStart + settings_.settleSecondOfDay * 1000ll;
    // A ladder started at or after today's settlement waits for tomorrow's. With the default time,
    // a start at 20:59 settles a minute later and a start at 21:00 settles in 24 hours.
    if (nextSettle_ <= nowMs) nextSettle_ += kDayMs;
}

// Catches up with the clock on demand, so a method that depends on the day's counts or on a due
// award has to run it first. If three settlements have passed, the loop runs three times, but a
// player still has one award: each pass overwrites the last with the rank held now.
void ArenaLadder::moveOn()
{
    const std::int64_t nowMs = context_.nowMs();
    while (nextSettle_ <= nowMs) {
        for (auto& [uid, standing] : players_) {
            standing.awardDue = 1;
            standing.awardNo = rankLocked(uid);
        }
        nextSettle_ += kDayMs;
        engine::log("arena: the ladder settled its daily awards");
    }
    const std::int64_t today = nowMs / kDayMs;
    for (auto& [uid, standing] : players_) {
        if (standing.day == today) continue;
        standing.day = today;
        standing.fightsToday = 0;
        standing.boughtToday = 0;
    }
}

void ArenaLadder::advance()
{
    std::lock_guard lock(mutex_);
    // A passed settlement moves nextSettle_, and only that is saved here. The daily reset needs no
    // save: old counts come back from storage with their old day, and moveOn clears them again.
    const std::int64_t before = nextSettle_;
    moveOn();
    if (nextSettle_ != before) save();
}

// Nobody else's rank but the displaced fighter's changes when a player joins. On a fresh default
// ladder the first newcomer takes rank 150 and uid 900150 moves to rank 301; the second takes 151
// and 900151 moves to 302. The reference survives later joins, as std::map does not move its
// entries, but it may be used only under the lock.
ArenaLadder::Standing& ArenaLadder::standing(int uid)
{
    auto found = players_.find(uid);
    if (found != players_.end()) return found->second;
    // A new player takes the rank of the first simulated fighter from the entry rank on, who
    // steps down to the end of the ladder; a ladder of players only grows at the end.
    int taken = 0;
    // Empty ranks hold 0, which isNpc rejects, so a newcomer is not put on one. The search stops
    // at the starting size, so fighters already moved past it are not displaced again.
    for (int rank = settings_.entryRank; rank <= settings_.size && !taken; ++rank)
        if (isNpc(ranks_[rank - 1])) taken = rank;
    if (taken) {
        ranks_.push_back(ranks_[taken - 1]);
        ranks_[taken - 1] = uid;
    } else {
        ranks_.push_back(uid);
    }
    Standing& created = players_[uid];
    created.day = context_.nowMs() / kDayMs;
    return created;
}

// Searches from the top and returns 0 for a uid without a rank, so a caller must not subtract 1
// and index with the result unless the uid is known to be on the ladder.
int ArenaLadder::rankLocked(int uid) const
{
    const auto found = std::find(ranks_.begin(), ranks_.end(), uid);
    return found == ranks_.end() ? 0 : static_cast<int>(found - ranks_.begin()) + 1;
}

int ArenaLadder::challengesLeft(const Standing& standing) const
{
    // With 10 a day, 2 bought and 3 fought, 9 are left. The floor at 0 covers counts above the
    // allowance, which setChallengesUsed can set.
    return std::max(0, settings_.challengesPerDay + standing.boughtToday - standing.fightsToday);
}

int ArenaLadder::lockLeft(const Standing& standing) const
{
    const std::int64_t leftMs = standing.lockUntilMs - context_.nowMs();
    // Rounds up: 1 ms left gives 1 second and 299,001 ms gives 300. Plain division would report 0,
    // which callers take as unlocked, during the last second of the cooldown.
    return leftMs <= 0 ? 0 : static_cast<int>((leftMs + 999) / 1000);
}

void ArenaLadder::visit(const Look& look)
{
    std::lock_guard lock(mutex_);
    // Must be read before standing(), which creates the entry. Only a join is saved at once; a
    // refreshed look reaches storage with the next save.
    const bool joining = !players_.count(look.uid);
    moveOn();
    standing(look.uid).look = look;
    if (joining) save();
}

int ArenaLadder::rankOf(int uid)
{
    std::lock_guard lock(mutex_);
    return rankLocked(uid);
}

nlohmann::json ArenaLadder::record(int uid)
{
    std::lock_guard lock(mutex_);
    moveOn();
    const Standing& s = standing(uid);
    const int total = settings_.challengesPerDay + s.boughtToday;
    char status[96];
    std::snprintf(status, sizeof status, "今日剩余挑战 %d/%d 次", challengesLeft(s), total);
    // The caption under the arena's logo: short enough to end before the ranking button.
    char notice[96];
    // 75,600 seconds gives hour 21 and minute 1260 % 60 = 0, shown as 21:00.
    std::snprintf(notice, sizeof notice, "%d:%02d发放排名奖励", settings_.settleSecondOfDay / 3600,
                  settings_.settleSecondOfDay / 60 % 60);
    return {{"my_rank", rankLocked(uid)}, {"is_award", s.awardDue},  {"award_no", s.awardNo},
            {"lock_time", lockLeft(s)},   {"buy_times", s.buyTimes}, {"fight_times", s.fightsToday},
            {"notice", notice},           {"notice2", status}};
}

// Joins nobody: a uid that is neither simulated nor a known player gets a default look, as does a
// simulated one without a line-up.
ArenaLadder::Look ArenaLadder::lookOf(int uid) const
{
    if (isNpc(uid)) return npcLook(uid).value_or(Look{});
    const auto found = players_.find(uid);
    return found == players_.end() ? Look{} : found->second.look;
}

// The rank must lie in 1..ranks_.size(). It is not checked here, so the callers bound their loops.
nlohmann::json ArenaLadder::row(int rank) const
{
    const int uid = ranks_[rank - 1];
    const Look look = uid ? lookOf(uid) : Look{};
    return {{"uid", uid},         {"no", rank},           {"nickname", look.nickname}, {"sort", look.sort},
            {"face", look.face},  {"v_level", look.level}, {"star", look.star},         {"vip", look.vip},
            {"atk_min", look.atkMin}, {"atk_max", look.atkMax}};
}

nlohmann::json ArenaLadder::listAround(int uid)
{
    std::lock_guard lock(mutex_);
    standing(uid);
    const int own = rankLocked(uid);
    const int last = static_cast<int>(ranks_.size());
    nlohmann::json rows = nlohmann::json::array();
    // Rank 150 lists 142 to 151, and rank 1 lists only 1 and 2.
    for (int rank = std::max(1, own - kListBetter); rank <= std::min(last, own + kListWorse); ++rank) rows.push_back(row(rank));
    return rows;
}

nlohmann::json ArenaLadder::topList(int count)
{
    std::lock_guard lock(mutex_);
    nlohmann::json rows = nlohmann::json::array();
    for (int rank = 1; rank <= std::min(count, static_cast<int>(ranks_.size())); ++rank) rows.push_back(row(rank));
    return rows;
}

// The order of the tests decides the answer: a cooling player without challenges left is asked
// about the cooldown first. A Fight result changes nothing yet; the outcome has to be reported to
// finish().
ArenaLadder::Check ArenaLadder::check(int uid, int tono, int ruid)
{
    std::lock_guard lock(mutex_);
    moveOn();
    Standing& s = standing(uid);
    const int own = rankLocked(uid);
    // Also guards the index below: tono is now between 1 and own - 1, and own is at most the
    // ladder's length.
    if (tono < 1 || tono >= own) return {Check::Kind::Refused, "只能挑战排名比你高的对手", 0};
    const int holder = ranks_[tono - 1];
    if (holder != ruid) return {Check::Kind::Changed, "对手排名已变化", holder};
    if (holder == 0) {
        // An empty rank is taken without a fight, cooldown or count.
        ranks_[tono - 1] = uid;
        // The rank left behind becomes empty instead of closing up, so no other rank shifts.
        // Moving from 150 to 145 leaves 150 free to be taken.
        ranks_[own - 1] = 0;
        save();
        return {Check::Kind::Moved, formatted("你已占据第%d名", tono), 0};
    }
    if (const int left = lockLeft(s); left > 0) return {Check::Kind::Cooling, formatted(kCooling, settings_.resetPrice), holder};
    if (challengesLeft(s) <= 0)
        return {Check::Kind::NoChallenges, formatted("今日挑战次数已用完，是否花费%d晶石增加一次？", settings_.challengePrice), holder};
    return {Check::Kind::Fight, "", holder};
}

ArenaLadder::Finish ArenaLadder::finish(int uid, int tono, int holder, bool won)
{
    std::lock_guard lock(mutex_);
    moveOn();
    Standing& s = standing(uid);
    const int own = rankLocked(uid);
    // The lock was free during the fight. If the player has since risen to tono or better, a swap
    // would push them down; if someone else holds tono, the wrong fighter would lose it. Both
    // cases end before the count and the cooldown are touched.
    if (tono >= own || ranks_[tono - 1] != holder) return {false, own, "对手排名已变化"};
    // Won or lost, the fight counts and starts the cooldown. As moveOn ran first, a fight that
    // ends after the day has changed counts for the new day.
    ++s.fightsToday;
    s.lockUntilMs = context_.nowMs() + settings_.cooldownSeconds * 1000ll;
    Finish done{true, own, "挑战失败，排名不变"};
    if (won) {
        std::swap(ranks_[tono - 1], ranks_[own - 1]);
        done.rank = tono;
        done.fightMsg = formatted("挑战成功，排名升至第%d名", tono);
    }
    save();
    return done;
}

// Only quotes the price. Taking the crystals and then calling clearCooldown is left to the caller;
// challengeOffer and addChallenge work the same way.
ArenaLadder::Offer ArenaLadder::resetOffer(int uid)
{
    std::lock_guard lock(mutex_);
    if (lockLeft(standing(uid)) <= 0) return {0, "当前无需清除冷却"};
    return {settings_.resetPrice, ""};
}

ArenaLadder::Offer ArenaLadder::challengeOffer(int uid)
{
    std::lock_guard lock(mutex_);
    moveOn();
    if (challengesLeft(standing(uid)) > 0) return {0, "今日挑战次数尚未用完"};
    return {settings_.challengePrice, ""};
}

void ArenaLadder::clearCooldown(int uid)
{
    std::lock_guard lock(mutex_);
    Standing& s = standing(uid);
    s.lockUntilMs = 0;
    // Counts cleared cooldowns and extra challenges together and, unlike the day's counts, is not
    // reset by moveOn.
    ++s.buyTimes;
    save();
}

void ArenaLadder::addChallenge(int uid)
{
    std::lock_guard lock(mutex_);
    // Has to come before the count: on a new day a later moveOn would reset boughtToday and the
    // bought challenge would be lost.
    moveOn();
    Standing& s = standing(uid);
    ++s.boughtToday;
    ++s.buyTimes;
    save();
}

// The first bound that fits decides: rank 5 gives 30,000 and 150, rank 6 gives 20,000 and 100.
// Rank 0 would land in the second tier, so pass real ranks only.
ArenaLadder::Award ArenaLadder::awardFor(int rank)
{
    if (rank == 1) return {true, rank, 50'000, 200};
    if (rank <= 5) return {true, rank, 30'000, 150};
    if (rank <= 20) return {true, rank, 20'000, 100};
    if (rank <= 100) return {true, rank, 10'000, 50};
    return {true, rank, 5'000, 20};
}

ArenaLadder::Award ArenaLadder::award(int uid)
{
    std::lock_guard lock(mutex_);
    moveOn();
    const Standing& s = standing(uid);
    if (!s.awardDue) return {};
    // Uses the rank noted at the settlement: a player settled at 20 who has since dropped to 30 is
    // still due the award for 20.
    return awardFor(s.awardNo);
}

void ArenaLadder::collectAward(int uid)
{
    std::lock_guard lock(mutex_);
    Standing& s = standing(uid);
    s.awardDue = 0;
    s.awardNo = 0;
    save();
}

// An award not yet collected is replaced, not added to.
void ArenaLadder::settle()
{
    std::lock_guard lock(mutex_);
    for (auto& [uid, standing] : players_) {
        standing.awardDue = 1;
        standing.awardNo = rankLocked(uid);
    }
    save();
}

void ArenaLadder::setCooldown(int uid, int seconds)
{
    std::lock_guard lock(mutex_);
    standing(uid).lockUntilMs = context_.nowMs() + std::max(0, seconds) * 1000ll;
    save();
}

void ArenaLadder::setChallengesUsed(int uid, int used)
{
    std::lock_guard lock(mutex_);
    moveOn();
    standing(uid).fightsToday = std::max(0, used);
    save();
}

// Takes no lock and reads none of the state it guards, so row() can reach it with the lock held.
// Face, sort, star and level come from the first hero, while the attack range is the sum over the
// whole line-up.
std::optional<ArenaLadder::Look> ArenaLadder::npcLook(int uid) const
{
    const auto lineup = npcLineup(uid);
    if (!lineup) return std::nullopt;
    Look look;
    look.uid = uid;
    look.nickname = lineup->name;
    const int index = uid - kNpcUidBase;
    // Index 12 gives sign 12 and index 13 starts again at 1.
    look.sign = (index - 1) % 12 + 1;
    const StageEnemy& lead = lineup->enemies.front();
    const CardType* type = catalogue_.find(kHero, lead.cid);
    look.face = lead.cid;
    look.sort = type ? type->sort : 1;
    look.star = type ? type->star : 1;
    look.level = lead.level;
    for (const StageEnemy& enemy : lineup->enemies) {
        const CardType* card = catalogue_.find(kHero, enemy.cid);
        const auto& levels = catalogue_.levels(kHero, card ? card->sort : 1);
        if (levels.empty()) continue;
        // Level 1 is row 0, and a level past the table uses its last row. Levels from npcLineup
        // start at 1, so the subtraction does not wrap.
        const LevelRow& row = levels[std::min<size_t>(enemy.level, levels.size()) - 1];
        look.atkMin += row.atkMin;
        look.atkMax += row.atkMax;
    }
    return look;
}

std::optional<Stage> ArenaLadder::npcLineup(int uid) const
{
    const int index = uid - kNpcUidBase;  // the rank it held at the start
    if (!isNpc(uid) || index > settings_.size) return std::nullopt;
    // Stronger the better the rank it started at: gold heroes at the top, bronze ones below 100.
    const int sort = index <= 20 ? Catalogue::kGoldSort : index <= 100 ? 2 : Catalogue::kBronzeSort;
    std::vector<const CardType*> pool;
    for (const CardType* card : catalogue_.cardsOfKind(kHero))
        if (card->sort == sort) pool.push_back(card);
    // Without heroes of the wanted sort, heroes of any sort will do.
    if (pool.empty()) pool = catalogue_.cardsOfKind(kHero);
    if (pool.empty()) return std::nullopt;
    Stage lineup;
    const std::uint64_t draw = context_.random(kNameStream, static_cast<std::uint64_t>(index));
    // The division by 16 separates the two picks. Taking draw % 12 and draw % 10 would give both
    // indices the same parity, so half of the 120 names could not occur. A draw of 100 gives
    // indices 4 and 6.
    lineup.name = std::string(kSurnames[draw % std::size(kSurnames)]) + kGivenNames[(draw / 16) % std::size(kGivenNames)];
    const int count = index <= 20 ? 5 : index <= 100 ? 4 : 2;
    // One level per five ranks above the entry rank: index 1 gives 1 + 149 / 5 = 30, index 150
    // gives 1, and index 300 gives -29, which the clamp raises to 1.
    const int level = std::clamp(1 + (settings_.entryRank - index) / 5, 1, catalogue_.maxLevel());
    // With a pool of 10, index 1 takes positions 7, 0, 3, 6 and 9. A small pool can repeat a hero.
    for (int i = 0; i < count; ++i)
        lineup.enemies.push_back({pool[(static_cast<size_t>(index) * 7 + static_cast<size_t>(i) * 3) % pool.size()]->cid, level});
    return lineup;
}

nlohmann::json ArenaLadder::signRanking()
{
    std::lock_guard lock(mutex_);
    struct Member {
        Look look;
        int score;
    };
    std::map<int, std::vector<Member>> bySign;
    // In a ladder of 300, rank 1 scores (301 - 1) * 10 = 3,000 and rank 300 scores 10. Each join
    // lengthens the ladder and so raises every rank's score by 10.
    const int count = static_cast<int>(ranks_.size());
    for (int rank = 1; rank <= count; ++rank) {
        const int uid = ranks_[rank - 1];
        if (!uid) continue;
        Look look = lookOf(uid);
        if (look.sign < 1 || look.sign > 12) continue;
        // A member scores by its rank: the better the rank, the more.
        bySign[look.sign].push_back({std::move(look), (count + 1 - rank) * 10});
    }
    struct Sign {
        int sign;
        int score;
    };
    std::vector<Sign> signs;
    for (int sign = 1; sign <= 12; ++sign) {
        int score = warScores_[sign];
        for (const Member& member : bySign[sign]) score += member.score;
        signs.push_back({sign, score});
    }
    // The signs were added from 1 to 12, so with a stable sort the lower sign comes first on equal
    // scores.
    std::stable_sort(signs.begin(), signs.end(), [](const Sign& a, const Sign& b) { return a.score > b.score; });
    nlohmann::json rows = nlohmann::json::array();
    for (size_t place = 0; place < signs.size(); ++place) {
        const auto& members = bySign[signs[place].sign];  // in rank order: the best first
        nlohmann::json shown = nlohmann::json::array();
        for (size_t i = 0; i < members.size() && i < kSignMembers; ++i) {
            const Look& look = members[i].look;
            // Here "no" is the place within the sign, not the ladder rank.
            shown.push_back({{"uid", look.uid}, {"no", static_cast<int>(i) + 1}, {"nickname", look.nickname},
                             {"sort", look.sort}, {"face", look.face}, {"v_level", look.level}, {"star", look.star},
                             {"vip", look.vip}});
        }
        rows.push_back({{"no", static_cast<int>(place) + 1},
                        {"sign", signs[place].sign},
                        {"score", signs[place].score},
                        {"name", Catalogue::kSignNames[signs[place].sign - 1]},
                        {"info", formatted("成员 %d 人", static_cast<int>(members.size()))},
                        {"member", shown}});
    }
    return rows;
}

// The keys must match those restore() reads with at(), where a missing one fails the load.
nlohmann::json ArenaLadder::stored() const
{
    nlohmann::json players = nlohmann::json::array();
    for (const auto& [uid, s] : players_) {
        players.push_back({{"uid", uid},
                           {"look",
                            {{"nickname", s.look.nickname}, {"sign", s.look.sign}, {"sort", s.look.sort},
                             {"face", s.look.face}, {"level", s.look.level}, {"star", s.look.star},
                             {"vip", s.look.vip}, {"atk_min", s.look.atkMin}, {"atk_max", s.look.atkMax}}},
                           {"lock_until", s.lockUntilMs},
                           {"day", s.day},
                           {"fights", s.fightsToday},
                           {"bought", s.boughtToday},
                           {"buy_times", s.buyTimes},
                           {"award_due", s.awardDue},
                           {"award_no", s.awardNo}});
    }
    nlohmann::json warScores = nlohmann::json::object();
    // JSON object keys are strings, so sign 3 is stored as "3" and restore() converts it back.
    for (const auto& [sign, score] : warScores_) warScores[std::to_string(sign)] = score;
    return {{"ranks", ranks_}, {"players", players}, {"next_settle", nextSettle_}, {"war_scores", warScores}};
}

void ArenaLadder::creditWarWin(int sign)
{
    if (sign < 1 || sign > 12) return;
    std::lock_guard lock(mutex_);
    // At 10 points a rank, one win is worth five ranks gained by one member.
    warScores_[sign] += kWarWinScore;
    save();
}

// Writes the whole ladder, and needs the lock held so that ranks and players match.
void ArenaLadder::save() const
{
    context_.save(storeName(), stored());
}

bool ArenaLadder::restore(const nlohmann::json& state, std::string& error)
{
    try {
        std::lock_guard lock(mutex_);
        auto ranks = state.at("ranks").get<std::vector<int>>();
        std::map<int, Standing> players;
        for (const auto& entry : state.at("players")) {
            Standing s;
            const auto& look = entry.at("look");
            s.look = {entry.at("uid").get<int>(),     look.at("nickname").get<std::string>(),
                      look.at("sign").get<int>(),     look.at("sort").get<int>(),
                      look.at("face").get<int>(),     look.at("level").get<int>(),
                      look.at("star").get<int>(),     look.at("vip").get<int>(),
                      look.at("atk_min").get<int>(),  look.at("atk_max").get<int>()};
            s.lockUntilMs = entry.at("lock_until").get<std::int64_t>();
            s.day = entry.at("day").get<std::int64_t>();
            s.fightsToday = entry.at("fights").get<int>();
            s.boughtToday = entry.at("bought").get<int>();
            s.buyTimes = entry.at("buy_times").get<int>();
            s.awardDue = entry.at("award_due").get<int>();
            s.awardNo = entry.at("award_no").get<int>();
            players[s.look.uid] = s;
        }
        // A player missing from the ranks would count as rank 0, and one listed twice would leave
        // a second copy behind after a swap.
        for (const auto& [uid, s] : players)
            if (std::count(ranks.begin(), ranks.end(), uid) != 1) throw std::out_of_range("a player without one rank");
        // Ladders stored before the wars scored have none.
        std::map<int, int> warScores;
        const auto found = state.find("war_scores");
        if (found != state.end())
            for (const auto& [sign, score] : found->items()) warScores[std::stoi(sign)] = score.get<int>();
        ranks_ = std::move(ranks);
        players_ = std::move(players);
        warScores_ = std::move(warScores);
        nextSettle_ = state.at("next_settle").get<std::int64_t>();
        return true;
    } catch (const std::exception& e) {
        error = std::string("stored arena ladder is not readable: ") + e.what();
        return false;
    }
}
