#include "World.h"

#include <algorithm>

#include "engine/base/Crypto.h"
#include "engine/base/Log.h"

namespace {

// Number of characters of valid UTF-8 text, or -1 when the bytes are not UTF-8 or hold a
// control character.
int countCharacters(const std::string& text)
{
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return -1;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return -1;
        if (lead < 0x20 || lead == 0x7f) return -1;
        i += length;
    }
    return count;
}

constexpr std::string_view kReceiptPrefix = "gxstore:";

}  // namespace

World::World(const Catalogue& catalogue, const Clock& clock, int maxVip, std::uint64_t fightSeed)
    : catalogue_(catalogue), clock_(clock), maxVip_(maxVip), fightSeed_(fightSeed)
{
    payPacks_ = {{"gx.crystal.60", 6, 60, "60晶石"},
                 {"gx.crystal.300", 30, 300, "300晶石，多送30"},
                 {"gx.crystal.980", 98, 980, "980晶石，多送120"},
                 {"gx.crystal.1980", 198, 1980, "1980晶石，多送300"}};
    for (int step : {10, 100, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000})
        if (static_cast<int>(vipSteps_.size()) < maxVip_) vipSteps_.push_back(step);
    broadcasts_ = {{"1", "欢迎来到圣域！<color#FFD700>首次充值</color>可获得丰厚奖励", "FFFFFF", 3}};
}

bool World::attachStore(std::unique_ptr<StateStore> store, std::string& error)
{
    auto contents = store->load(error);
    if (!contents) return false;
    players_ = std::move(contents->players);
    for (const auto& [uid, player] : players_) {
        nextUid_ = std::max(nextUid_, uid + 1);
        for (const auto& card : player.cards) nextBid_ = std::max(nextBid_, card.bid + 1);
    }
    nextUid_ = std::max(nextUid_, contents->nextUid);
    nextBid_ = std::max(nextBid_, contents->nextBid);
    store_ = std::move(store);
    return true;
}

bool World::save(const Player& player)
{
    return !store_ || store_->save(player, nextUid_, nextBid_);
}

Player* World::find(int uid)
{
    const auto found = players_.find(uid);
    return found == players_.end() ? nullptr : &found->second;
}

Player* World::findByIdentity(const std::string& puid, const std::string& udid)
{
    for (auto& [uid, player] : players_) {
        if (!puid.empty() ? player.puid == puid : (!udid.empty() && player.puid.empty() && player.udid == udid))
            return &player;
    }
    return nullptr;
}

Player* World::findByNickname(const std::string& nickname)
{
    for (auto& [uid, player] : players_)
        if (player.nickname == nickname) return &player;
    return nullptr;
}

std::pair<const Player*, const OwnedCard*> World::findCard(int bid) const
{
    for (const auto& [uid, player] : players_)
        if (const OwnedCard* card = player.card(bid)) return {&player, card};
    return {nullptr, nullptr};
}

std::string World::nicknameRefusal(const std::string& nickname)
{
    if (nickname.empty()) return "昵称不能为空";
    const int characters = countCharacters(nickname);
    if (characters < 0) return "昵称含有非法字符";
    if (characters > kMaxNicknameCharacters)
        return "昵称不能超过" + std::to_string(kMaxNicknameCharacters) + "个字";
    if (nickname.find_first_not_of(' ') == std::string::npos) return "昵称不能为空";
    return {};
}

World::Creation World::createRole(const std::string& puid, const std::string& udid,
                                  const std::string& nickname, int heroCid)
{
    if (puid.empty() && udid.empty()) return {nullptr, "缺少账号信息，请重新登录"};
    if (Player* existing = findByIdentity(puid, udid)) {
        if (existing->nickname == nickname && existing->sign == heroCid) return {existing, {}};
        return {nullptr, "该账号已经创建过角色"};
    }
    if (heroCid < 1 || heroCid > 12) return {nullptr, "请选择一个黄金辉铠使"};
    if (std::string refusal = nicknameRefusal(nickname); !refusal.empty()) return {nullptr, refusal};
    if (findByNickname(nickname)) return {nullptr, "该昵称已被使用"};

    Player player;
    player.uid = nextUid_++;
    player.puid = puid;
    player.udid = udid;
    player.nickname = nickname;
    player.sign = heroCid;
    player.money1 = 5000;
    player.money2 = 100;
    player.ap.since = now();
    Player& stored = players_.emplace(player.uid, std::move(player)).first->second;
    stored.lineup[0].heroBid = giveCard(stored, kHero, heroCid).bid;
    stored.lineup[1].heroBid = giveCard(stored, kHero, Catalogue::kCompanionHero).bid;
    for (int cid : Catalogue::kStarterMaterials) giveCard(stored, kHero, cid);
    giveCard(stored, kStone, catalogue_.stoneIcos().front());
    engine::log("world: created player %d \"%s\" with hero %d", stored.uid, stored.nickname.c_str(), heroCid);
    return {&stored, {}};
}

OwnedCard& World::giveCard(Player& player, int type, int cid, int level)
{
    const CardType* kind = catalogue_.find(type, cid);
    player.rememberCard(type, cid);  // before the card joins: the history keeps only new ones
    OwnedCard card;
    card.bid = nextBid_++;
    card.type = type;
    card.cid = cid;
    card.level = level;
    card.star = kind ? kind->star : 1;
    card.sort = kind ? kind->sort : 1;
    const auto& levels = catalogue_.levels(type, card.sort);
    if (level > 1 && level - 2 < static_cast<int>(levels.size())) card.exp = levels[level - 2].exp;
    player.cards.push_back(card);
    return player.cards.back();
}

const LevelRow* World::levelRow(const OwnedCard& card) const
{
    const auto& rows = catalogue_.levels(card.type, card.sort);
    if (rows.empty()) return nullptr;
    return &rows[std::clamp(card.level, 1, static_cast<int>(rows.size())) - 1];
}

int World::cardAtk(const OwnedCard& card) const
{
    const LevelRow* row = levelRow(card);
    return row ? row->atk * (9 + card.star) / 10 : 0;
}

int World::expRate(const OwnedCard& card) const
{
    const auto& rows = catalogue_.levels(card.type, card.sort);
    if (rows.empty() || card.level >= static_cast<int>(rows.size())) return 100;
    const int floor = card.level >= 2 ? rows[card.level - 2].exp : 0;
    const int ceiling = rows[card.level - 1].exp;
    return std::clamp((card.exp - floor) * 100 / std::max(1, ceiling - floor), 0, 100);
}

World::Power World::positionPower(const Player& player, int position) const
{
    Power power;
    const LineupSlot& slot = player.lineup[position];
    const OwnedCard* hero = player.card(slot.heroBid);
    if (!hero) return power;
    if (const LevelRow* row = levelRow(*hero)) {
        power.atkMin = row->atkMin * (9 + hero->star) / 10;
        power.atkMax = row->atkMax * (9 + hero->star) / 10;
    }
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

int World::iExpPercent(const Player& player) const
{
    return std::clamp(player.exp * 100 / expToNextLevel(player.level), 0, 100);
}

nlohmann::json World::gainExperience(Player& player, int exp)
{
    const Player before = player;
    player.exp += std::max(0, exp);
    while (player.level < kMaxPlayerLevel && player.exp >= expToNextLevel(player.level)) {
        player.exp -= expToNextLevel(player.level);
        ++player.level;
    }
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

std::uint64_t World::nextFightSeed(Player& player)
{
    // SplitMix64 of (seed, player, fight number): independent, reproducible streams.
    std::uint64_t z = fightSeed_ ^ (static_cast<std::uint64_t>(player.uid) << 32) ^ static_cast<std::uint64_t>(player.fights++);
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

int World::vipFor(int paidYuan) const
{
    int vip = 0;
    while (vip < static_cast<int>(vipSteps_.size()) && paidYuan >= vipSteps_[vip]) ++vip;
    return vip;
}

int World::nextVip(const Player& player) const
{
    return player.vip < static_cast<int>(vipSteps_.size()) ? player.vip + 1 : 0;
}

std::string World::nextVipInfo(const Player& player) const
{
    if (nextVip(player) == 0) return "您已是最高VIP等级";
    const int missing = vipSteps_[player.vip] - player.paidYuan;
    return "再充值" + std::to_string(missing) + "元即可成为VIP" + std::to_string(player.vip + 1);
}

World::Payment World::pay(Player& player, const std::string& receipt)
{
    std::string text = receipt;
    if (text.rfind(kReceiptPrefix, 0) != 0) text = engine::base64Decode(receipt).value_or("");
    if (text.rfind(kReceiptPrefix, 0) != 0) return {nullptr, false, "支付凭证无效"};
    const std::string rest = text.substr(kReceiptPrefix.size());
    const std::size_t colon = rest.find(':');
    const std::string pid = rest.substr(0, colon);
    const std::string order = colon == std::string::npos ? "" : rest.substr(colon + 1);
    if (order.empty() || order.size() > 64) return {nullptr, false, "支付凭证无效"};
    const auto pack = std::find_if(payPacks_.begin(), payPacks_.end(), [&](const PayPack& p) { return p.pid == pid; });
    if (pack == payPacks_.end()) return {nullptr, false, "未知的充值商品"};

    const std::string key = pid + ":" + order;
    if (std::find(player.receipts.begin(), player.receipts.end(), key) != player.receipts.end())
        return {&*pack, false, {}};
    for (const auto& [uid, other] : players_)
        if (std::find(other.receipts.begin(), other.receipts.end(), key) != other.receipts.end())
            return {nullptr, false, "该订单已被使用"};
    player.receipts.push_back(key);
    player.money2 += pack->crystals;
    player.paidYuan += pack->price;
    player.vip = vipFor(player.paidYuan);
    engine::log("world: player %d paid %d yuan for %s", player.uid, pack->price, pid.c_str());
    return {&*pack, true, {}};
}

void World::addBroadcast(Broadcast broadcast)
{
    std::erase_if(broadcasts_, [&](const Broadcast& b) { return b.id == broadcast.id; });
    broadcasts_.push_back(std::move(broadcast));
}
