/*
 * Keeps the players and the rules that change them, in memory, with a StateStore behind it once
 * one is attached. players_ owns the records, while identities_, locks_ and cardOwners_ point into
 * it and addEntry fills them together. A lookup takes the directory lock only long enough to find
 * a pointer, and the caller then locks that player before touching the record. Rules such as pay,
 * giveCard and gainExperience change the record in memory and do not save it. The caller copies
 * the player first and hands both to commit, which stores the change or puts the copy back.
 */
#include "World.h"

#include <algorithm>
#include <utility>

#include "CardGrowth.h"
#include "Nicknames.h"
#include "engine/base/Crypto.h"
#include "engine/base/Log.h"

namespace {

// The player reads this one text whatever the reason; the particular reason goes to the log only.
constexpr const char* kReceiptRefused = "订单验证失败";

}  // namespace

// vipSteps_ takes at most maxVip thresholds from the front of the list, so its size is the highest
// VIP level: maxVip 3 keeps 10, 50 and 100 yuan.
World::World(const Catalogue& catalogue, const Clock& clock, int maxVip, std::uint64_t fightSeed)
    : catalogue_(catalogue), clock_(clock), maxVip_(maxVip), fightSeed_(fightSeed)
{
    payPacks_ = {{"cs_6", 6, 60, "60晶石"},
                 {"cs_30", 30, 300, "300晶石，超值之选"},
                 {"cs_98", 98, 980, "980晶石，畅快游戏"},
                 {"cs_198", 198, 1980, "1980晶石，圣斗士之选"},
                 {"cs_328", 328, 3280, "3280晶石，黄金圣衣之选"},
                 {"cs_648", 648, 6480, "6480晶石，神圣衣之选"}};
    // Yuan paid in total for VIP 1, 2, ...
    for (int step : {10, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000})
        if (static_cast<int>(vipSteps_.size()) < maxVip_) vipSteps_.push_back(step);
    broadcasts_ = {{"1", "欢迎来到圣域！<color#FFD700>首次充值</color>可获得丰厚奖励", "FFFFFF", 3}};
}

// Replaces every player in the world, so pointers handed out earlier no longer hold; call it
// before requests are served. The file is loaded before anything is cleared, and a failed load
// therefore leaves the present world as it was.
bool World::attachStore(std::unique_ptr<StateStore> store, std::string& error, bool skipDamaged)
{
    auto contents = store->load(error, skipDamaged);
    if (!contents) return false;
    std::unique_lock directory(directoryMutex_);
    std::lock_guard receipts(receiptsMutex_);
    players_.clear();
    locks_.clear();
    {
        // This lock gets its own block because addEntry takes the same mutex for each player
        // below, and a std::mutex cannot be locked twice by one thread.
        std::lock_guard owners(cardOwnersMutex_);
        cardOwners_.clear();
    }
    identities_.clear();
    receiptOwners_.clear();
    // The counters end above every uid and bid found in the records, and never below their present
    // or stored values. With a highest bid of 40 and a stored counter of 55, the next card gets
    // 55.
    int nextUid = nextUid_;
    int nextBid = nextBid_;
    for (auto& [uid, player] : contents->players) {
        nextUid = std::max(nextUid, uid + 1);
        for (const auto& card : player.cards) nextBid = std::max(nextBid, card.bid + 1);
        for (const auto& key : player.receipts) receiptOwners_.emplace(key, uid);
        addEntry(std::move(player));
    }
    nextUid_ = std::max(nextUid, contents->nextUid);
    nextBid_ = std::max(nextBid, contents->nextBid);
    store_ = std::move(store);
    return true;
}

// Without a store this succeeds at once, so a world kept only in memory follows the same paths.
// The id counters go along with each player, so that a reloaded world carries on after the ids
// already given.
bool World::save(const Player& player)
{
    return !store_ || store_->save(player, nextUid_, nextBid_);
}

bool World::commit(Player& player, const Player& before)
{
    if (save(player)) return true;
    {
        // Orders credited since the copy was taken are released, so the same receipt can be
        // credited on a later try. Left in place, they would make pay() answer that the order was
        // already credited.
        std::lock_guard receipts(receiptsMutex_);
        for (const auto& key : player.receipts)
            if (std::find(before.receipts.begin(), before.receipts.end(), key) == before.receipts.end())
                receiptOwners_.erase(key);
    }
    // The record is overwritten where it lies, so its address, and with it the entries in locks_
    // and cardOwners_, stays good.
    player = before;
    engine::logAt(engine::LogLevel::Warning, "world: player %d keeps the state the store holds", player.uid);
    return false;
}

// The wait for the player happens after the directory lock has been let go, so a busy player does
// not hold up lookups or creations.
std::unique_lock<std::mutex> World::lockPlayer(const Player& player)
{
    std::unique_lock lock = lockPlayer(player, std::defer_lock);
    lock.lock();
    return lock;
}

std::unique_lock<std::mutex> World::lockPlayer(const Player& player, std::defer_lock_t)
{
    std::mutex* mutex = nullptr;
    {
        // Entries are never removed, so the mutex outlives the directory's lock; a request
        // that holds a player and looks up another must never wait behind this one.
        // Found by address: even the uid is written when a refused change is undone.
        std::shared_lock directory(directoryMutex_);
        // The player must be the world's own record: a copy has another address, and at() throws
        // for it.
        mutex = locks_.at(&player);
    }
    return std::unique_lock(*mutex, std::defer_lock);
}

Player* World::find(int uid)
{
    std::shared_lock directory(directoryMutex_);
    const auto found = players_.find(uid);
    return found == players_.end() ? nullptr : &found->second.player;
}

// The directory stays locked during the visits, so visit must not call find(), lockPlayer(),
// createRole() or anything else that takes that lock.
void World::forEachPlayer(const std::function<void(const Player&)>& visit) const
{
    std::shared_lock directory(directoryMutex_);
    for (const auto& [uid, entry] : players_) visit(entry.player);
}

Player* World::findByIdentity(const std::string& puid, const std::string& udid)
{
    std::shared_lock directory(directoryMutex_);
    const Identity* known = identityOwner(puid, udid);
    return known ? known->player : nullptr;
}

// Map nodes do not move, so the addresses taken here stay valid as more players join. The identity
// is copied before the record is moved from, else it would hold emptied strings.
void World::addEntry(Player player)
{
    Entry& entry = players_[player.uid];
    identities_.push_back({player.puid, player.udid, player.nickname, player.sign, &entry.player});
    entry.player = std::move(player);
    locks_[&entry.player] = &entry.mutex;
    std::lock_guard owners(cardOwnersMutex_);
    for (const OwnedCard& card : entry.player.cards) cardOwners_[card.bid] = &entry.player;
}

// With a puid only the puid counts. Without one the udid matches only players that have no puid
// themselves, so a role made with an account is not found by its device alone.
const World::Identity* World::identityOwner(const std::string& puid, const std::string& udid) const
{
    for (const Identity& known : identities_) {
        if (!puid.empty() ? known.puid == puid : (!udid.empty() && known.puid.empty() && known.udid == udid))
            return &known;
    }
    return nullptr;
}

Player* World::findByNickname(const std::string& nickname)
{
    std::shared_lock directory(directoryMutex_);
    return nicknameOwner(nickname);
}

Player* World::nicknameOwner(const std::string& nickname)
{
    for (const Identity& known : identities_)
        if (known.nickname == nickname) return known.player;
    return nullptr;
}

const Player* World::cardOwner(int bid) const
{
    std::lock_guard owners(cardOwnersMutex_);
    const auto found = cardOwners_.find(bid);
    return found == cardOwners_.end() ? nullptr : found->second;
}

std::string World::nicknameRefusal(const std::string& nickname)
{
    return nicknames::refusal(nickname, kMaxNicknameCharacters);
}

World::Creation World::createRole(const std::string& puid, const std::string& udid,
                                  const std::string& nickname, int heroCid)
{
    // One of the two ids is enough, but with neither the role could never be found again by
    // findByIdentity.
    if (puid.empty() && udid.empty()) return {nullptr, "缺少账号信息，请重新登录"};
    // Creations wait for each other: identities and nicknames stay unique.
    std::unique_lock directory(directoryMutex_);
    // This comes before the hero and nickname checks, since a repeated creation would otherwise be
    // refused because its own nickname is taken.
    if (const Identity* existing = identityOwner(puid, udid)) {
        if (existing->nickname == nickname && existing->sign == heroCid) return {existing->player, {}};
        return {nullptr, "该账号已经创建过角色"};
    }
    if (heroCid < 1 || heroCid > 12) return {nullptr, "请选择一个黄金辉铠使"};
    if (std::string refusal = nicknameRefusal(nickname); !refusal.empty()) return {nullptr, refusal};
    // Uses the variant that takes no lock: findByNickname would lock the directory again in the
    // same thread.
    if (nicknameOwner(nickname)) return {nullptr, "该昵称已被使用"};

    Player player;
    player.uid = nextUid_;
    player.puid = puid;
    player.udid = udid;
    player.nickname = nickname;
    player.sign = heroCid;
    player.money1 = 5000;
    player.money2 = 100;
    player.ap.since = now();
    // Not in the world yet: its cards join the bids' directory with it (addEntry).
    player.lineup[0].heroBid = newCard(player, kHero, heroCid, 1).bid;
    // The bid is read at once, because newCard returns a reference into the player's card vector
    // and the next card may move that vector.
    player.lineup[1].heroBid = newCard(player, kHero, Catalogue::kCompanionHero, 1).bid;
    for (int cid : Catalogue::kStarterMaterials) newCard(player, kHero, cid, 1);
    newCard(player, kStone, catalogue_.stoneIcos().front(), 1);
    // Raised before the save so that the stored counter is already past the new uid. Bids used by
    // a refused creation are not given back, which only leaves gaps.
    ++nextUid_;
    if (!save(player)) {
        --nextUid_;  // nobody else creates while the directory is locked
        return {nullptr, kSaveFailed};
    }
    const int uid = player.uid;
    addEntry(std::move(player));
    Player& stored = players_.at(uid).player;
    engine::log("world: created player %d \"%s\" with hero %d", stored.uid, stored.nickname.c_str(), heroCid);
    return {&stored, {}};
}

// Records the player's address as the owner, so pass the world's own record and not a copy. The
// returned reference holds until the player's cards change again.
OwnedCard& World::giveCard(Player& player, int type, int cid, int level)
{
    OwnedCard& card = newCard(player, type, cid, level);
    std::lock_guard owners(cardOwnersMutex_);
    cardOwners_[card.bid] = &player;
    return card;
}

OwnedCard& World::newCard(Player& player, int type, int cid, int level)
{
    const CardType* kind = catalogue_.find(type, cid);
    player.rememberCard(type, cid);  // before the card joins: the history keeps only new ones
    OwnedCard card;
    // The atomic step gives parallel requests different bids without a shared lock.
    card.bid = nextBid_.fetch_add(1);
    card.type = type;
    card.cid = cid;
    card.level = level;
    card.star = kind ? kind->star : 1;
    card.sort = kind ? kind->sort : 1;
    const auto& levels = catalogue_.levels(type, card.sort);
    // Row level - 2 holds the experience at which the level begins: a level 3 card starts with
    // levels[1].exp. A level 1 card normally keeps the default.
    if (level > 1 && level - 2 < static_cast<int>(levels.size())) card.exp = levels[level - 2].exp;
    // The top level holds no experience beyond its threshold: its bar is full.
    if (!levels.empty() && level >= static_cast<int>(levels.size())) card.exp = levels.back().exp;
    player.cards.push_back(card);
    return player.cards.back();
}

// A level outside the table is drawn to its nearest end: in a table of 40 rows, level 0 gives the
// first row and level 99 the last. Null means there is no table.
const LevelRow* World::levelRow(const OwnedCard& card) const
{
    const auto& rows = catalogue_.levels(card.type, card.sort);
    if (rows.empty()) return nullptr;
    return &rows[std::clamp(card.level, 1, static_cast<int>(rows.size())) - 1];
}

LevelRow World::cardValues(const OwnedCard& card, int level) const
{
    const auto& rows = catalogue_.levels(card.type, card.sort);
    if (rows.empty()) return {};
    // One star and score 0 leave the table's value: 100 * 10 * 100 / 1000 = 100. Three stars and
    // score 5 give 100 * 12 * 110 / 1000 = 132. Only the attack values are raised.
    LevelRow values = rows[std::clamp(level, 1, static_cast<int>(rows.size())) - 1];
    // Each star adds a tenth, each quality step two hundredths.
    const auto raise = [&card](int value) { return value * (9 + card.star) * (100 + 2 * card.cardScore) / 1000; };
    values.atk = raise(values.atk);
    values.atkMin = raise(values.atkMin);
    values.atkMax = raise(values.atkMax);
    return values;
}

int World::cardAtk(const OwnedCard& card) const
{
    return cardValues(card, card.level).atk;
}

int World::expRate(const OwnedCard& card) const
{
    // The client draws the bar from the level table with this formula: both must agree.
    return CardGrowth::expRate(catalogue_.levels(card.type, card.sort), card.level, card.exp);
}

// Without a hero the position counts zero, whatever else it wears. Armour and stone each add half
// their attack, rounded down, to both ends: a hero of 80 to 120 with attacks 31 and 20 gains 15 +
// 10 and reaches 105 to 145. The position must lie inside the line-up, as it is not checked here.
World::Power World::positionPower(const Player& player, int position) const
{
    Power power;
    const LineupSlot& slot = player.lineup[position];
    const OwnedCard* hero = player.card(slot.heroBid);
    if (!hero) return power;
    const LevelRow values = cardValues(*hero, hero->level);
    power.atkMin = values.atkMin;
    power.atkMax = values.atkMax;
    for (int bid : {slot.armourBid, slot.stoneBid}) {
        if (const OwnedCard* worn = player.card(bid)) {
            power.atkMin += cardAtk(*worn) / 2;
            power.atkMax += cardAtk(*worn) / 2;
        }
    }
    return power;
}

World::Power World::lineupPower(const Player& player) const
{
    Power total;
    for (int position = 0; position < Player::kLineupSize; ++position) {
        const Power power = positionPower(player, position);
        total.atkMin += power.atkMin;
        total.atkMax += power.atkMax;
    }
    return total;
}

// Experience counts from the start of the present level: 150 at level 3 is 150 * 100 / 300 = 50
// percent.
int World::iExpPercent(const Player& player) const
{
    return std::clamp(player.exp * 100 / expToNextLevel(player.level), 0, 100);
}

nlohmann::json World::gainExperience(Player& player, int exp)
{
    const Player before = player;
    player.exp += std::max(0, exp);
    // One gain may cross several levels, each paid for out of the experience: 350 at level 1 pays
    // 100, then 200, and leaves 50 at level 3.
    while (player.level < kMaxPlayerLevel && player.exp >= expToNextLevel(player.level)) {
        player.exp -= expToNextLevel(player.level);
        ++player.level;
    }
    // At level 60 the experience stops at 5999, so the bar stays at 99 percent.
    if (player.level >= kMaxPlayerLevel) player.exp = std::min(player.exp, expToNextLevel(player.level) - 1);
    if (player.level == before.level) return nullptr;
    const int gained = player.level - before.level;
    // A line-up position opens every fifth level (position p at level 5 p), at least three.
    player.openPositions = std::clamp(player.level / 5 + 1, 3, Player::kLineupSize);
    player.maxBag = before.maxBag + 5 * gained;
    const int addedPoints = 10 * gained;
    player.ap.settle(now());
    player.ap.value = std::min(ActionPoints::kCeiling, player.ap.value + addedPoints);
    if (player.ap.value >= ActionPoints::kCeiling) player.ap.since = now();
    return {{"old_level", before.level},       {"new_level", player.level},
            {"old_lead", maxLead(before)},     {"new_lead", maxLead(player)},
            {"old_bag", before.maxBag},        {"new_bag", player.maxBag},
            {"old_friend", 10 + before.level}, {"new_friend", 10 + player.level},
            {"add_actionpoint", addedPoints}};
}

// Counts up player.fights, so the player must be locked. If commit undoes the request, the counter
// goes back too and the next fight gets the same seed again.
std::uint64_t World::nextFightSeed(Player& player)
{
    // SplitMix64 of (seed, player, fight number): independent, reproducible streams.
    std::uint64_t z = fightSeed_ ^ (static_cast<std::uint64_t>(player.uid) << 32) ^ static_cast<std::uint64_t>(player.fights++);
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Counts the thresholds reached: with 10, 50 and 100 yuan as steps, 60 yuan paid gives VIP 2.
int World::vipFor(int paidYuan) const
{
    int vip = 0;
    while (vip < static_cast<int>(vipSteps_.size()) && paidYuan >= vipSteps_[vip]) ++vip;
    return vip;
}

// Gives the number of the next level, not an amount, and 0 at the top.
int World::nextVip(const Player& player) const
{
    return player.vip < static_cast<int>(vipSteps_.size()) ? player.vip + 1 : 0;
}

std::string World::nextVipInfo(const Player& player) const
{
    if (nextVip(player) == 0) return "您已是最高VIP等级";
    // vipSteps_ counts from 0, so the entry at the present level is the threshold of the next: VIP
    // 1 with 16 yuan paid lacks 50 - 16 = 34.
    const int missing = vipSteps_[player.vip] - player.paidYuan;
    return "再充值" + std::to_string(missing) + "元即可成为VIP" + std::to_string(player.vip + 1);
}

// The pointer leads into payPacks_, which is filled once in the constructor, so it stays valid as
// long as the world does.
const PayPack* World::packForPrice(int price) const
{
    const auto pack = std::find_if(payPacks_.begin(), payPacks_.end(), [&](const PayPack& p) { return p.price == price; });
    return pack == payPacks_.end() ? nullptr : &*pack;
}

// The signer must build exactly these bytes: the four values in this order, split by line feeds,
// with none at the end. Any change here makes the receipts signed the old way fail.
std::string World::storeSigningText(const std::string& order, int price, const std::string& sid, long long ts)
{
    return order + "\n" + std::to_string(price) + "\n" + sid + "\n" + std::to_string(ts);
}

// Nothing is changed until every check has passed. Call it with the player locked and follow it
// with commit, which releases the order if the save fails.
World::Payment World::pay(Player& player, const std::string& receipt)
{
    // The receipt itself is never logged: it is what pays.
    const auto refused = [&](const char* why) {
        engine::logAt(engine::LogLevel::Warning, "world: a receipt of player %d was refused (%s)", player.uid, why);
        return Payment{nullptr, false, kReceiptRefused};
    };
    if (storeSecret_.empty()) return refused("no store secret is set");
    const std::optional<std::string> text = engine::base64Decode(receipt);
    if (!text) return refused("not Base64");
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object and
    // falls to the next check.
    const auto fields = nlohmann::json::parse(*text, nullptr, false);
    if (!fields.is_object()) return refused("not a JSON object");
    const auto order = fields.find("order");
    const auto price = fields.find("price");
    const auto sid = fields.find("sid");
    const auto ts = fields.find("ts");
    const auto sig = fields.find("sig");
    if (order == fields.end() || !order->is_string() || price == fields.end() || !price->is_number_integer() ||
        sid == fields.end() || !sid->is_string() || ts == fields.end() || !ts->is_number_integer() ||
        sig == fields.end() || !sig->is_string())
        return refused("a field is missing");
    const std::string orderId = order->get<std::string>();
    if (orderId.empty() || orderId.size() > 64) return refused("bad order id");
    const std::string expected = engine::hmacSha256Hex(
        storeSecret_, storeSigningText(orderId, price->get<int>(), sid->get<std::string>(), ts->get<long long>()));
    if (!engine::equalInConstantTime(expected, sig->get<std::string>())) return refused("bad signature");
    if (!isOwnServerId(sid->get<std::string>())) return refused("another server's order");
    const PayPack* pack = packForPrice(price->get<int>());
    if (!pack) return refused("no pack has this price");

    {
        std::lock_guard receipts(receiptsMutex_);
        // Looking up and claiming the order is one step under the lock, so two requests with the
        // same receipt cannot both credit it. A repeat by the same player gets the pack with
        // credited false and no refusal.
        const auto [owner, added] = receiptOwners_.try_emplace(orderId, player.uid);
        if (!added) {
            if (owner->second == player.uid) return {pack, false, {}};
            return refused("another player's order");
        }
    }
    // Must be read before the receipt and the yuan are added, since either one ends the first
    // recharge. A first order of 30 yuan brings 600 crystals, a later one 300.
    const bool first = isFirstRecharge(player);
    player.receipts.push_back(orderId);
    player.money2 += first ? 2 * pack->crystals : pack->crystals;
    player.paidYuan += pack->price;
    player.vip = vipFor(player.paidYuan);
    engine::log("world: player %d paid %d yuan for %s%s", player.uid, pack->price, pack->pid.c_str(),
                first ? " (first recharge, doubled)" : "");
    return {pack, true, {}};
}

// Returns a copy, so the caller can go through it without the lock.
std::vector<Broadcast> World::broadcasts() const
{
    std::lock_guard lock(broadcastsMutex_);
    return broadcasts_;
}

void World::addBroadcast(Broadcast broadcast)
{
    std::lock_guard lock(broadcastsMutex_);
    // A broadcast with a known id replaces the old one and moves to the end of the list.
    std::erase_if(broadcasts_, [&](const Broadcast& b) { return b.id == broadcast.id; });
    broadcasts_.push_back(std::move(broadcast));
}

void World::forceNextDraw(std::vector<const CardType*> cards)
{
    std::lock_guard guard(forcedDrawMutex_);
    forcedDraw_ = std::move(cards);
}

std::vector<const CardType*> World::takeForcedDraw()
{
    std::lock_guard guard(forcedDrawMutex_);
    // The exchange empties the list under the same lock, so an armed draw goes to one caller only.
    return std::exchange(forcedDraw_, {});
}
