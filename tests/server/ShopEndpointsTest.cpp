// The shop's paths: the catalogue, the seeded luck-box draws, the exchanges and their
// currencies, the products, and the refusals (which currency lacks decides the status).
#include "ServerHarness.h"

namespace {

// type is a key of the price list, such as m1 or r2, and goes into the body unencoded.
nlohmann::json draw(test::Game& game, const std::string& token, const std::string& type)
{
    return game.post("shop/luckly_card", "ver=1.5.0&type=" + type + "&token=" + token);
}

// Refers to the live player inside the game's world: tests set balances through it without a
// request and see at once what a request changed. The nickname must belong to a player who has
// signed up, as the result of the lookup is dereferenced.
Player& playerOf(test::Game& game, const std::string& nickname = "小明") { return *game.world.findByNickname(nickname); }

}  // namespace

TEST(ShopEndpoints, TheCatalogueHasPricesForEveryKeyAndTheServersProducts)
{
    test::Game game;
    const std::string token = game.signUp();
    auto index = game.post("shop/index", "&token=" + token);
    ASSERT_EQ(index["ok"], 1) << index.dump();
    for (const char* key : {"m1", "m10", "r1", "r2", "r3", "e1", "e2", "e3"})
        EXPECT_GT(index["price_list"][key].get<int>(), 0) << key;
    EXPECT_FALSE(index["price_list"].contains("z10"));
    EXPECT_EQ(index["product_luckly"], 2);
    EXPECT_EQ(index["is_first"], 1);
    ASSERT_EQ(index["product_list"].size(), 3u);
    for (const auto& product : index["product_list"]) {
        // rfind with position 0 can match only at the start, so this tests for the prefix "shop/".
        EXPECT_EQ(product["action"].get<std::string>().rfind("shop/", 0), 0u);
        // The action is the path the client will post to, so a product without a handler on the
        // server fails here.
        EXPECT_TRUE(game.server.knows(product["action"])) << product.dump();
        EXPECT_TRUE(product["price"].is_number_integer());
    }
    EXPECT_TRUE(index["userdata"].contains("v_money2"));
}

TEST(ShopEndpoints, DrawsCostCrystalsGiveNewCardsAndFollowTheSeed)
{
    // Plays the same session in a fresh game and returns the cids of its 11 draws in order, so the
    // seed is the only thing that differs between two calls.
    auto drawsOf = [](std::uint64_t seed) {
        test::Game game(seed);
        std::vector<int> cids;
        const std::string token = game.signUp();
        Player& player = playerOf(game);
        // Exactly enough for both purchases: the single draw takes 100 and leaves 900, and the
        // ten-draw takes those 900.
        player.money2 = 1000;
        const std::size_t owned = player.cards.size();
        auto one = draw(game, token, "m1");
        EXPECT_EQ(one["ok"], 1) << one.dump();
        EXPECT_EQ(one["award_card"].size(), 1u);
        EXPECT_EQ(one["userdata"]["v_money2"], 900);
        auto ten = draw(game, token, "m10");
        EXPECT_EQ(ten["award_card"].size(), 10u);
        EXPECT_EQ(ten["userdata"]["v_money2"], 0);
        // A ten-draw has to hold at least one card of sort 2 or better, whatever the seed.
        EXPECT_TRUE(std::any_of(ten["award_card"].begin(), ten["award_card"].end(),
                                [](const nlohmann::json& card) { return card["sort"].get<int>() >= 2; }));
        // Each draw adds an entry of its own, 1 + 10 in all, so a cid drawn twice still counts
        // twice.
        EXPECT_EQ(player.cards.size(), owned + 11);
        for (const auto& card : one["award_card"]) cids.push_back(card["cid"]);
        for (const auto& card : ten["award_card"]) {
            // bid names the player's own copy and cid the kind of card: the awarded bid has to be
            // found among the player's cards.
            EXPECT_NE(player.card(card["bid"].get<int>()), nullptr);
            for (const char* member : {"bid", "cid", "type", "ico", "sort", "star", "level", "name"})
                EXPECT_TRUE(card.contains(member)) << member;
            cids.push_back(card["cid"]);
        }
        return cids;
    };
    // Equal seeds have to give the same cards in the same order, which breaks if a draw takes
    // chance from anywhere but the seeded source.
    EXPECT_EQ(drawsOf(1), drawsOf(1));
    EXPECT_NE(drawsOf(1), drawsOf(2));
}

TEST(ShopEndpoints, EachKeyIsPaidInItsOwnCurrencyAndRefusalsSayWhatLacks)
{
    test::Game game;
    const std::string token = game.signUp();
    Player& player = playerOf(game);
    // A single draw costs 100, so 50 crystals are too few.
    player.money2 = 50;
    auto poor = draw(game, token, "m1");
    EXPECT_EQ(poor["ok"], 100);  // recharging helps
    EXPECT_TRUE(poor["msg"].is_string());
    EXPECT_EQ(draw(game, token, "r1")["ok"], 0);  // souls lack: recharging does not help
    EXPECT_EQ(draw(game, token, "e3")["ok"], 0);
    // Near misses of real keys, such as m2 and r4, are refused like an empty or unknown one, with
    // status 0 and not 100.
    for (const char* unknown : {"", "x1", "m2", "r4"}) {
        auto answer = draw(game, token, unknown);
        EXPECT_EQ(answer["ok"], 0) << unknown;
        EXPECT_FALSE(answer.contains("award_card")) << unknown;
    }

    // The digit of the key picks the balance: r1 is paid from moneyS[0] and e2 from moneyP[1]. The
    // amounts 10 and 30 are the exact prices, so both balances read 0 afterwards.
    player.moneyS = {10, 0, 0, 0};
    player.moneyP = {0, 30, 0, 0};
    auto hero = draw(game, token, "r1");
    ASSERT_EQ(hero["ok"], 1) << hero.dump();
    ASSERT_EQ(hero["award_card"].size(), 1u);
    EXPECT_EQ(hero["award_card"][0]["type"], 1);
    EXPECT_EQ(hero["award_card"][0]["sort"], 1);
    EXPECT_EQ(draw(game, token, "r3")["ok"], 0);  // gold souls lack
    EXPECT_EQ(hero["userdata"]["v_money_s1"], 0);
    auto armour = draw(game, token, "e2");
    ASSERT_EQ(armour["ok"], 1) << armour.dump();
    EXPECT_EQ(armour["award_card"][0]["type"], 2);  // the test world has bronze armour only
    EXPECT_EQ(armour["userdata"]["v_money_p2"], 0);
    // The exchanges took souls only; the crystals set at the start are untouched.
    EXPECT_EQ(player.money2, 50);

    // A full bag refuses with a message and takes nothing.
    player.moneyS = {10, 0, 0, 0};
    // Sets the limit to the number of heroes now held, which leaves no room for one more. Armour
    // is left out of the count.
    player.maxBag = static_cast<int>(std::count_if(player.cards.begin(), player.cards.end(),
                                                   [](const OwnedCard& card) { return card.type == kHero; }));
    auto full = draw(game, token, "r1");
    EXPECT_EQ(full["ok"], 0);
    EXPECT_TRUE(full["msg"].is_string());
    // The full price is still there, so a refused draw costs nothing.
    EXPECT_EQ(player.moneyS[0], 10);
}

TEST(ShopEndpoints, ProductsChargeCrystalsForWhatTheyName)
{
    test::Game game;
    const std::string token = game.signUp();
    Player& player = playerOf(game);
    // Pays for the bag (50) and the pack (150) and leaves 10, too little for the last product,
    // which therefore answers 100.
    player.money2 = 210;
    const int bag = player.maxBag;
    auto bagAnswer = game.post("shop/buy_bag", "&token=" + token);
    EXPECT_EQ(bagAnswer["ok"], 1);
    EXPECT_EQ(bagAnswer["userdata"]["max_bag"], bag + 10);
    auto pack = game.post("shop/buy_pack", "&token=" + token);
    EXPECT_EQ(pack["ok"], 1) << pack.dump();
    EXPECT_EQ(pack["award_card"].size(), 2u);
    EXPECT_EQ(player.money2, 210 - 50 - 150);
    EXPECT_EQ(game.post("shop/buy_skip_fight", "&token=" + token)["ok"], 100);
}

TEST(ShopEndpoints, TheGodExchangeAsksFirstThenBuysOnEachConfirm)
{
    test::Game game;
    const std::string token = game.signUp();
    Player& player = playerOf(game);
    auto list = game.post("shop/product_list_sort_4", "&token=" + token);
    ASSERT_EQ(list["ok"], 1);
    EXPECT_TRUE(list["info"].is_string());
    ASSERT_EQ(list["product_list"].size(), 7u);
    EXPECT_EQ(list["product_list"][6]["type"], 0);
    const auto& first = list["product_list"][0];
    // An item is named by its type together with its ico; the ico serves as the cid, as the bought
    // card shows below.
    const std::string item = "type=" + std::to_string(first["type"].get<int>()) + "&cid=" + std::to_string(first["ico"].get<int>());
    const int price = first["price"];

    // Without confirm_do the server only asks, with status 2. The question comes even to a player
    // who cannot pay, as the confirmed call after it shows.
    auto ask = game.post("shop/exchange_card_sort_4", item + "&token=" + token);
    EXPECT_EQ(ask["ok"], 2);
    EXPECT_EQ(ask["msg"], "确定花费 x" + std::to_string(price) + " 兑换 " + first["name"].get<std::string>() + "？");
    auto poor = game.post("shop/exchange_card_sort_4", item + "&confirm_do=1&token=" + token);
    EXPECT_EQ(poor["ok"], 0);  // not 100: crystals would not help

    // Enough for two purchases: with a price p the balance goes from 2p to p to 0. Each confirmed
    // request buys again, unlike a resent award collection, which grants nothing.
    player.moneyS[3] = 2 * price;
    for (int purchase = 1; purchase <= 2; ++purchase) {
        auto bought = game.post("shop/exchange_card_sort_4", item + "&confirm_do=1&token=" + token);
        ASSERT_EQ(bought["ok"], 1) << bought.dump();
        ASSERT_EQ(bought["award_card"].size(), 1u);
        EXPECT_EQ(bought["award_card"][0]["cid"], first["ico"]);
        EXPECT_EQ(bought["userdata"]["v_money_s4"], 2 * price - purchase * price);
    }
    EXPECT_EQ(game.post("shop/exchange_card_sort_4", "type=0&cid=0&confirm_do=1&token=" + token)["ok"], 0);
    // The VIP item needs its level.
    for (const auto& offered : list["product_list"])
        if (offered.value("vip", 0) > 0) {
            // The balance is raised first and has to read the same afterwards: a refusal for the
            // level takes no souls.
            player.moneyS[3] = 10000;
            auto refused = game.post("shop/exchange_card_sort_4", "type=" + std::to_string(offered["type"].get<int>()) +
                                                                      "&cid=" + std::to_string(offered["ico"].get<int>()) +
                                                                      "&confirm_do=1&token=" + token);
            EXPECT_EQ(refused["ok"], 0);
            EXPECT_EQ(player.moneyS[3], 10000);
        }
}

TEST(ShopEndpoints, TheOldExchangeTakesExactlyItsDistinctOwnSpareHeroes)
{
    test::Game game;
    const std::string token = game.signUp();
    // The second player is there only to own a card that the first one must not be able to hand
    // in.
    const std::string other = game.signUp("小红", 4, "p2");
    Player& player = playerOf(game);
    EXPECT_EQ(game.post("card/exchange_lc", "&token=" + token)["stuff_number"], 4);
    auto candidates = game.post("card/choose_stuff_exchange_lc", "&token=" + token);
    ASSERT_EQ(candidates["ok"], 1);
    std::vector<int> bids;
    for (const auto& card : candidates["card_list"]) {
        // Cards in active use are never offered as material.
        EXPECT_FALSE(player.isActive(card["bid"])) << card.dump();
        EXPECT_TRUE(card["unv_crirate"].is_string());
        bids.push_back(card["bid"]);
    }
    // Four are needed both to build the refused lists and for the exchange that succeeds.
    ASSERT_GE(bids.size(), 4u);  // the starting materials
    const int lineupBid = player.lineup[1].heroBid;  // the bronze companion stands in the line-up
    const int foreign = playerOf(game, "小红").cards[2].bid;
    auto join = [](std::vector<int> list) {
        std::string text;
        for (int bid : list) text += (text.empty() ? "" : ",") + std::to_string(bid);
        return text;
    };
    // Each list breaks one rule. The format is strict as well: the entry with a trailing comma
    // holds the very four cards accepted below, and a space after a comma or an empty text is
    // refused too.
    const std::string refused[] = {
        join({bids[0], bids[0], bids[0], bids[0]}),  // one card four times
        join({bids[0], bids[1], bids[2]}),           // too few
        join({bids[0], bids[1], bids[2], foreign}),  // another player's
        join({bids[0], bids[1], bids[2], lineupBid}),
        join({bids[0], bids[1], bids[2], bids[3]}) + ",",
        "1, 2,3,4",
        "",
    };
    const std::size_t owned = player.cards.size();
    for (const std::string& stuff : refused) {
        // The list is encoded because some entries contain a space.
        auto answer = game.post("card/do_exchange_lc", "stuff=" + clientUrlEncode(stuff) + "&token=" + token);
        EXPECT_EQ(answer["ok"], 0) << stuff;
        // The number of cards is compared after each refusal, so a list that is partly valid must
        // not use up its valid cards.
        EXPECT_EQ(player.cards.size(), owned) << stuff;
    }
    auto done = game.post("card/do_exchange_lc", "stuff=" + join({bids[0], bids[1], bids[2], bids[3]}) + "&token=" + token);
    ASSERT_EQ(done["ok"], 1) << done.dump();
    ASSERT_EQ(done["award_card"].size(), 1u);
    EXPECT_EQ(done["award_card"][0]["sort"], 3);
    // Four cards go and one comes, so the player ends with three fewer than before.
    EXPECT_EQ(player.cards.size(), owned - 4 + 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(player.card(bids[i]), nullptr);
    (void)other;
}

TEST(ShopEndpoints, NewShopCountsTheExchangesTheCurrenciesPayFor)
{
    test::Game game;
    const std::string token = game.signUp();
    Player& player = playerOf(game);
    // Asks the server afresh on each call, so the count reflects the balances written directly
    // into player just before.
    auto newShop = [&] { return game.post("shop/index", "&token=" + token)["userdata"]["new_shop"].get<int>(); };
    const auto prices = game.post("shop/index", "&token=" + token)["price_list"];
    const int r1 = prices["r1"], r2 = prices["r2"], e3 = prices["e3"];

    player.moneyS = {0, 0, 0, 0};
    player.moneyP = {0, 0, 0, 0};
    EXPECT_EQ(newShop(), 0);
    // Only r1 is affordable: r2 lacks a single soul.
    player.moneyS = {r1, r2 - 1, 0, 1000};  // the god souls buy none of these
    EXPECT_EQ(newShop(), 1);
    // Three r keys and three e keys make 6. A key counts once, however often the balance would pay
    // for it.
    player.moneyS = {1000, 1000, 1000, 0};
    player.moneyP = {1000, 1000, 1000, 0};
    EXPECT_EQ(newShop(), 6);
    // Exactly the price of r1 and of e3, which makes two. Paying for r1 empties its balance, so
    // the answer below counts only e3.
    player.moneyS = {r1, 0, 0, 0};
    player.moneyP = {0, 0, e3, 0};
    EXPECT_EQ(newShop(), 2);
    // The exchange's own answer carries the count after the payment.
    auto exchanged = draw(game, token, "r1");
    ASSERT_EQ(exchanged["ok"], 1) << exchanged.dump();
    EXPECT_EQ(exchanged["userdata"]["new_shop"], 1);
}

TEST(ShopEndpoints, AChosenDrawRefusedForAFullBagWaitsForTheDrawThatIsMade)
{
    test::Game game;
    const std::string token = game.signUp();
    Player& player = playerOf(game);
    player.money2 = 1000;
    const CardType* hero = game.world.catalogue().cardsOfKind(kHero).back();
    // The choice is queued in the world and has to survive a refused draw; if the refusal used it
    // up, the draw made later would give a random card.
    game.world.forceNextDraw({hero});
    const int bag = player.maxBag;
    // Leaves no room for another hero, and the chosen card is a hero, so the next draw has to be
    // refused.
    player.maxBag = static_cast<int>(std::count_if(player.cards.begin(), player.cards.end(),
                                                   [](const OwnedCard& card) { return card.type == kHero; }));
    EXPECT_EQ(draw(game, token, "m1")["ok"], 0);
    EXPECT_EQ(player.money2, 1000);
    // With the old limit back, the same request goes through and has to deliver the hero chosen
    // before the refusal.
    player.maxBag = bag;
    auto made = draw(game, token, "m1");
    ASSERT_EQ(made["award_card"].size(), 1u) << made.dump();
    EXPECT_EQ(made["award_card"][0]["cid"], hero->cid);
}

TEST(ShopControls, ATestChoosesTheNextDrawAndSetsCurrencies)
{
    test::RunningServer running;
    const std::string token = running.signUp("小明", "p1")["token"];
    // A negative amount is stored as 0, as v_money_p4 shows below. The 10 souls in v_money_s1 pay
    // for one exchange, which gives the new_shop of 1.
    running.control("currencies", {{"nickname", "小明"}, {"v_money2", 2000}, {"v_money_s1", 10}, {"v_money_p4", -5}});
    auto index = running.post("shop/index", "&token=" + token);
    EXPECT_EQ(index["userdata"]["v_money2"], 2000);
    EXPECT_EQ(index["userdata"]["v_money_s1"], 10);
    EXPECT_EQ(index["userdata"]["v_money_p4"], 0);
    EXPECT_EQ(index["userdata"]["new_shop"], 1);

    const Catalogue& catalogue = running.server->world().catalogue();
    const CardType* hero = catalogue.cardsOfKind(kHero).back();
    const CardType* armour = catalogue.cardsOfKind(kArmour).front();
    running.control("shop_draw", {{"cards", {{{"type", kHero}, {"cid", hero->cid}}, {{"type", kArmour}, {"cid", armour->cid}}}}});
    // The chosen cards replace the box's own number of draws, once.
    auto chosen = running.post("shop/luckly_card", "ver=1.5.0&type=m10&token=" + token);
    ASSERT_EQ(chosen["ok"], 1) << chosen.dump();
    ASSERT_EQ(chosen["award_card"].size(), 2u);
    EXPECT_EQ(chosen["award_card"][0]["cid"], hero->cid);
    EXPECT_EQ(chosen["award_card"][0]["name"], hero->name);
    EXPECT_EQ(chosen["award_card"][1]["cid"], armour->cid);
    // The full price of the ten-draw is charged although only the two chosen cards were given.
    EXPECT_EQ(chosen["userdata"]["v_money2"], 2000 - index["price_list"]["m10"].get<int>());
    // The choice is gone after one use, so the same request gives ten cards again. The 2000
    // crystals cover both, at the 900 a ten-draw costs in the seeded test.
    EXPECT_EQ(running.post("shop/luckly_card", "ver=1.5.0&type=m10&token=" + token)["award_card"].size(), 10u);

    // No list, an empty list, an unknown cid and a card without a cid are each refused.
    for (const char* refused : {R"({})", R"({"cards":[]})", R"({"cards":[{"type":1,"cid":999999}]})",
                                R"({"cards":[{"type":1}]})"}) {
        // Posts directly, because control() would report any status other than 200 as a failure.
        auto answer = running.http->Post("/_test/shop_draw", refused, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << refused;
    }
    // Each of the 13 cards is valid by itself, so it is their number that is refused.
    nlohmann::json thirteen = {{"cards", nlohmann::json::array()}};
    for (int i = 0; i < 13; ++i) thirteen["cards"].push_back({{"type", kHero}, {"cid", hero->cid}});
    auto answer = running.http->Post("/_test/shop_draw", thirteen.dump(), "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400);
    answer = running.http->Post("/_test/currencies", R"({"nickname":"无人","v_money2":1})", "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400);
}
