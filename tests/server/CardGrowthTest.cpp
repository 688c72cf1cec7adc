// Card growth on the stand-in game server: the level table and the prediction it allows, the
// level-up with its refusals (each leaves the player exactly as it was), quality for silver
// or crystals, three stones into one, evolution and the special skill.
#include <gtest/gtest.h>

#include "CardGrowth.h"
#include "CardWorld.h"
#include "TestSupport.h"

namespace {

// Tests card growth on two levels: first the pure rules of CardGrowth on small hand-made tables,
// then the growth paths through a game with one signed-up player. The path tests follow one
// pattern: read an info or chooser answer, send the matching action, then compare the new answer
// and the Player object with what the first answer promised. Materials come from the starting
// cards or from game.world.giveCard. Refusals go through expectRefused, which compares the player
// before and after, so a refused request can be followed by a valid one on the same cards.
std::vector<LevelRow> tableOf(std::initializer_list<int> exps)
{
    std::vector<LevelRow> table;
    for (int exp : exps) {
        LevelRow row;
        row.exp = exp;
        table.push_back(row);
    }
    return table;
}

TEST(CardGrowthRules, TheLevelAndTheBarFollowTheCumulativeTable)
{
    // Each entry is the total at which its level ends: level 1 covers 0 to 99, level 2 covers 100
    // to 249, level 3 covers 250 to 449, and level 4, the last, takes the rest.
    const auto table = tableOf({100, 250, 450, 700});
    struct Case {
        int total, level;
    } levels[] = {{0, 1}, {99, 1}, {100, 2}, {175, 2}, {255, 3}, {449, 3}, {450, 4}, {700, 4}, {775, 4}};
    // Reaching an entry exactly already counts as the next level: 99 is level 1 and 100 is level
    // 2. The last entry opens no further level, so 700 and 775 both stay at 4.
    for (const Case& c : levels) EXPECT_EQ(CardGrowth::levelForExp(table, c.total), c.level) << c.total;
    // Without a table there is nothing to climb, so any total gives level 1 and not 0.
    EXPECT_EQ(CardGrowth::levelForExp({}, 500), 1);

    // The percentage is the way from the level's floor, the previous entry or 0, to its own entry,
    // rounded down. Level 2 with 175 gives (175 - 100) * 100 / (250 - 100) = 50; level 3 with 255
    // gives 500 / 200 = 2.
    struct Bar {
        int level, total, percent;
    } bars[] = {{2, 175, 50}, {1, 50, 50}, {3, 255, 2}, {4, 700, 100}, {4, 575, 50},
                {2, 40, 0},   // less than the level's floor
                {2, 400, 100}, // more than its ceiling
                {9, 700, 100}}; // beyond the table: the last entry on both sides
    for (const Bar& b : bars) EXPECT_EQ(CardGrowth::expRate(table, b.level, b.total), b.percent) << b.level << " " << b.total;
    // An empty table has no span to divide by; the bar counts as full.
    EXPECT_EQ(CardGrowth::expRate({}, 3, 10), 100);
}

TEST(CardGrowthRules, MaterialListsAreBidsWithOrWithoutATrailingComma)
{
    std::vector<int> bids;
    // The same vector is passed each time: a successful parse replaces its content, as the "7"
    // below leaves no trace of 12 and 15.
    EXPECT_TRUE(CardGrowth::parseBids("12,15,", bids));
    EXPECT_EQ(bids, (std::vector<int>{12, 15}));
    EXPECT_TRUE(CardGrowth::parseBids("7", bids));
    EXPECT_EQ(bids, std::vector<int>{7});
    // An empty list parses well. That lets the level-up tell "no material chosen" from a malformed
    // list, which have different texts.
    EXPECT_TRUE(CardGrowth::parseBids("", bids));
    EXPECT_TRUE(bids.empty());
    // Rejected are an empty item, a non-number, a value below 1, a stray space and a number too
    // large for an int. A comma is accepted only after a bid, so a lone one fails.
    for (const char* broken : {"12,,15", ",", "a,", "-3,", "0,", "12 ,", "99999999999,"})
        EXPECT_FALSE(CardGrowth::parseBids(broken, bids)) << broken;
}

// The members build on each other in declaration order: game, token, player, then the two bids.
// The player is a reference into the world, so the tests can set its silver directly and see what
// a request did to it.
struct GrowthPaths : ::testing::Test {
    test::Game game;
    std::string token = game.signUp("小明", 3, "p1");
    Player& player = *game.world.find(game.post("main/index", test::emptyBody(token))["userdata"]["uid"].get<int>());
    // A new player: the chosen gold hero at position 1, the bronze companion at 2, four bronze
    // materials and one stone.
    int goldHero = player.lineup[0].heroBid;
    int companion = player.lineup[1].heroBid;

    nlohmann::json post(const std::string& path, const std::string& params)
    {
        return game.post(path, params + "&token=" + token);
    }
    // Gives the bids in the order of player.cards, whereas the server's lists are newest first; a
    // test that compares the two has to sort. Cards given during a test are included from then on.
    std::vector<int> spareHeroes() const
    {
        std::vector<int> bids;
        for (const OwnedCard& card : player.cards)
            if (card.type == kHero && !player.isActive(card.bid)) bids.push_back(card.bid);
        return bids;
    }
    // Puts a comma after each bid, the last one too: {12, 15} becomes "12,15,". An empty vector
    // gives an empty string.
    static std::string stuff(const std::vector<int>& bids)
    {
        std::string text;
        for (int bid : bids) text += std::to_string(bid) + ",";
        return text;
    }
    static std::vector<int> bids(const nlohmann::json& list)
    {
        std::vector<int> result;
        for (const auto& card : list) result.push_back(card["bid"]);
        return result;
    }
    // The type is fixed to hero. Cases that need another type or a broken list write their params
    // by hand.
    std::string levelUp(int bid, const std::vector<int>& materials)
    {
        return "type=1&bid=" + std::to_string(bid) + "&stuff=" + stuff(materials);
    }
    // The answer is a refusal with that text, and the player is as it was.
    void expectRefused(const std::string& path, const std::string& params, const std::string& msg, int ok = 0)
    {
        // Converted to json before the request, so it is a copy and not a view of the player that
        // would change along with it.
        const nlohmann::json before = player;
        const auto answer = post(path, params);
        // The default of 0 is a plain refusal; the crystal case passes another code, on which the
        // client is offered a recharge.
        EXPECT_EQ(answer["ok"], ok) << params << " " << answer.dump();
        EXPECT_EQ(answer.value("msg", ""), msg) << params;
        EXPECT_FALSE(answer.contains("card_info")) << params;
        EXPECT_EQ(nlohmann::json(player), before) << params;
    }
};

TEST_F(GrowthPaths, TheLevelUpInfoListsOnlySpareCardsOfTheKindAndTheCardsOwnTable)
{
    const auto info = post("card/card_update_info", "type=1&bid=" + std::to_string(companion));
    ASSERT_EQ(info["ok"], 1) << info.dump();
    EXPECT_FALSE(info.contains("team"));
    EXPECT_EQ(info["card_info"]["bid"], companion);
    EXPECT_EQ(info["upsort_enable"], 1);
    // Sorted by descending bid to match the server's order, which works because later cards get
    // higher bids.
    auto spare = spareHeroes();
    std::sort(spare.rbegin(), spare.rend());  // newest first
    EXPECT_EQ(bids(info["stuff_list"]), spare);
    // Here exp is what the material gives when it is eaten, so a 0 would make it worthless to the
    // prediction.
    for (const auto& material : info["stuff_list"]) EXPECT_GT(material["exp"].get<int>(), 0);

    // Entry n - 1 is level n, with the values the card itself shows there.
    const auto& table = info["levelup_info"];
    ASSERT_EQ(table.size(), static_cast<size_t>(Catalogue::kMaxLevel));
    const auto& card = info["card_info"];
    // Row 0 is level 1, so these comparisons hold only while the companion is still at level 1, as
    // it is for a new player.
    EXPECT_EQ(table[0]["atk_min"], card["atk_min"]);
    EXPECT_EQ(table[0]["atk_max"], card["atk_max"]);
    EXPECT_EQ(table[0]["atk"], card["atk"]);
    EXPECT_EQ(table[0]["unv_crirate"], card["unv_crirate"]);
    // The totals must rise strictly: two equal neighbours would make a level with no width, and
    // the bar divides by that width.
    for (size_t i = 1; i < table.size(); ++i) EXPECT_GT(table[i]["exp"], table[i - 1]["exp"]);

    // Armour lists armour; a stone, another player's card or no card has no level-up.
    const int armour = game.world.giveCard(player, kArmour, game.catalogue.bigBearArmour()).bid;
    // The armour asked about is the player's only one, and a card is not offered as its own
    // material, so the list is empty.
    EXPECT_EQ(post("card/card_update_info", "type=2&bid=" + std::to_string(armour))["stuff_list"].size(), 0u);
    int stone = 0;
    for (const OwnedCard& owned : player.cards)
        if (owned.type == kStone) stone = owned.bid;
    EXPECT_EQ(post("card/card_update_info", "type=3&bid=" + std::to_string(stone))["ok"], 0);
    // The bid exists but belongs to a hero; the type in the request must match the card.
    EXPECT_EQ(post("card/card_update_info", "type=2&bid=" + std::to_string(companion))["ok"], 0);
}

TEST_F(GrowthPaths, ALevelUpGivesExactlyWhatTheTableAndTheMaterialsPredict)
{
    const auto info = post("card/card_update_info", "type=1&bid=" + std::to_string(companion));
    const auto& table = info["levelup_info"];
    const auto& materials = info["stuff_list"];
    // Copied as plain bids, since they are looked up again after the cards have been eaten.
    const int chosen[] = {materials[0]["bid"], materials[1]["bid"], materials[2]["bid"]};
    // The client's prediction, from the answer alone.
    int total = info["card_info"]["exp"];
    for (int i = 0; i < 3; ++i) total += materials[i]["exp"].get<int>();
    // Starts at the top level, the right answer when no entry exceeds the total. Otherwise the
    // first entry above the total decides: with 100, 250, 450 and a total of 260 that is index 2,
    // so level 3.
    int level = static_cast<int>(table.size());
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i]["exp"].get<int>() > total) {
            level = static_cast<int>(i) + 1;
            break;
        }
    // Makes sure the materials lift the card at all; otherwise the checks on changed values would
    // prove little.
    ASSERT_GT(level, 1);
    // The price is per material: at 100 silver each, three cost 300.
    const int cost = 3 * info["card_info"]["n_money1"].get<int>();
    const int silver = player.money1;

    const auto answer = post("card/card_update_do", levelUp(companion, {chosen[0], chosen[1], chosen[2]}));
    ASSERT_EQ(answer["ok"], 1) << answer.dump();
    EXPECT_FALSE(answer.contains("msg"));
    EXPECT_FALSE(answer.contains("award_card"));
    const auto& card = answer["card_info"];
    EXPECT_EQ(card["level"], level);
    // exp stays the running total since level 1. It is not reset to the remainder when a level is
    // gained.
    EXPECT_EQ(card["exp"], total);
    for (const char* value : {"atk", "atk_min", "atk_max", "unv_crirate", "unv_damrate"})
        EXPECT_EQ(card[value], table[level - 1][value]) << value;
    // The level's own entry is its ceiling and the one before it the floor. Level 1 has no entry
    // before it and starts at 0.
    int floor = level > 1 ? table[level - 2]["exp"].get<int>() : 0, ceiling = table[level - 1]["exp"];
    EXPECT_EQ(card["exp_rate"], (total - floor) * 100 / (ceiling - floor));
    EXPECT_EQ(answer["userdata"]["v_money1"], silver - cost);
    EXPECT_EQ(player.money1, silver - cost);
    for (int bid : chosen) EXPECT_EQ(player.card(bid), nullptr);
    // Of the four spare starters three were eaten, so one is left to offer.
    EXPECT_EQ(answer["stuff_list"].size(), 1u);
    // The companion stands in the line-up: its new figures come with the line-up.
    EXPECT_EQ(answer["team"][1]["level"], level);
    EXPECT_EQ(answer["team"][1]["bid"], companion);
    EXPECT_EQ(answer["userdata"]["new_mission"], 1) << "the level-up mission is done";
}

TEST_F(GrowthPaths, ALevelUpToTheTopFillsTheBarAndTheTopRefusesMore)
{
    const int top = Catalogue::kMaxLevel;
    std::vector<int> feed;
    // The fourth argument is the level. Ten materials of the top level are as much as one request
    // may carry, and have to be enough to reach the top at once.
    for (int i = 0; i < 10; ++i) feed.push_back(game.world.giveCard(player, kHero, 20, top).bid);
    player.money1 = 1000000;
    const auto answer = post("card/card_update_do", levelUp(companion, feed));
    ASSERT_EQ(answer["ok"], 1) << answer.dump();
    EXPECT_EQ(answer["card_info"]["level"], top);
    EXPECT_EQ(answer["card_info"]["exp_rate"], 100);
    // A fresh, valid material, so the refusal can only come from the level of the card being
    // raised.
    const int more = game.world.giveCard(player, kHero, 20).bid;
    expectRefused("card/card_update_do", levelUp(companion, {more}), CardGrowth::kTopLevel);
}

TEST_F(GrowthPaths, EveryFaultyLevelUpIsRefusedAndChangesNothing)
{
    const std::string otherToken = game.signUp("小红", 4, "p2");
    const Player& other = *game.world.find(game.post("main/index", test::emptyBody(otherToken))["userdata"]["uid"].get<int>());
    int foreign = 0;
    // Ends with the last spare hero of the other player. It must not stand in their line-up, so
    // that ownership is the one thing wrong with it.
    for (const OwnedCard& card : other.cards)
        if (card.type == kHero && !other.isActive(card.bid)) foreign = card.bid;
    const auto spare = spareHeroes();
    const int armour = game.world.giveCard(player, kArmour, game.catalogue.bigBearArmour()).bid;
    // The four starters come first and cards given here fill up to eleven, one above the limit.
    // The tests below use the front of this same vector.
    std::vector<int> eleven = spare;
    while (eleven.size() < 11) eleven.push_back(game.world.giveCard(player, kHero, 20).bid);

    // Some cases break two rules and so fix the order of the checks: the companion as its own
    // material also stands in the line-up, yet the text about its own material wins.
    struct Case {
        std::string params, msg;
    } cases[] = {
        {levelUp(companion, {foreign}), CardWorld::kNoSuchCard},
        {levelUp(companion, {goldHero}), CardWorld::kInLineup},
        {levelUp(companion, {companion}), CardGrowth::kOwnMaterial},
        {levelUp(companion, {armour}), CardWorld::kNoSuchCard},
        {levelUp(companion, eleven), CardGrowth::kTooManyMaterials},
        {levelUp(companion, {spare[0], spare[0]}), "材料卡牌重复"},
        {levelUp(companion, {}), CardGrowth::kNoMaterial},
        {"type=1&bid=" + std::to_string(companion) + "&stuff=x,", "材料卡牌错误"},
        {levelUp(foreign, {spare[0]}), CardWorld::kNoSuchCard},
        {"type=2&bid=" + std::to_string(companion) + "&stuff=" + stuff({spare[0]}), CardWorld::kNoSuchCard},
    };
    // The cases can share their cards because a refusal eats nothing; the bids in `eleven` are
    // still there afterwards.
    for (const Case& c : cases) expectRefused("card/card_update_do", c.params, c.msg);

    // Ten is the most: with enough silver it passes.
    player.money1 = 5 * 100 - 1;  // five bronze materials cost 500
    // The iterator pair in braces builds a vector of the first five bids. They cost 500 and the
    // player has 499, so the refusal is tested one silver below the limit.
    expectRefused("card/card_update_do", levelUp(companion, {eleven.begin(), eleven.begin() + 5}), CardGrowth::kSilverShort);
    player.money1 = 100000;
    EXPECT_EQ(post("card/card_update_do", levelUp(companion, {eleven.begin(), eleven.begin() + 10}))["ok"], 1);
}

TEST_F(GrowthPaths, QualityRisesForSilverOrCrystalsAndStopsAtTheTop)
{
    const std::string params = "type=1&bid=" + std::to_string(goldHero);
    // Declared as a value on purpose: the whole answer is a temporary, and a reference to its
    // card_info would dangle after this line.
    auto card = post("card/card_update_info", params)["card_info"];
    const int silverPrice = card["upsort_money_1"], crystalPrice = card["upsort_money_2"];
    const int atkMax = card["atk_max"];
    // Exactly the price, so the purchase must pass with nothing to spare and leave 0.
    player.money1 = silverPrice;
    player.money2 = 0;

    auto raised = post("card/card_upsort_do", "moneyType=1&" + params);
    ASSERT_EQ(raised["ok"], 1) << raised.dump();
    EXPECT_EQ(raised["card_info"]["card_score"], card["card_score"].get<int>() + 1);
    EXPECT_GT(raised["card_info"]["atk_max"].get<int>(), atkMax);
    // Each step costs more than the one before, so a client must take the next price from this
    // answer and not reuse the old one.
    EXPECT_GT(raised["card_info"]["upsort_money_1"].get<int>(), silverPrice);
    EXPECT_EQ(raised["userdata"]["v_money1"], 0);
    // The gold hero stands in the line-up, so userdata has to carry the line-up's new total,
    // calculated after the raise.
    EXPECT_EQ(raised["userdata"]["atk_max"], game.world.lineupPower(player).atkMax);

    // Crystals short: the recharge offer; silver short: a plain refusal.
    expectRefused("card/card_upsort_do", "moneyType=2&" + params, CardGrowth::kCrystalsShort, GameServer::kNeedRecharge);
    // The silver went to 0 with the purchase above, which is why this one is short without any
    // further setup.
    expectRefused("card/card_upsort_do", "moneyType=1&" + params, CardGrowth::kSilverShort);
    expectRefused("card/card_upsort_do", "moneyType=3&" + params, "支付方式错误");
    player.money2 = 1000000;
    // The old crystal price dates from before the silver raise. Quality is shared by both ways to
    // pay, so both prices climb together.
    EXPECT_GT(post("card/card_upsort_do", "moneyType=2&" + params)["card_info"]["upsort_money_2"].get<int>(), crystalPrice);
    // Adds one quality step per pass. A failed ASSERT leaves the test, so a refusal cannot turn
    // this into an endless loop.
    while (player.card(goldHero)->cardScore < CardGrowth::kMaxCardScore)
        ASSERT_EQ(post("card/card_upsort_do", "moneyType=2&" + params)["ok"], 1);
    EXPECT_EQ(post("card/card_update_info", params)["upsort_enable"], 0);
    expectRefused("card/card_upsort_do", "moneyType=2&" + params, CardGrowth::kTopQuality);
}

TEST_F(GrowthPaths, ThreeSpareStonesOfALevelBecomeOneOfTheNext)
{
    // The first three icos are the three levels of one stone family, lowest first. The starting
    // stone is of the first kind, so three more make four.
    const auto& icos = game.catalogue.stoneIcos();
    const int first = icos[0], second = icos[1], top = icos[2];
    for (int i = 0; i < 3; ++i) game.world.giveCard(player, kStone, first);  // four in all
    // One is worn: it is never combined.
    int worn = 0;
    // Stops at the first match through the !worn condition; later stones of that kind stay spare.
    for (const OwnedCard& card : player.cards)
        if (card.cid == first && !worn) worn = card.bid;
    // Set directly in the player, without the equip path, because only the worn state matters
    // here.
    player.lineup[0].stoneBid = worn;

    auto list = post("card/combin_equip_2_list", "");
    ASSERT_EQ(list["ok"], 1) << list.dump();
    ASSERT_EQ(list["combin_list"].size(), 3u);
    const auto& family = list["combin_list"][0];
    EXPECT_EQ(family["info"], "攻击强化石");
    ASSERT_EQ(family["list"].size(), 3u);
    EXPECT_EQ(family["list"][0]["ico"], first);
    // num counts the worn stone, s does not: 4 owned, 3 spare. t is how many one combination
    // takes.
    EXPECT_EQ(family["list"][0]["num"], 4);
    EXPECT_EQ(family["list"][0]["s"], 3);
    EXPECT_EQ(family["list"][0]["t"], 3);
    EXPECT_EQ(family["list"][2]["t"], 0);  // the top level combines no further

    auto combined = post("card/combin_equip_2", "cid=" + std::to_string(first));
    ASSERT_EQ(combined["ok"], 1) << combined.dump();
    EXPECT_TRUE(combined.contains("userdata"));
    const auto& after = combined["combin_list"][0]["list"];
    // Three of the four are gone and the one left is the worn stone, so s falls to 0 while num is
    // 1.
    EXPECT_EQ(after[0]["num"], 1);
    EXPECT_EQ(after[0]["s"], 0);
    EXPECT_EQ(after[1]["num"], 1);
    EXPECT_NE(player.card(worn), nullptr);

    // One stone is still owned but it is worn, so the request counts as short.
    expectRefused("card/combin_equip_2", "cid=" + std::to_string(first), CardGrowth::kStonesShort);
    // Three stones of the top level, enough for a combination, so that the shortage cannot be the
    // reason for the refusal.
    for (int i = 0; i < 3; ++i) game.world.giveCard(player, kStone, top);
    expectRefused("card/combin_equip_2", "cid=" + std::to_string(top), CardGrowth::kTopLevel);
    expectRefused("card/combin_equip_2", "cid=" + std::to_string(second - 1000), CardWorld::kNoSuchCard);
}

TEST_F(GrowthPaths, EvolutionEatsACopyOfTheCardUpToFourStars)
{
    const std::string params = "type=1&bid=" + std::to_string(companion);
    auto info = post("card/card_evolve_info", params);
    ASSERT_EQ(info["ok"], 1) << info.dump();
    // Says whether the card's stars allow an evolution, not whether a material is at hand: it is 1
    // although the bag holds no copy yet.
    EXPECT_EQ(info["card_info"]["evolve_enable"], 1);
    EXPECT_EQ(info["card_info"]["actskill_upgrade_enable"], 1);
    // No copy of the companion yet.
    EXPECT_TRUE(post("card/evolve_choose_stuff", params)["card_list"].empty());

    std::vector<int> copies;
    for (int i = 0; i < 4; ++i) copies.push_back(game.world.giveCard(player, kHero, Catalogue::kCompanionHero).bid);
    // Has to be a hero that is not a copy. The starters come before the cards just given, so the
    // first spare one fits.
    const int other = spareHeroes().front();
    EXPECT_EQ(bids(post("card/evolve_choose_stuff", params)["card_list"]),
              (std::vector<int>{copies[3], copies[2], copies[1], copies[0]}));
    expectRefused("card/card_evolve_do", params + "&stuff_bid=" + std::to_string(other), CardGrowth::kWrongMaterial);
    // The companion also stands in the line-up, but the check for its own bid comes first and
    // decides the text.
    expectRefused("card/card_evolve_do", params + "&stuff_bid=" + std::to_string(companion), CardGrowth::kOwnMaterial);
    // A bid of 0 stands for no choice, so it gets its own text and not "no such card".
    expectRefused("card/card_evolve_do", params + "&stuff_bid=0", CardGrowth::kNoMaterial);

    const int star = player.card(companion)->star;
    auto evolved = post("card/card_evolve_do", params + "&stuff_bid=" + std::to_string(copies[0]));
    ASSERT_EQ(evolved["ok"], 1) << evolved.dump();
    EXPECT_EQ(evolved["card_info"]["star"], star + 1);
    // Calculated from the star before the evolution, so the check holds whatever star the
    // companion starts with.
    EXPECT_EQ(evolved["card_info"]["evolve_enable"], star + 1 < CardGrowth::kMaxStar ? 1 : 0);
    EXPECT_EQ(evolved["team"][1]["star"], star + 1);
    EXPECT_EQ(player.card(copies[0]), nullptr);
    // Starts at 1 because copies[0] has been eaten. Going from one star to four, for example,
    // takes copies 0, 1 and 2 in all and leaves copies[3], which the last refusal needs as a valid
    // material.
    for (int i = 1; player.card(companion)->star < CardGrowth::kMaxStar; ++i)
        ASSERT_EQ(post("card/card_evolve_do", params + "&stuff_bid=" + std::to_string(copies[i]))["ok"], 1);
    EXPECT_EQ(post("card/card_evolve_info", params)["card_info"]["evolve_enable"], 0);
    expectRefused("card/card_evolve_do", params + "&stuff_bid=" + std::to_string(copies[3]), "已达最高星级");
}

TEST_F(GrowthPaths, TheSpecialSkillEatsASpareHeroOfTheSameQuality)
{
    const std::string params = "type=1&bid=" + std::to_string(companion);
    const auto listed = bids(post("card/actskill_upgrade_choose_stuff", params)["card_list"]);
    EXPECT_EQ(listed.size(), 4u);  // the bronze starters; the gold hero stands in the line-up
    // A different quality from the bronze companion, and spare, so quality is its only fault as a
    // material.
    const int gold = game.world.giveCard(player, kHero, 5).bid;
    expectRefused("card/actskill_upgrade_do", params + "&stuff_bid=" + std::to_string(gold), CardGrowth::kWrongMaterial);
    // This hero has the wrong quality as well, yet the line-up text is expected: that check has to
    // run before the one on quality.
    expectRefused("card/actskill_upgrade_do", params + "&stuff_bid=" + std::to_string(goldHero), CardWorld::kInLineup);

    auto upgraded = post("card/actskill_upgrade_do", params + "&stuff_bid=" + std::to_string(listed[0]));
    ASSERT_EQ(upgraded["ok"], 1) << upgraded.dump();
    EXPECT_EQ(upgraded["card_info"]["actskill_level"], 2);
    // The text describes the level after the one just reached: at level 2 it announces level 3.
    EXPECT_EQ(upgraded["card_info"]["actskill_next_skill"], "必杀技3级：奥义伤害提升至130%");
    EXPECT_EQ(player.card(listed[0]), nullptr);

    // Armour evolves but has no special skill.
    const int armour = game.world.giveCard(player, kArmour, game.catalogue.bigBearArmour()).bid;
    const std::string armourParams = "type=2&bid=" + std::to_string(armour);
    EXPECT_EQ(post("card/card_evolve_info", armourParams)["card_info"]["actskill_upgrade_enable"], 0);
    // Asking for materials is not an error for armour: the list is just empty. The action itself
    // is refused.
    EXPECT_TRUE(post("card/actskill_upgrade_choose_stuff", armourParams)["card_list"].empty());
    // The material is a spare hero that was on offer for the companion and is still in the bag, so
    // the refusal is about the armour being raised.
    expectRefused("card/actskill_upgrade_do", armourParams + "&stuff_bid=" + std::to_string(listed[1]),
                  CardWorld::kNoSuchCard);
}

}  // namespace
