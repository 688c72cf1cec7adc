/*
 * Applies the ways a card can grow: levels paid with other cards and silver, quality paid with
 * money, three stones joined into the next one, and stars or skill levels paid with one material
 * card. Each action checks its conditions, then takes the price and changes the Player in memory,
 * answering with an empty Outcome on success or a refusal text. The lists of usable materials
 * follow the same matching rules as the actions that consume them. Removing entries from
 * player.cards moves the others, so pointers to cards must not be used across a removal.
 */
#include "CardGrowth.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "CardWorld.h"
#include "engine/base/Log.h"

// A card of another type counts as missing, so callers give one answer for both. The pointer leads
// into player.cards and lasts only until cards are added or removed.
OwnedCard* CardGrowth::owned(Player& player, int type, int bid)
{
    OwnedCard* card = player.card(bid);
    return card && card->type == type ? card : nullptr;
}

// --- level-up ---------------------------------------------------------------------------------

std::vector<LevelRow> CardGrowth::levelTable(const OwnedCard& card) const
{
    // Level n sits at index n - 1, with its values worked out for this particular card.
    const auto& rows = world_.catalogue().levels(card.type, card.sort);
    std::vector<LevelRow> table;
    for (int level = 1; level <= static_cast<int>(rows.size()); ++level) table.push_back(world_.cardValues(card, level));
    return table;
}

// A row's exp is the total at which its level is left behind. With thresholds 100, 300 and 600, a
// total of 99 is level 1, 100 is level 2 and 300 is level 3. A total past the last threshold stays
// at the top level, and an empty table gives 1.
int CardGrowth::levelForExp(const std::vector<LevelRow>& table, int total)
{
    const auto passed = std::find_if(table.begin(), table.end(), [total](const LevelRow& row) { return row.exp > total; });
    if (passed == table.end()) return std::max(1, static_cast<int>(table.size()));
    return 1 + static_cast<int>(passed - table.begin());
}

// Percentage of the way from the previous threshold to this level's own. With thresholds 100 and
// 300, level 2 and a total of 150 this is 50 * 100 / 200 = 25.
int CardGrowth::expRate(const std::vector<LevelRow>& table, int level, int total)
{
    if (table.empty()) return 100;
    const int count = static_cast<int>(table.size());
    const auto threshold = [&](int n) { return table[std::clamp(n, 1, count) - 1].exp; };
    const int floor = level <= 1 ? 0 : threshold(level - 1);
    const int ceiling = threshold(level);
    // Two equal thresholds leave no distance to measure and would divide by zero, so the bar
    // counts as full.
    if (ceiling == floor) return 100;
    return std::clamp((total - floor) * 100 / (ceiling - floor), 0, 100);
}

// Halving rounds down: a material worth 50 that holds 101 experience gives 50 + 50 = 100. A card
// unknown to the catalogue gives only the half.
int CardGrowth::feedExp(const OwnedCard& material) const
{
    const CardType* type = world_.catalogue().find(material.type, material.cid);
    // A levelled material gives half of what it has eaten besides its own worth.
    return (type ? type->materialExp : 0) + material.exp / 2;
}

int CardGrowth::levelUpMoney(const OwnedCard& card) const
{
    const CardType* type = world_.catalogue().find(card.type, card.cid);
    return type ? type->levelUpMoney : 0;
}

std::vector<const OwnedCard*> CardGrowth::materials(const Player& player, const OwnedCard& card, Matches matches) const
{
    std::vector<const OwnedCard*> found;
    for (const OwnedCard& other : player.cards)
        if (other.bid != card.bid && !player.isActive(other.bid) && matches(card, other)) found.push_back(&other);
    // Bids grow with every card given, so the highest bid is the newest card.
    std::sort(found.begin(), found.end(), [](const OwnedCard* a, const OwnedCard* b) { return a->bid > b->bid; });
    return found;
}

std::vector<const OwnedCard*> CardGrowth::levelUpMaterials(const Player& player, const OwnedCard& card) const
{
    return materials(player, card, [](const OwnedCard& c, const OwnedCard& m) { return m.type == c.type; });
}

// Reads a list such as "12,7". Empty text succeeds with no bids, and a single trailing comma is
// accepted. Blanks, empty items, numbers that do not fit an int and values below 1 fail; bids may
// then hold the items read so far. Duplicates pass here and are refused by levelUp().
bool CardGrowth::parseBids(const std::string& text, std::vector<int>& bids)
{
    bids.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a further comma find() gives npos, and the minimum turns that into the end of
        // the text.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        int bid = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + comma;
        const auto [end, error] = std::from_chars(first, last, bid);
        if (first == last || error != std::errc() || end != last || bid <= 0) return false;
        bids.push_back(bid);
        start = comma + 1;
    }
    return true;
}

std::string CardGrowth::materialRefusal(const Player& player, const OwnedCard& card, int bid) const
{
    if (bid == card.bid) return kOwnMaterial;
    const OwnedCard* material = player.card(bid);
    if (!material || material->type != card.type) return CardWorld::kNoSuchCard;
    if (player.isActive(bid)) return CardWorld::kInLineup;
    return {};
}

// Nothing is changed until every material and the silver have been checked, so a refusal costs the
// player nothing.
CardGrowth::Outcome CardGrowth::levelUp(Player& player, int type, int bid, const std::vector<int>& stuff)
{
    if (!isGrowingKind(type)) return {"该卡牌不能升级"};
    OwnedCard* card = owned(player, type, bid);
    if (!card) return {CardWorld::kNoSuchCard};
    const std::vector<LevelRow> table = levelTable(*card);
    if (table.empty() || card->level >= static_cast<int>(table.size())) return {kTopLevel};
    if (stuff.empty()) return {kNoMaterial};
    if (stuff.size() > kMaxMaterials) return {kTooManyMaterials};
    // A bid named twice would add its experience twice while only one card is removed.
    if (std::set<int>(stuff.begin(), stuff.end()).size() != stuff.size()) return {"材料卡牌重复"};
    int total = card->exp;
    for (int material : stuff) {
        if (std::string refused = materialRefusal(player, *card, material); !refused.empty()) return {refused};
        total += feedExp(*player.card(material));
    }
    // The price per material is that of the card being raised, not of the material: three
    // materials at 200 cost 600.
    const int cost = static_cast<int>(stuff.size()) * levelUpMoney(*card);
    if (player.money1 < cost) return {kSilverShort};

    // The total decides the level directly, so one feeding can pass several levels.
    const int level = levelForExp(table, total);
    // The top level holds no experience beyond its threshold, so its bar is full.
    if (level == static_cast<int>(table.size())) total = table.back().exp;
    // Written before the materials are erased, because the erasure can move this card and leave
    // the pointer on another one.
    card->level = level;
    card->exp = total;
    player.money1 -= cost;
    std::erase_if(player.cards, [&stuff](const OwnedCard& c) {
        return std::find(stuff.begin(), stuff.end(), c.bid) != stuff.end();
    });
    engine::log("growth: player %d levelled card %d to %d with %zu materials for %d silver", player.uid, bid, level,
                stuff.size(), cost);
    return {};
}

// --- quality --------------------------------------------------------------------------------

int CardGrowth::upsortPrice(const OwnedCard& card, int moneyType)
{
    const int step = card.cardScore + 1;
    return moneyType == kCrystals ? 10 * card.sort * step : 500 * card.sort * step;
}

CardGrowth::Outcome CardGrowth::upsort(Player& player, int type, int bid, int moneyType)
{
    if (!isGrowingKind(type)) return {"该卡牌不能提升品质"};
    if (moneyType != kSilver && moneyType != kCrystals) return {"支付方式错误"};
    OwnedCard* card = owned(player, type, bid);
    if (!card) return {CardWorld::kNoSuchCard};
    if (!canUpsort(*card)) return {kTopQuality};
    const int price = upsortPrice(*card, moneyType);
    // A reference to the chosen purse, so the check and the payment below cannot touch different
    // ones.
    int& purse = moneyType == kCrystals ? player.money2 : player.money1;
    if (purse < price) return moneyType == kCrystals ? Outcome{kCrystalsShort, true} : Outcome{kSilverShort};
    purse -= price;
    ++card->cardScore;
    engine::log("growth: player %d raised card %d to quality %d", player.uid, bid, card->cardScore);
    return {};
}

// --- stones ---------------------------------------------------------------------------------

std::vector<CardGrowth::StoneFamily> CardGrowth::stoneFamilies(const Player& player) const
{
    std::vector<StoneFamily> families;
    for (const CardType* type : world_.catalogue().cardsOfKind(kStone)) {
        const std::string info = type->funcName + "强化石";
        // Compared with the last family only, so this relies on the catalogue listing the stones
        // of one family next to each other and in rising order.
        if (families.empty() || families.back().info != info) families.push_back({info, {}});
        StoneLevel level{type};
        for (const OwnedCard& card : player.cards) {
            if (card.type != kStone || card.cid != type->cid) continue;
            ++level.held;
            if (!player.isActive(card.bid)) ++level.inactive;
        }
        // A stone learns that it has a successor when that successor arrives. In a family of three
        // the flags end as true, true, false.
        if (!families.back().levels.empty()) families.back().levels.back().hasNext = true;
        families.back().levels.push_back(level);
    }
    return families;
}

// Uses up kStonesPerCombination spare copies for one stone of the next level. With five spare
// copies, two remain.
CardGrowth::Outcome CardGrowth::combine(Player& player, int ico)
{
    for (const StoneFamily& family : stoneFamilies(player)) {
        for (std::size_t i = 0; i < family.levels.size(); ++i) {
            const StoneLevel& level = family.levels[i];
            if (level.type->cid != ico) continue;
            // Also guards the access to levels[i + 1] below, as the last stone of a family has
            // hasNext unset.
            if (!level.hasNext) return {kTopLevel};
            if (level.inactive < kStonesPerCombination) return {kStonesShort};
            // The oldest spare copies go first.
            int left = kStonesPerCombination;
            // The counter is captured by reference, so it stays right even if the library copies
            // the predicate. Stones in the line-up are passed over and never counted.
            std::erase_if(player.cards, [&](const OwnedCard& c) {
                if (left == 0 || c.type != kStone || c.cid != ico || player.isActive(c.bid)) return false;
                --left;
                return true;
            });
            const int next = family.levels[i + 1].type->cid;
            world_.giveCard(player, kStone, next);
            engine::log("growth: player %d combined three stones %d into %d", player.uid, ico, next);
            return {};
        }
    }
    return {CardWorld::kNoSuchCard};
}

// --- evolution and the special skill --------------------------------------------------------

namespace {

bool sameCard(const OwnedCard& card, const OwnedCard& material)
{
    return material.type == card.type && material.cid == card.cid;
}

// Compares only the sort, so different heroes fit. It does not check that the card being raised is
// a hero; its callers do.
bool heroOfSameQuality(const OwnedCard& card, const OwnedCard& material)
{
    return material.type == kHero && material.sort == card.sort;
}

}  // namespace

// Kinds that do not grow get an empty list, in step with evolve(), which refuses them.
std::vector<const OwnedCard*> CardGrowth::evolveMaterials(const Player& player, const OwnedCard& card) const
{
    if (!isGrowingKind(card.type)) return {};
    return materials(player, card, sameCard);
}

std::vector<const OwnedCard*> CardGrowth::skillMaterials(const Player& player, const OwnedCard& card) const
{
    if (card.type != kHero) return {};
    return materials(player, card, heroOfSameQuality);
}

// Destroys the material on success, so the caller must settle every other reason to refuse first.
// A bid of 0 means that none was chosen.
CardGrowth::Outcome CardGrowth::consume(Player& player, const OwnedCard& card, int materialBid, Matches matches)
{
    if (materialBid == 0) return {kNoMaterial};
    // Needed besides the matching rule, because a card matches itself and would be eaten by its
    // own upgrade.
    if (materialBid == card.bid) return {kOwnMaterial};
    const OwnedCard* material = player.card(materialBid);
    if (!material) return {CardWorld::kNoSuchCard};
    if (player.isActive(materialBid)) return {CardWorld::kInLineup};
    if (!matches(card, *material)) return {kWrongMaterial};
    std::erase_if(player.cards, [materialBid](const OwnedCard& c) { return c.bid == materialBid; });
    return {};
}

CardGrowth::Outcome CardGrowth::evolve(Player& player, int type, int bid, int materialBid)
{
    const OwnedCard* card = isGrowingKind(type) ? owned(player, type, bid) : nullptr;
    if (!card) return {CardWorld::kNoSuchCard};
    // Checked before consume(), so a card at its limit does not cost the player a material.
    if (!canEvolve(*card)) return {"已达最高星级"};
    if (Outcome consumed = consume(player, *card, materialBid, sameCard); !consumed) return consumed;
    // Looked up again: removing the material moved the cards.
    OwnedCard& evolved = *player.card(bid);
    // The card is certain to be found, since consume() removes only the material and refuses the
    // card itself as one.
    ++evolved.star;
    engine::log("growth: player %d evolved card %d to %d stars", player.uid, bid, evolved.star);
    return {};
}

CardGrowth::Outcome CardGrowth::upgradeSkill(Player& player, int type, int bid, int materialBid)
{
    const OwnedCard* card = type == kHero ? owned(player, type, bid) : nullptr;
    if (!card) return {CardWorld::kNoSuchCard};
    if (!canUpgradeSkill(*card)) return {"必杀技已达最高等级"};
    if (Outcome consumed = consume(player, *card, materialBid, heroOfSameQuality); !consumed) return consumed;
    // A fresh lookup, because card may point elsewhere now that the material is gone.
    OwnedCard& upgraded = *player.card(bid);
    ++upgraded.actskillLevel;
    engine::log("growth: player %d raised the special skill of card %d to %d", player.uid, bid, upgraded.actskillLevel);
    return {};
}
