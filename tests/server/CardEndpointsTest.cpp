// The card screen's paths of the stand-in game server: the bags, the sales, the choosers, the
// line-up's positions and slots, the card detail, and the refusals that leave everything as it
// was.
#include <gtest/gtest.h>

#include "CardWorld.h"
#include "TestSupport.h"

namespace {

// Drives the card paths of a game held in the test with one signed-up player, and checks both the
// json answer and the Player object behind it. The fixture's members are initialised in
// declaration order and feed each other: the token needs the game, the player is found by the uid
// that main/index reports, and the bids come from that player. Tests send requests through post
// and add cards directly through game.world. The player is held by reference, so it shows what a
// request changed, also after a second sign-up.
struct CardPaths : ::testing::Test {
    test::Game game;
    std::string token = game.signUp("小明", 3, "p1");
    Player& player = *game.world.find(game.post("main/index", test::emptyBody(token))["userdata"]["uid"].get<int>());
    // A new player: the chosen hero at position 1, the companion at 2, four materials, one stone.
    int goldHero = player.lineup[0].heroBid;
    int companion = player.lineup[1].heroBid;
    int armour = game.world.giveCard(player, kArmour, game.catalogue.bigBearArmour()).bid;
    int stone = bidOf(kStone);

    // The token goes last, so empty params give a body that starts with "&token=" and the server
    // has to accept that empty first pair. Requests made as another player go through game.post
    // with their own token instead.
    nlohmann::json post(const std::string& path, const std::string& params = "")
    {
        return game.post(path, params + "&token=" + token);
    }
    // Takes the first match in the order of player.cards, or 0 when the player holds no card of
    // that type. It reads the state rather than an answer, so it does not lean on the bag path
    // under test.
    int bidOf(int type) const
    {
        for (const OwnedCard& card : player.cards)
            if (card.type == type) return card.bid;
        return 0;
    }
    // The result depends on the line-up at the time of the call: once that hero is sold or placed,
    // the next call gives another one. Tests therefore keep the bid in a local before they act on
    // it.
    int inactiveHero() const
    {
        for (const OwnedCard& card : player.cards)
            if (card.type == kHero && !player.isActive(card.bid)) return card.bid;
        return 0;
    }
    // Keeps the order of the answer, so comparing the result with a vector checks the sequence as
    // well as the content.
    static std::vector<int> bids(const nlohmann::json& list)
    {
        std::vector<int> result;
        for (const auto& card : list) result.push_back(card["bid"]);
        return result;
    }
    static bool contains(const nlohmann::json& list, int bid)
    {
        const auto all = bids(list);
        return std::find(all.begin(), all.end(), bid) != all.end();
    }
};

TEST_F(CardPaths, BagsListEveryCardOfTheirKindAsFullRecordsWithTheLineupMarked)
{
    auto heroes = post("card/bag_list", "type=1");
    ASSERT_EQ(heroes["ok"], 1) << heroes.dump();
    // The gold hero, the companion and the four materials.
    ASSERT_EQ(heroes["list"].size(), 6u);
    int active = 0;
    for (const auto& card : heroes["list"]) {
        EXPECT_EQ(card["type"], 1);
        EXPECT_EQ(card["ico"], card["cid"]);
        EXPECT_TRUE(card["unv_crirate"].is_string());
        for (const char* member : {"card_desc", "card_memo", "v_money1", "exp_rate", "card_score", "v_exp"})
            EXPECT_TRUE(card.contains(member)) << member;
        // Adds 1 for a card whose "active" is above 0: the comparison is evaluated before the +=.
        // The two heroes of the line-up must give 2.
        active += card["active"].get<int>() > 0;
    }
    EXPECT_EQ(active, 2);
    EXPECT_EQ(heroes["info"], "");
    EXPECT_EQ(post("card/bag_list", "type=2")["list"].size(), 1u);
    EXPECT_EQ(bids(post("card/bag_list", "type=3")["list"]), std::vector<int>{stone});
    // Types 1 to 3 are heroes, armour and stones; a fourth kind is refused, not answered with an
    // empty list.
    EXPECT_EQ(post("card/bag_list", "type=4")["ok"], 0);
}

TEST_F(CardPaths, SellingOneCardCreditsItsPriceAndAnswersWithTheFreshBag)
{
    const int sold = inactiveHero();
    // In a card's record v_money1 is the sale price, while in userdata the same name is the
    // player's silver. The price has to be read before the sale, as the detail is gone afterwards.
    const int price = post("card/card_info", "type=1&bid=" + std::to_string(sold))["card_info"]["v_money1"];
    const int silver = player.money1;
    ASSERT_GT(price, 0);

    auto answer = post("card/sale_role", "bid=" + std::to_string(sold));
    ASSERT_EQ(answer["ok"], 1) << answer.dump();
    EXPECT_FALSE(answer.contains("msg"));
    EXPECT_FALSE(answer.contains("award_card"));
    EXPECT_EQ(answer["list"].size(), 5u);
    EXPECT_FALSE(contains(answer["list"], sold));
    EXPECT_EQ(answer["userdata"]["v_money1"], silver + price);
    // The json library compares numbers by value, so 120 equals 120.0 and the check above would
    // also accept a float. This one pins the integer type.
    EXPECT_TRUE(answer["userdata"]["v_money1"].is_number_integer());
    EXPECT_EQ(player.card(sold), nullptr);

    // A stone sells alone; there is no path that sells every stone of a kind.
    EXPECT_EQ(post("card/sale_equip_2", "bid=" + std::to_string(stone))["ok"], 1);
    EXPECT_FALSE(game.server.knows("card/sale_equip_2_all"));
}

TEST_F(CardPaths, SellingAllCopiesSellsOnlyTheInactiveOnesAndKeepsTheLineup)
{
    // Two more cards with the companion's cid make three copies, one of them in the line-up.
    const int cid = player.card(companion)->cid;
    const int copyA = game.world.giveCard(player, kHero, cid).bid;
    const int copyB = game.world.giveCard(player, kHero, cid).bid;
    const int silver = player.money1;

    // Named by the copy that stands in the line-up: only the two others go.
    auto answer = post("card/sale_role_all", "bid=" + std::to_string(companion));
    ASSERT_EQ(answer["ok"], 1) << answer.dump();
    EXPECT_FALSE(contains(answer["list"], copyA));
    EXPECT_FALSE(contains(answer["list"], copyB));
    EXPECT_TRUE(contains(answer["list"], companion));
    // Entry 1 of the team is position 2, where the companion stood before the sale.
    EXPECT_EQ(answer["team"][1]["bid"], companion);
    EXPECT_EQ(answer["team"][1]["active"], 1);
    EXPECT_GT(answer["userdata"]["v_money1"].get<int>(), silver);

    // Nothing is left to sell now: refused, nothing changes.
    EXPECT_EQ(post("card/sale_role_all", "bid=" + std::to_string(companion))["ok"], 0);
}

TEST_F(CardPaths, RefusalsChangeNothing)
{
    const std::string other = game.signUp("阿强", 5, "p2");
    // Any card they hold will do, so the last one is taken; here it serves both as a card to sell
    // and as a hero to place.
    const int foreign = game.world.find(game.post("main/index", test::emptyBody(other))["userdata"]["uid"])->cards.back().bid;
    const std::string hero = std::to_string(inactiveHero());
    // maxLead is the highest open position, so one more is the first locked one. With a limit of 4
    // this is "5".
    const std::string locked = std::to_string(game.world.maxLead(player) + 1);
    // The label is printed with a failed check, since the cases share one loop. The params are
    // built before the armour is put on, which is fine because wearing a card does not change its
    // bid.
    struct Case {
        const char* what;
        const char* path;
        std::string params;
    } cases[] = {
        {"sale of a hero in the line-up", "card/sale_role", "bid=" + std::to_string(goldHero)},
        {"sale of worn armour", "card/sale_equip_1", "bid=" + std::to_string(armour)},
        {"sale of another player's card", "card/sale_role", "bid=" + std::to_string(foreign)},
        {"sale of a missing card", "card/sale_role", "bid=999999"},
        {"sale of a hero as armour", "card/sale_equip_1", "bid=" + hero},
        {"all copies of a hero as armour", "card/sale_equip_1_all", "bid=" + hero},
        {"a hero into a locked position", "card/active_role", "position=" + locked + "&bid=" + hero},
        {"a hero into position 0", "card/active_role", "position=0&bid=" + hero},
        {"a hero that already stands", "card/active_role", "position=3&bid=" + std::to_string(goldHero)},
        {"another player's hero", "card/active_role", "position=3&bid=" + std::to_string(foreign)},
        {"armour as a hero", "card/active_role", "position=3&bid=" + std::to_string(armour)},
        {"a hero as armour", "card/active_equip_1", "position=1&bid=" + hero},
        {"armour on an empty position", "card/active_equip_1", "position=3&bid=" + std::to_string(armour)},
        {"worn armour again", "card/active_equip_1", "position=2&bid=" + std::to_string(armour)},
        {"a stone as armour", "card/active_equip_1", "position=1&bid=" + std::to_string(stone)},
        {"take-off of nothing", "card/off_equip_2", "position=1"},
        {"take-off from a locked position", "card/off_equip_1", "position=" + locked},
        {"the chooser of a locked position", "card/choose_role", "position=" + locked},
    };
    // Worn armour makes the armour cases meaningful.
    ASSERT_EQ(post("card/active_equip_1", "position=1&bid=" + std::to_string(armour))["ok"], 1);
    // The snapshot is taken anew for each case, so a change is reported under the case that made
    // it and does not spill into the next ones.
    for (const auto& c : cases) {
        const nlohmann::json before = player;
        // Silver is compared on its own too, so the check holds whatever the json form of a player
        // contains.
        const int silver = player.money1;
        auto answer = post(c.path, c.params);
        EXPECT_EQ(answer["ok"], 0) << c.what << ": " << answer.dump();
        // A missing msg reads as the empty string, so this fails for an absent text as well as for
        // an empty one.
        EXPECT_FALSE(answer.value("msg", "").empty()) << c.what;
        EXPECT_EQ(nlohmann::json(player), before) << c.what;
        EXPECT_EQ(player.money1, silver) << c.what;
    }
}

TEST_F(CardPaths, TheHeroChooserTakesA0BasedPositionAndTheLineupA1BasedOne)
{
    // Given last, so it has to lead the offer, which lists the newest card first.
    const int newest = game.world.giveCard(player, kHero, 16).bid;
    auto offer = post("card/choose_role", "position=2");
    ASSERT_EQ(offer["ok"], 1) << offer.dump();
    ASSERT_FALSE(offer["card_list"].empty());
    EXPECT_EQ(offer["card_list"][0]["bid"], newest);
    EXPECT_FALSE(contains(offer["card_list"], goldHero));
    for (const auto& card : offer["card_list"]) EXPECT_EQ(card["active"], 0);

    // Taken before the third hero joins; the total attack must then rise with the larger line-up.
    const int before = post("main/index")["userdata"]["atk_max"];
    // Position 3 here is the place the chooser called 2, and the answer shows it at team[2].
    auto put = post("card/active_role", "position=3&bid=" + std::to_string(newest));
    ASSERT_EQ(put["ok"], 1) << put.dump();
    EXPECT_EQ(put["team"][2]["bid"], newest);
    EXPECT_EQ(put["team"][2]["active"], 1);
    EXPECT_GT(put["userdata"]["atk_max"].get<int>(), before);
    EXPECT_TRUE(put["userdata"].contains("max_lead"));
    // A placed hero disappears from the chooser of the other positions too, not just from that of
    // its own.
    EXPECT_FALSE(contains(post("card/choose_role", "position=0")["card_list"], newest));

    // Replacing a hero keeps the position's armour; the replaced hero goes back to the bag.
    ASSERT_EQ(post("card/active_equip_1", "position=1&bid=" + std::to_string(armour))["ok"], 1);
    // Asked after the new hero was placed, so it cannot return that one.
    const int replacement = inactiveHero();
    auto replaced = post("card/active_role", "position=1&bid=" + std::to_string(replacement));
    ASSERT_EQ(replaced["ok"], 1) << replaced.dump();
    EXPECT_EQ(replaced["team"][0]["bid"], replacement);
    // The armour belongs to the line-up position, not to the hero who stood there, so it is found
    // under the replacement.
    EXPECT_EQ(replaced["team"][0]["equip1"]["bid"], armour);
    EXPECT_FALSE(player.isActive(goldHero));
    EXPECT_NE(player.card(goldHero), nullptr);
}

TEST_F(CardPaths, ArmourAndStonesAreWornAndTakenOff)
{
    EXPECT_EQ(bids(post("card/choose_equip_1")["card_list"]), std::vector<int>{armour});
    auto worn = post("card/active_equip_1", "position=1&bid=" + std::to_string(armour));
    ASSERT_EQ(worn["ok"], 1) << worn.dump();
    EXPECT_EQ(worn["team"][0]["equip1"]["bid"], armour);
    // The chooser drops worn armour, whereas the bag keeps listing it and marks it active. The two
    // lists must not be built by the same filter.
    EXPECT_TRUE(post("card/choose_equip_1")["card_list"].empty());
    EXPECT_EQ(post("card/bag_list", "type=2")["list"][0]["active"], 1);

    ASSERT_EQ(post("card/active_equip_2", "position=2&bid=" + std::to_string(stone))["ok"], 1);
    // A second stone replaces the first, which goes back to the bag.
    const int second = game.world.giveCard(player, kStone, player.card(stone)->cid).bid;
    ASSERT_EQ(post("card/active_equip_2", "position=2&bid=" + std::to_string(second))["ok"], 1);
    EXPECT_FALSE(player.isActive(stone));

    auto off = post("card/off_equip_1", "position=1");
    ASSERT_EQ(off["ok"], 1) << off.dump();
    // An empty slot is sent as a null member.
    EXPECT_TRUE(off["team"][0]["equip1"].is_null());
    EXPECT_NE(player.card(armour), nullptr);
    // The slot is empty by now, so repeating the take-off is an error and not a silent success.
    EXPECT_EQ(post("card/off_equip_1", "position=1")["ok"], 0);
}

TEST_F(CardPaths, TheDetailShowsAnyPlayersCardByBidAndCatalogueCardsByTheirPicture)
{
    auto own = post("card/card_info", "type=1&bid=" + std::to_string(goldHero));
    ASSERT_EQ(own["ok"], 1) << own.dump();
    EXPECT_EQ(own["card_info"]["bid"], goldHero);
    EXPECT_EQ(own["card_info"]["active"], 1);
    EXPECT_FALSE(own["card_info"]["card_desc"].get<std::string>().empty());

    const std::string other = game.signUp("阿强", 5, "p2");
    const int foreign = game.post("main/index", test::emptyBody(other))["team"][0]["bid"];
    auto theirs = post("card/card_info", "type=1&bid=" + std::to_string(foreign));
    ASSERT_EQ(theirs["ok"], 1);
    // The mark follows the owner's line-up: this hero is active for them although the asking
    // player has never had it.
    EXPECT_EQ(theirs["card_info"]["active"], 1);
    // Read only: no envelope (the client re-asks its lists whenever a "team" arrives).
    EXPECT_FALSE(theirs.contains("team"));
    // Their cards won later are found too; one they sold is gone for everybody.
    Player& them = *game.world.find(game.post("main/index", test::emptyBody(other))["userdata"]["uid"].get<int>());
    // Compares addresses: the owner lookup has to return the world's own Player object, not an
    // equal copy.
    EXPECT_EQ(game.world.cardOwner(foreign), &them);
    const int won = game.world.giveCard(them, kArmour, game.catalogue.bigBearArmour()).bid;
    EXPECT_EQ(post("card/card_info", "type=2&bid=" + std::to_string(won))["card_info"]["bid"], won);
    // Sold with the owner's token; the next request asks for the same bid with the first player's
    // token.
    ASSERT_EQ(game.post("card/sale_equip_1", "bid=" + std::to_string(won) + "&token=" + other)["ok"], 1);
    EXPECT_EQ(post("card/card_info", "type=2&bid=" + std::to_string(won))["msg"], CardWorld::kNoSuchCard);
    EXPECT_FALSE(post("card/choose_role", "position=2").contains("team"));
    EXPECT_FALSE(post("card/bag_list", "type=1").contains("team"));

    const int ico = player.card(stone)->cid;
    // Asked by cid and without a bid, the answer describes the catalogue's card, which nobody
    // owns; hence the bid of 0 below.
    auto catalogue = post("card/card_info", "type=3&cid=" + std::to_string(ico));
    ASSERT_EQ(catalogue["ok"], 1) << catalogue.dump();
    EXPECT_EQ(catalogue["card_info"]["bid"], 0);
    EXPECT_EQ(catalogue["card_info"]["ico"], ico);

    // Three misses: a bid nobody has, a hero asked for as armour, and a cid outside the catalogue.
    // The literals are wrapped in std::string because a braced list in a range-for needs elements
    // of one type.
    for (const std::string& params : {std::string("type=1&bid=999999"), "type=2&bid=" + std::to_string(goldHero), std::string("type=3&cid=999999")})
        EXPECT_EQ(post("card/card_info", params)["ok"], 0) << params;
}

}  // namespace
