// The world boss's paths of the stand-in game server: an attack's fight record and what it
// changes (the shared blood, the player's boss points, the lobby members of its answer), the
// refusals in their order, the kill with its award, and buying the points back.
#include <gtest/gtest.h>

#include "BossEndpoints.h"
#include "EventEndpoints.h"
#include "EventEngine.h"
#include "TestSupport.h"

namespace {

// Runs the boss paths on a game inside the test process. Tests set the boss's state and blood
// through the event engine and then look at what the paths answer.
struct BossPaths : ::testing::Test {
    test::Game game;
    EventEngine events{game.clock, 7, [](int, nlohmann::json) {}};
    std::string token;

    void SetUp() override
    {
        // Both sets of paths get the same engine, so "wbb/index" reports the very boss that an
        // attack has hit.
        addEventEndpoints(game.server, events);
        addBossEndpoints(game.server, events);
        token = game.signUp("小明", 3, "p1");
    }

    nlohmann::json post(const std::string& path, const std::string& params = "")
    {
        return game.post(path, params + "&token=" + token);
    }
    // The type is also the price in boss points: 1 for the light attack, 3 for the heavy one.
    // Other values serve to test the refusal.
    nlohmann::json attack(int type) { return post("fight/wbb_fight", "type=" + std::to_string(type)); }
    // Starts a fight with the given blood and leaves the other settings alone. It returns void
    // because ASSERT needs that; a failure leaves this helper, not the calling test.
    void open(int blood)
    {
        BossEvent::Override values;
        values.state = 1;
        values.blood = blood;
        ASSERT_EQ(events.boss().set(values), "");
    }
    Player& player() { return *game.world.findByNickname("小明"); }
};

// What the client's counter counts: every bout's atk and unv, and the bonus when b.V is 1.
int countedDamage(const nlohmann::json& fight)
{
    int sum = 0;
    for (const auto& bout : fight["a"]) sum += bout["L"]["atk"].get<int>() + bout["L"]["unv"].get<int>();
    // Bouts of 40 + 5 and 30 + 0 with a bonus of 10 give 85 when b.V is 1, and 75 otherwise.
    return sum + (fight["b"]["V"] == 1 ? fight["b"]["add_atk"].get<int>() : 0);
}

TEST_F(BossPaths, AnAttackIsAFightAgainstTheBossThatTakesItsDamageFromTheSharedBlood)
{
    // Far more blood than one attack takes, so the boss survives both attacks.
    open(1'000'000);
    const auto light = attack(1);
    ASSERT_EQ(light["ok"], 1) << light.dump();
    const auto& fight = light["fight"];
    ASSERT_FALSE(fight["a"].empty());
    const int damage = fight["c"]["L"];
    EXPECT_EQ(damage, countedDamage(fight));
    EXPECT_EQ(fight["c"]["V"], 0);
    for (const auto& bout : fight["a"]) {
        EXPECT_EQ(bout["R"]["name"], events.boss().look().name);
        EXPECT_EQ(bout["V"], 0) << "no bout kills a boss that survives";
    }
    EXPECT_EQ(fight["info"]["L"], "小明");
    EXPECT_EQ(light["boss_blood"], 1'000'000) << "the blood before the fight";
    EXPECT_EQ(light["boss_blood_max"], events.boss().bloodMax());
    // The answer holds the blood twice: at the top level as the fight found it, under data as the
    // fight left it.
    EXPECT_EQ(light["data"]["boss_blood"], 1'000'000 - damage);
    EXPECT_EQ(light["data"]["boss_state"], 1);
    // This is the player's first attack, so the total equals its damage; after the heavy attack
    // below it is the sum of both.
    EXPECT_EQ(light["data"]["my_atk_total"], damage);
    ASSERT_EQ(light["data"]["my_atk_record"].size(), 1u);
    EXPECT_EQ(light["data"]["my_atk_record"][0]["title"], "你对BOSS造成了 " + std::to_string(damage) + " 点伤害");
    EXPECT_FALSE(light["data"].contains("fight_record")) << "the world line comes by push";
    EXPECT_EQ(light["userdata"]["wbb_ap_value"], BossActionPoints::kCeiling - 1);
    EXPECT_FALSE(light.contains("award_card")) << "only a kill wins a card";

    // The heavy attack costs three and strikes each bout three times as hard.
    const auto heavy = attack(3);
    ASSERT_EQ(heavy["ok"], 1);
    EXPECT_EQ(heavy["fight"]["c"]["L"], countedDamage(heavy["fight"]));
    EXPECT_EQ(heavy["fight"]["a"][0]["L"]["atk"].get<int>() % 3, 0);
    // The second fight starts from the blood that the first one left.
    EXPECT_EQ(heavy["boss_blood"], 1'000'000 - damage);
    // 1 point for the light attack and 3 for the heavy one make 4.
    EXPECT_EQ(heavy["userdata"]["wbb_ap_value"], BossActionPoints::kCeiling - 4);
    EXPECT_EQ(heavy["data"]["my_atk_total"], damage + heavy["fight"]["c"]["L"].get<int>());

    // The points come back one per period.
    game.clock.advance(BossActionPoints::kSecondsPerPoint);
    // 4 points spent and 1 back leaves 3 missing.
    EXPECT_EQ(post("wbb/index", "ver=1.5.0")["userdata"]["wbb_ap_value"], BossActionPoints::kCeiling - 3);
}

TEST_F(BossPaths, RefusalsComeInOrderAndSpendNothing)
{
    struct Case {
        int state;
        int type;
        int ok;
        const char* msg;
    };
    const Case cases[] = {
        {0, 1, 0, "世界BOSS战尚未开启"},
        {2, 1, 0, "BOSS已被击败"},
        {3, 2, 0, "本次世界BOSS战已结束"},  // the state before the type
        {1, 2, 0, "攻击方式不存在"},
        {1, 0, 0, "攻击方式不存在"},
    };
    for (const Case& c : cases) {
        // A fresh override with just the state, so nothing set for the case before is passed on.
        BossEvent::Override values;
        values.state = c.state;
        ASSERT_EQ(events.boss().set(values), "");
        const auto answer = attack(c.type);
        EXPECT_EQ(answer["ok"], c.ok) << c.state << "/" << c.type;
        EXPECT_EQ(answer["msg"], c.msg);
        EXPECT_FALSE(answer.contains("fight"));
        // The cases share one player, so a point taken by any refusal would still be missing in
        // the cases after it.
        EXPECT_EQ(answer["userdata"]["wbb_ap_value"], BossActionPoints::kCeiling);
    }
}

TEST_F(BossPaths, OutOfPointsAsksToBuyAndBuyingFillsThemForCrystals)
{
    open(1'000'000);
    // Two points, one fewer than the heavy attack costs. The time is set to now, so that no point
    // has come back when the attack arrives.
    player().wbbAp = {2, game.world.now()};
    const auto out = attack(3);
    EXPECT_EQ(out["ok"], 2);
    EXPECT_FALSE(out["msg"].get<std::string>().empty());
    // The two points stay; a refused attack does not use up what is there.
    EXPECT_EQ(out["userdata"]["wbb_ap_value"], 2);

    // One crystal short of the price.
    player().money2 = bossfight::kRefillPrice - 1;
    EXPECT_EQ(post("shop/buy_wbb_ap")["ok"], 100) << "short of crystals: the recharge prompt";
    // Five more than the price, so exactly 5 must remain after buying.
    player().money2 = bossfight::kRefillPrice + 5;
    const auto bought = post("shop/buy_wbb_ap");
    ASSERT_EQ(bought["ok"], 1);
    EXPECT_EQ(bought["userdata"]["wbb_ap_value"], BossActionPoints::kCeiling);
    EXPECT_EQ(bought["userdata"]["v_money2"], 5);
    const auto full = post("shop/buy_wbb_ap");
    EXPECT_EQ(full["ok"], 0) << "never 2: that would offer the purchase again";
    // The refused second purchase cost nothing.
    EXPECT_EQ(full["userdata"]["v_money2"], 5);
    // The attack refused at the start now goes through, so the refill counts for fights and not
    // just for display.
    EXPECT_EQ(attack(3)["ok"], 1);
}

TEST_F(BossPaths, TheKillingAttackWinsFromItsKillingBoutAndGetsTheAward)
{
    // Little enough blood for one light attack to kill the boss.
    open(100);
    // Read before the attack, because the kill award is checked as a difference.
    const int money = player().money1;
    const auto kill = attack(1);
    ASSERT_EQ(kill["ok"], 1) << kill.dump();
    const auto& fight = kill["fight"];
    EXPECT_EQ(fight["c"]["V"], 1);
    EXPECT_EQ(kill["boss_blood"], 100);
    EXPECT_EQ(kill["data"]["boss_blood"], 0);
    EXPECT_EQ(kill["data"]["boss_state"], 2);
    // Adds up the damage bout by bout. With hits of 60 and 50 the sums are 60 and 110, so the
    // first bout must have V 0 and the second V 1, since 110 reaches the 100 blood.
    int running = 0;
    for (const auto& bout : fight["a"]) {
        running += bout["L"]["atk"].get<int>() + bout["L"]["unv"].get<int>();
        EXPECT_EQ(bout["V"], running >= 100 ? 1 : 0);
    }
    EXPECT_EQ(fight["award"]["money1"], bossfight::kKillMoney);
    EXPECT_EQ(kill["userdata"]["v_money1"], money + bossfight::kKillMoney);
    ASSERT_EQ(kill["award_card"].size(), 1u) << "the killing blow wins a card";
    EXPECT_EQ(kill["award_card"][0]["cid"], bossfight::kKillCardCid);
    // The card is not just announced in the answer; it is also the newest one the player owns.
    EXPECT_EQ(player().cards.back().cid, bossfight::kKillCardCid);
    // The kill put the boss in state 2, so a further attack gets the refusal of a beaten boss.
    EXPECT_EQ(attack(1)["msg"], "BOSS已被击败");
}

}  // namespace
