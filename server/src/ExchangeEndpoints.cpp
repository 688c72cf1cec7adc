// The card exchanges. The god-card exchange: a catalogue of cards priced in god souls (heroes) or god fragments
// (armour), each exchange asked for confirmation first (ok 2) and made on the resend with
// "confirm_do=1". Every confirmed request is a purchase of its own. The old-card exchange:
// a fixed number of the player's spare heroes for a previous-generation gold hero, every
// material checked (distinct, owned, a hero, not in the line-up) before any is taken.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "GameServer.h"
#include "MissionEndpoints.h"

namespace {

struct GodItem {
    int type;  // 0: listed but not offered (the client leaves its place empty)
    int cid;
    int price;
    int vip;   // the VIP level it needs, 0 none
    const char* vipSale;
};

// The world's best cards: the first gold heroes and the first armours of the catalogue.
std::vector<GodItem> godItems(const Catalogue& catalogue)
{
    std::vector<GodItem> items;
    const auto heroes = catalogue.cardsOfKind(kHero);
    const auto armours = catalogue.cardsOfKind(kArmour);
    int heroIndex = 0;
    for (const CardType* hero : heroes) {
        if (hero->sort != Catalogue::kGoldSort || heroIndex >= 3) continue;
        items.push_back({kHero, hero->cid, 300 + 50 * heroIndex, heroIndex == 2 ? 1 : 0, heroIndex == 2 ? "VIP1专享" : ""});
        ++heroIndex;
    }
    for (std::size_t i = 0; i < armours.size() && i < 3; ++i)
        items.push_back({kArmour, armours[i]->cid, 200 + 50 * static_cast<int>(i), 0, ""});
    items.push_back({0, 0, 0, 0, ""});
    return items;
}

const GodItem* findItem(const std::vector<GodItem>& items, int type, int cid)
{
    for (const GodItem& item : items)
        if (item.type != 0 && item.type == type && item.cid == cid) return &item;
    return nullptr;
}

GameAnswer godCatalogue(GameRequest& request)
{
    const Catalogue& catalogue = request.world.catalogue();
    nlohmann::json list = nlohmann::json::array();
    for (const GodItem& item : godItems(catalogue)) {
        const CardType* kind = item.type ? catalogue.find(item.type, item.cid) : nullptr;
        nlohmann::json entry = {{"type", item.type},
                                {"cid", item.cid},
                                {"ico", item.cid},
                                {"bid", 0},
                                {"sort", kind ? kind->sort : 0},
                                {"star", kind ? kind->star : 0},
                                {"level", 1},
                                {"name", kind ? kind->name : "神秘卡牌"},
                                {"price", item.price}};
        if (item.vip > 0) {
            entry["vip"] = item.vip;
            entry["vip_sale"] = item.vipSale;
        }
        list.push_back(std::move(entry));
    }
    return {{{"ok", 1}, {"info", "神卡兑换：花费神之战魂兑换辉铠使，花费神之碎片兑换圣衣。"}, {"product_list", list}}};
}

GameAnswer godExchange(GameRequest& request)
{
    Player& player = *request.player;
    const auto items = godItems(request.world.catalogue());
    const GodItem* item = findItem(items, request.form.integer("type"), request.form.integer("cid"));
    if (!item) return {{{"ok", 0}, {"msg", "没有这张卡牌"}}};
    const CardType* kind = request.world.catalogue().find(item->type, item->cid);
    const std::string name = kind ? kind->name : "神秘卡牌";
    if (request.form.integer("confirm_do") != 1)
        return {{{"ok", 2}, {"msg", "确定花费 x" + std::to_string(item->price) + " 兑换 " + name + "？"}}};
    if (player.vip < item->vip) return {{{"ok", 0}, {"msg", "VIP" + std::to_string(item->vip) + "才能兑换"}}};
    int& currency = item->type == kHero ? player.moneyS[3] : player.moneyP[3];
    // Recharging does not bring god currencies: a plain refusal.
    if (currency < item->price) return {{{"ok", 0}, {"msg", item->type == kHero ? "神之战魂不足" : "神之碎片不足"}}};
    currency -= item->price;
    missionProgress(request.world, player, MissionCounter::Exchanges);
    GameAnswer answer;
    answer.awardCards.push_back(views::equip(request.world, request.world.giveCard(player, item->type, item->cid)));
    answer.changed = &player;
    return answer;
}

// --- the old-card exchange ---------------------------------------------------------------------

constexpr int kStuffNumber = 4;

// Materials: heroes outside the line-up below gold (the previous generation is what it gives).
bool isMaterial(const Player& player, const OwnedCard& card)
{
    return card.type == kHero && card.sort < Catalogue::kGoldSort && !player.isActive(card.bid);
}

GameAnswer oldExchange(GameRequest&)
{
    return {{{"ok", 1},
             {"info", "兑换前代辉铠使：选择" + std::to_string(kStuffNumber) + "张不在阵容中的青铜或白银辉铠使作为材料，兑换一名前代黄金辉铠使。"},
             {"stuff_number", kStuffNumber}}};
}

GameAnswer oldExchangeCandidates(GameRequest& request)
{
    const Player& player = *request.player;
    nlohmann::json list = nlohmann::json::array();
    for (const OwnedCard& card : player.cards)
        if (isMaterial(player, card)) list.push_back(views::card(request.world, card, &player));
    return {{{"ok", 1}, {"card_list", list}}};
}

// Decimal bids separated by ","; nothing for anything else.
std::optional<std::vector<int>> parseBids(const std::string& text)
{
    std::vector<int> bids;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string piece = text.substr(start, comma - start);
        if (piece.empty() || piece.size() > 9 || piece.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        bids.push_back(std::stoi(piece));
        start = comma + 1;
    }
    return bids;
}

GameAnswer doOldExchange(GameRequest& request)
{
    Player& player = *request.player;
    const auto bids = parseBids(request.form.text("stuff"));
    if (!bids || static_cast<int>(bids->size()) != kStuffNumber)
        return {{{"ok", 0}, {"msg", "请选择" + std::to_string(kStuffNumber) + "张材料卡牌"}}};
    for (std::size_t i = 0; i < bids->size(); ++i) {
        const OwnedCard* card = player.card((*bids)[i]);
        // Each material once, the player's own, and one the exchange takes.
        if (std::find(bids->begin(), bids->begin() + static_cast<std::ptrdiff_t>(i), (*bids)[i]) != bids->begin() + static_cast<std::ptrdiff_t>(i) ||
            !card || !isMaterial(player, *card))
            return {{{"ok", 0}, {"msg", "材料卡牌不可用"}}};
    }
    std::erase_if(player.cards, [&](const OwnedCard& card) { return std::find(bids->begin(), bids->end(), card.bid) != bids->end(); });
    missionProgress(request.world, player, MissionCounter::Exchanges);
    std::vector<const CardType*> gold;
    for (const CardType* hero : request.world.catalogue().cardsOfKind(kHero))
        if (hero->sort == Catalogue::kGoldSort) gold.push_back(hero);
    GameAnswer answer;
    if (!gold.empty()) {
        const CardType* given = gold[static_cast<std::size_t>((*bids)[0]) % gold.size()];
        answer.awardCards.push_back(views::equip(request.world, request.world.giveCard(player, kHero, given->cid)));
    }
    answer.changed = &player;
    return answer;
}

}  // namespace

void addExchangeEndpoints(GameServer& server)
{
    server.add("card/exchange_lc", GameServer::Access::Session, GameServer::Envelope::Full, oldExchange);
    server.add("card/choose_stuff_exchange_lc", GameServer::Access::Session, GameServer::Envelope::Full, oldExchangeCandidates);
    server.add("card/do_exchange_lc", GameServer::Access::Session, GameServer::Envelope::Full, doOldExchange);
    server.add("shop/product_list_sort_4", GameServer::Access::Session, GameServer::Envelope::Full, godCatalogue);
    server.add("shop/exchange_card_sort_4", GameServer::Access::Session, GameServer::Envelope::Full, godExchange);
}
