// The shop: its catalogue ("shop/index"), the luck-box draws and the currency exchanges
// ("shop/luckly_card") and the shop's own products. Draws are random from the server's seed,
// each draw taking the next number of one stream, so a run with the same seed and the same
// requests draws the same cards. A test control may choose the next luck-box draw's cards.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <random>

#include "GameServer.h"
#include "MissionEndpoints.h"
#include "ShopEndpoints.h"

namespace {

struct Price {
    const char* key;
    int amount;
};

// m* are paid in crystals, r<n> in war souls of tier n, e<n> in fragments of tier n. "z10" (the
// third box) is not offered: the shop shows two boxes.
constexpr std::array<Price, 8> kPrices{{{"m1", 100}, {"m10", 900}, {"r1", 10}, {"r2", 30}, {"r3", 60},
                                        {"e1", 10}, {"e2", 30}, {"e3", 60}}};
constexpr int kBagPrice = 50;       // crystals for "shop/buy_bag"
constexpr int kBagNumber = 10;      // more places in the bag
constexpr int kSkipPrice = 20;      // crystals for "shop/buy_skip_fight"
constexpr int kSkipNumber = 5;      // more fight skips
constexpr int kPackPrice = 150;     // crystals for "shop/buy_pack"
constexpr int kMaxCardsPerAnswer = 12;

int priceOf(const std::string& key)
{
    for (const Price& price : kPrices)
        if (key == price.key) return price.amount;
    return 0;
}

// Quality weights of a box, in percent for sorts 1, 2 and 3.
struct Box {
    std::array<int, 3> weights;
    int draws;
    int leastSort;  // at least one card of this quality or better
};
constexpr Box kBox1{{70, 25, 5}, 1, 1};
constexpr Box kBox2{{60, 32, 8}, 10, 2};

class Draws {
public:
    explicit Draws(std::uint64_t seed) : random_(seed) {}

    int sortFrom(const Box& box)
    {
        const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
        int sum = 0;
        for (int sort = 1; sort <= 3; ++sort)
            if (roll < (sum += box.weights[sort - 1])) return sort;
        return 1;
    }
    // A card type of this kind and quality; when the catalogue has none of that quality, one of
    // the nearest quality it has (the better one on a tie); nullptr when it has none of the kind.
    const CardType* pick(const Catalogue& catalogue, int type, int sort)
    {
        const auto kinds = catalogue.cardsOfKind(type);
        if (kinds.empty()) return nullptr;
        const auto distance = [sort](const CardType* card) { return 2 * std::abs(card->sort - sort) - (card->sort > sort); };
        const int nearest = distance(*std::min_element(kinds.begin(), kinds.end(), [&](const CardType* a, const CardType* b) {
            return distance(a) < distance(b);
        }));
        std::vector<const CardType*> choices;
        for (const CardType* card : kinds)
            if (distance(card) == nearest) choices.push_back(card);
        return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random_)];
    }
    int kind() { return std::uniform_int_distribution<int>(0, 3)(random_) == 0 ? kArmour : kHero; }

private:
    std::mt19937_64 random_;
};

nlohmann::json refusal(int ok, const std::string& message) { return {{"ok", ok}, {"msg", message}}; }

int cardsOfKind(const Player& player, int type)
{
    return static_cast<int>(std::count_if(player.cards.begin(), player.cards.end(),
                                          [&](const OwnedCard& card) { return card.type == type; }));
}

bool bagHasRoom(const Player& player, int type, int cards)
{
    return cardsOfKind(player, type) + cards <= player.maxBag;
}

nlohmann::json productList()
{
    return nlohmann::json::array({
        {{"name", "扩充背包：背包上限增加" + std::to_string(kBagNumber) + "格"}, {"action", "shop/buy_bag"}, {"btn", "扩充"}, {"price", kBagPrice}},
        {{"name", "战斗跳过次数增加" + std::to_string(kSkipNumber) + "次"}, {"action", "shop/buy_skip_fight"}, {"btn", "增加"}, {"price", kSkipPrice}},
        {{"name", "新手礼包：白银辉铠使和白银圣衣各一"}, {"action", "shop/buy_pack"}, {"btn", "购买"}, {"price", kPackPrice}},
    });
}

GameAnswer shopIndex(GameRequest& request)
{
    nlohmann::json prices = nlohmann::json::object();
    for (const Price& price : kPrices) prices[price.key] = price.amount;
    return {{{"ok", 1},
             {"price_list", prices},
             {"is_first", World::isFirstRecharge(*request.player) ? 1 : 0},
             {"is_exchange_lc", 1},
             {"luckly_desc", "潘多拉宝盒：单抽必得一张卡牌；十连抽至少获得一张白银以上的卡牌。"},
             {"price_buy_bag", kBagPrice},
             {"number_buy_bag", kBagNumber},
             {"price_skip_fight", kSkipPrice},
             {"number_skip_fight", kSkipNumber},
             {"product_luckly", 2},
             {"product_list", productList()}}};
}

class Shop {
public:
    explicit Shop(std::uint64_t seed) : draws_(seed) {}

    GameAnswer lucklyCard(GameRequest& request)
    {
        Player& player = *request.player;
        const std::string key = request.form.text("type");
        const int price = priceOf(key);
        if (price <= 0) return {refusal(0, "没有这个商品")};
        if (key[0] == 'm') return drawBox(request, player, key == "m1" ? kBox1 : kBox2, price);
        const int tier = key[1] - '0';
        const bool hero = key[0] == 'r';
        int& currency = hero ? player.moneyS[tier - 1] : player.moneyP[tier - 1];
        if (currency < price) return {refusal(0, hero ? "战魂不足" : "碎片不足")};
        const int type = hero ? kHero : kArmour;
        if (!bagHasRoom(player, type, 1)) return {refusal(0, "背包已满，请先整理背包")};
        const CardType* kind = draws_.pick(request.world.catalogue(), type, tier);
        if (!kind) return {refusal(0, "没有可兑换的卡牌")};
        currency -= price;
        missionProgress(request.world, player, MissionCounter::Exchanges);
        return withCards(request, player, {kind});
    }

    GameAnswer buyPack(GameRequest& request)
    {
        Player& player = *request.player;
        if (player.money2 < kPackPrice) return {refusal(GameServer::kNeedRecharge, "晶石不足，是否前往充值？")};
        if (!bagHasRoom(player, kHero, 1) || !bagHasRoom(player, kArmour, 1)) return {refusal(0, "背包已满，请先整理背包")};
        const CardType* hero = draws_.pick(request.world.catalogue(), kHero, 2);
        const CardType* armour = draws_.pick(request.world.catalogue(), kArmour, 2);
        if (!hero || !armour) return {refusal(0, "礼包已售完")};
        player.money2 -= kPackPrice;
        return withCards(request, player, {hero, armour});
    }

private:
    GameAnswer drawBox(GameRequest& request, Player& player, const Box& box, int price)
    {
        if (player.money2 < price) return {refusal(GameServer::kNeedRecharge, "晶石不足，是否前往充值？")};
        // A test may have chosen this draw's cards; they replace the random ones.
        std::vector<const CardType*> cards = request.world.takeForcedDraw();
        const bool chosen = !cards.empty();
        const int draws = chosen ? 0 : box.draws;
        for (int i = 0; i < draws && i < kMaxCardsPerAnswer; ++i) {
            // The last draw of a box that promises a quality gives it when none came before.
            const bool promised = i == box.draws - 1 && std::none_of(cards.begin(), cards.end(), [&](const CardType* c) {
                                      return c->sort >= box.leastSort;
                                  });
            const int sort = promised ? std::max(box.leastSort, draws_.sortFrom(box)) : draws_.sortFrom(box);
            // Heroes come in every quality; the promise is kept with one.
            const int type = promised ? kHero : draws_.kind();
            if (const CardType* kind = draws_.pick(request.world.catalogue(), type, sort)) cards.push_back(kind);
        }
        for (int type : {kHero, kArmour}) {
            const int count = static_cast<int>(std::count_if(cards.begin(), cards.end(), [&](const CardType* c) { return c->type == type; }));
            if (!bagHasRoom(player, type, count)) {
                if (chosen) request.world.forceNextDraw(cards);  // for the draw that is made
                return {refusal(0, "背包已满，请先整理背包")};
            }
        }
        player.money2 -= price;
        missionProgress(request.world, player, MissionCounter::Draws);
        return withCards(request, player, cards);
    }

    GameAnswer withCards(GameRequest& request, Player& player, const std::vector<const CardType*>& kinds)
    {
        GameAnswer answer;
        for (const CardType* kind : kinds)
            answer.awardCards.push_back(views::equip(request.world, request.world.giveCard(player, kind->type, kind->cid)));
        answer.changed = &player;
        return answer;
    }

    Draws draws_;
};

// A product that costs crystals and changes one of the player's figures.
GameServer::Handler crystalProduct(int price, int Player::*figure, int amount)
{
    return [=](GameRequest& request) -> GameAnswer {
        Player& player = *request.player;
        if (player.money2 < price) return {refusal(GameServer::kNeedRecharge, "晶石不足，是否前往充值？")};
        player.money2 -= price;
        player.*figure += amount;
        GameAnswer answer;
        answer.changed = &player;
        return answer;
    };
}

}  // namespace

int affordableExchanges(const Player& player)
{
    int affordable = 0;
    for (int tier = 1; tier <= 3; ++tier) {
        const int heroPrice = priceOf("r" + std::to_string(tier));
        const int armourPrice = priceOf("e" + std::to_string(tier));
        affordable += heroPrice > 0 && player.moneyS[tier - 1] >= heroPrice;
        affordable += armourPrice > 0 && player.moneyP[tier - 1] >= armourPrice;
    }
    return affordable;
}

void addShopEndpoints(GameServer& server, std::uint64_t seed)
{
    auto shop = std::make_shared<Shop>(seed);
    using Access = GameServer::Access;
    using Envelope = GameServer::Envelope;
    server.add("shop/index", Access::Session, Envelope::Full, shopIndex);
    server.add("shop/luckly_card", Access::Session, Envelope::Full, [shop](GameRequest& r) { return shop->lucklyCard(r); });
    server.add("shop/buy_pack", Access::Session, Envelope::Full, [shop](GameRequest& r) { return shop->buyPack(r); });
    server.add("shop/buy_bag", Access::Session, Envelope::Full, crystalProduct(kBagPrice, &Player::maxBag, kBagNumber));
    server.add("shop/buy_skip_fight", Access::Session, Envelope::Full,
               crystalProduct(kSkipPrice, &Player::skipFight, kSkipNumber));
}
