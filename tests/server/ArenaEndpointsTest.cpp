// The arena's paths of the stand-in game server: the ladder around the player, challenges and
// what refuses them, the cooldown and the purchases, the rank award of the settlement, the top
// list, and the twelve signs' ranking with members that answer "main/userinfo".
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "ArenaEndpoints.h"
#include "ArenaLadder.h"
#include "EventEngine.h"
#include "EventStore.h"
#include "TestSupport.h"

namespace {

// Runs the arena paths on a game inside the test process. Besides posting requests, tests reach
// into the ladder and the player directly to set up cooldowns, used challenges and balances
// without playing up to them.
struct ArenaPaths : ::testing::Test {
    test::Game game;
    // The callback drops what the engine hands it, so these tests judge by answers and ladder
    // state alone.
    EventEngine engine{game.clock, 7, [](int, nlohmann::json) {}};
    // Not owned: the engine holds the ladder, and this pointer is valid as long as the engine
    // lives.
    ArenaLadder* ladder = nullptr;
    std::string token;
    int uid = 0;

    void SetUp() override
    {
        auto owned = std::make_unique<ArenaLadder>(engine.context(), game.catalogue);
        // Taken before the move below, which leaves owned empty. The paths are then bound to this
        // same ladder, so a control set by a test shows in the next answer.
        ladder = owned.get();
        engine.add(std::move(owned));
        addArenaEndpoints(game.server, *ladder);
        token = game.signUp("小明", 3, "p1");
        // The sign-up gives just a token; the uid comes from the lobby answer. The arena has not
        // been visited at this point.
        uid = game.post("main/index", test::emptyBody(token))["userdata"]["uid"];
    }
    nlohmann::json post(const std::string& path, const std::string& params = "")
    {
        // The token is read at the time of the call, so requests after nextDay() use the new one.
        return game.post(path, params + "&token=" + token);
    }
    // tono is the rank to take and ruid the player believed to hold it, 0 for an empty rank. The
    // default of no is the entry rank of a first visit.
    nlohmann::json challenge(int tono, int ruid, int no = 150)
    {
        return post("fight/arena_fight", "no=" + std::to_string(no) + "&tono=" + std::to_string(tono) +
                                             "&ruid=" + std::to_string(ruid) + "&ver=1.5.0");
    }
    // Tells two cases apart: 0 is a listed rank that nobody holds, -1 a rank that the list does
    // not contain.
    static int uidAt(const nlohmann::json& list, int rank)
    {
        for (const auto& row : list)
            if (row["no"] == rank) return row["uid"];
        return -1;
    }
    // A reference into the world itself, so setting a balance through it affects the next request.
    Player& player() { return *game.world.find(uid); }
    // A day later the session has run out: sign in again.
    void nextDay()
    {
        // 86400 seconds are one day. This moves the clock but does not tick the engine; a test
        // that needs the settlement must call engine.tick() afterwards.
        game.clock.advance(86400);
        token = game.post("login", test::loginBody("p1", "dev-p1", game.ltokens.of("p1")))["token"];
    }
};

TEST_F(ArenaPaths, AFirstVisitJoinsAtTheEntryRankAndListsTheRanksAroundIt)
{
    const auto index = post("arena/index");
    ASSERT_EQ(index["ok"], 1) << index.dump();
    const auto& record = index["arena_data"];
    EXPECT_EQ(record["my_rank"], 150);
    EXPECT_EQ(record["lock_time"], 0);
    EXPECT_EQ(record["is_award"], 0);
    EXPECT_FALSE(record["notice"].get<std::string>().empty());
    EXPECT_EQ(record["notice2"], "今日剩余挑战 10/10 次");
    EXPECT_TRUE(index.contains("userdata"));

    const auto& list = index["rank_list"];
    ASSERT_EQ(list.size(), 10u);
    // The window has ten ranks, eight above the player, the player and one below: 150 - 8 = 142 up
    // to 151. The player is therefore at index 8.
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]["no"], 142 + static_cast<int>(i));
    EXPECT_EQ(uidAt(list, 150), uid);
    EXPECT_EQ(uidAt(list, 145), 0);  // empty ranks near the player
    EXPECT_EQ(uidAt(list, 147), 0);
    // 142 + 7 = 149, the nearest rank above the player, held by a simulated fighter with a name
    // and a sensible attack range.
    const auto& npc = list[7];  // rank 149
    EXPECT_TRUE(ArenaLadder::isNpc(npc["uid"]));
    EXPECT_FALSE(npc["nickname"].get<std::string>().empty());
    EXPECT_GT(npc["atk_max"].get<int>(), 0);
    EXPECT_GE(npc["atk_max"].get<int>(), npc["atk_min"].get<int>());

    // A second player takes the next simulated fighter's rank.
    const std::string second = game.signUp("小红", 5, "p2");
    // The first player keeps 150; the newcomer goes in behind instead of pushing anyone down.
    EXPECT_EQ(game.post("arena/index", test::emptyBody(second))["arena_data"]["my_rank"], 151);
}

TEST_F(ArenaPaths, AWonChallengeSwapsTheRanksAndTheCooldownCountsFromTheAnswer)
{
    // A challenge must name the present holder, so the uid is taken from the list just served.
    const int opponent = uidAt(post("arena/index")["rank_list"], 149);
    nlohmann::json answer;
    // The outcome of a fight is not fixed, so a loss is checked and tried again. Eight attempts
    // stay under the ten challenges of a day.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // A cooldown left by an earlier attempt would be answered with 103 instead of a fight.
        ladder->setCooldown(uid, 0);
        answer = challenge(149, opponent);
        ASSERT_EQ(answer["ok"], 1) << answer.dump();
        ASSERT_TRUE(answer.contains("fight"));
        if (answer["fight"]["c"]["V"] == 1) break;
        EXPECT_EQ(answer["fight_msg"], "挑战失败，排名不变");
        EXPECT_EQ(answer["arena_data"]["my_rank"], 150);
    }
    ASSERT_EQ(answer["fight"]["c"]["V"], 1) << "no win in eight fights";
    EXPECT_EQ(answer["fight_msg"], "挑战成功，排名升至第149名");
    EXPECT_EQ(answer["arena_data"]["my_rank"], 149);
    EXPECT_EQ(answer["arena_data"]["lock_time"], 300);
    // A lower bound, because the number of lost fights before the win varies.
    EXPECT_GE(answer["arena_data"]["fight_times"].get<int>(), 1);
    EXPECT_EQ(uidAt(answer["rank_list"], 149), uid);
    // The loser gets the winner's old rank, so neither rank is left empty.
    EXPECT_EQ(uidAt(answer["rank_list"], 150), opponent);

    game.clock.advance(65);
    // 300 - 65 = 235 seconds are left.
    EXPECT_EQ(post("arena/index")["arena_data"]["lock_time"], 235);
    game.clock.advance(300);
    // 365 seconds have passed since the fight; the remainder stops at 0 and does not go to -65.
    EXPECT_EQ(post("arena/index")["arena_data"]["lock_time"], 0);
}

TEST_F(ArenaPaths, RefusedChallengesChangeNothingAndNeverAnswerTheBagCodes)
{
    const auto list = post("arena/index")["rank_list"];
    const int above = uidAt(list, 149);
    const int below = uidAt(list, 151);

    // arrange runs right before its challenge and changes the shared ladder, so what one case sets
    // up is still there for the next.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int tono, ruid, ok;
        const char* msg;
    };
    // The order matters: the first four need a ladder without cooldown, and the last two build on
    // each other. A changed holder is answered with ok 1, yet still without a fight.
    const std::vector<Case> cases = {
        {"a worse rank", [] {}, 151, below, 0, "只能挑战排名比你高的对手"},
        {"the own rank", [] {}, 150, uid, 0, "只能挑战排名比你高的对手"},
        {"a rank out of the ladder", [] {}, 0, 0, 0, "只能挑战排名比你高的对手"},
        {"a rank whose holder changed", [] {}, 149, above + 1, 1, "对手排名已变化"},
        {"cooling down", [&] { ladder->setCooldown(uid, 65); }, 149, above, 103, "挑战冷却中，是否花费20晶石清除？"},
        {"no challenges left", [&] {
             // The 65 seconds of the case before are still running and would be answered with 103
             // before the used-up challenges show.
             ladder->setCooldown(uid, 0);
             ladder->setChallengesUsed(uid, 10);
         }, 149, above, 102,
         "今日挑战次数已用完，是否花费30晶石增加一次？"},
    };
    for (const Case& c : cases) {
        c.arrange();
        const auto answer = challenge(c.tono, c.ruid);
        EXPECT_EQ(answer["ok"], c.ok) << c.what << ": " << answer.dump();
        EXPECT_EQ(answer["msg"], c.msg) << c.what;
        EXPECT_FALSE(answer.contains("fight")) << c.what;
        // Even a refusal brings the player's record. This is an ASSERT because the next line reads
        // from it.
        ASSERT_TRUE(answer.contains("arena_data")) << c.what;
        EXPECT_EQ(answer["arena_data"]["my_rank"], 150) << c.what;
    }
    // Compared with the list from before the first case, so a rank changed by any of the six would
    // show here.
    EXPECT_EQ(post("arena/index")["rank_list"], list);
    EXPECT_EQ(post("arena/index")["arena_data"]["fight_times"], 10);  // only the control counted
}

TEST_F(ArenaPaths, AnEmptyBetterRankIsTakenWithoutAFightOrACooldown)
{
    // Joins the ladder at rank 150; the answer itself is not needed.
    post("arena/index");
    // Rank 147 has no holder near a newcomer, and ruid 0 says that the player saw it empty, so the
    // two agree.
    const auto moved = challenge(147, 0);
    ASSERT_EQ(moved["ok"], 1) << moved.dump();
    EXPECT_FALSE(moved.contains("fight"));
    EXPECT_EQ(moved["msg"], "你已占据第147名");
    EXPECT_EQ(moved["arena_data"]["my_rank"], 147);
    EXPECT_EQ(moved["arena_data"]["lock_time"], 0);
    // Moving to an empty rank uses up none of the day's challenges.
    EXPECT_EQ(moved["arena_data"]["fight_times"], 0);
    // The window moves along: with the player at 147 it runs from 139 to 148.
    EXPECT_EQ(moved["rank_list"].back()["no"], 148);
    // Index 149 of the top 150 is rank 150. There was no opponent to swap with, so nobody fills
    // it.
    EXPECT_EQ(ladder->topList(150)[149]["uid"], 0);  // the old rank stays empty
}

TEST_F(ArenaPaths, CrystalsClearTheCooldownAndBuyAChallengeOnlyWhenTheyApply)
{
    post("arena/index");
    EXPECT_EQ(post("shop/show_arena_reset_time")["msg"], "当前无需清除冷却");
    EXPECT_EQ(post("shop/buy_arena_reset_time")["ok"], 0);

    ladder->setCooldown(uid, 200);
    const auto question = post("shop/show_arena_reset_time");
    // 103 is also the code of a challenge made during the cooldown, so both lead to the same
    // question.
    EXPECT_EQ(question["ok"], 103);
    EXPECT_EQ(question["msg"], "挑战冷却中，是否花费20晶石清除？");
    EXPECT_EQ(question["arena_data"]["lock_time"], 200);

    // One crystal short of the price of 20. The purchase must fail as a whole: neither the
    // cooldown nor the balance may change.
    player().money2 = 19;
    const auto short_ = post("shop/buy_arena_reset_time");
    EXPECT_EQ(short_["ok"], 100);
    EXPECT_EQ(short_["arena_data"]["lock_time"], 200);
    EXPECT_EQ(player().money2, 19);

    player().money2 = 100;
    const auto cleared = post("shop/buy_arena_reset_time");
    ASSERT_EQ(cleared["ok"], 1) << cleared.dump();
    EXPECT_EQ(cleared["arena_data"]["lock_time"], 0);
    EXPECT_EQ(cleared["arena_data"]["buy_times"], 1);
    // 100 - 20 = 80, the balance that the next purchase starts from.
    EXPECT_EQ(cleared["userdata"]["v_money2"], 80);

    // An extra challenge is sold once the ten of the day are used; the control below brings that
    // about.
    EXPECT_EQ(post("shop/buy_arena_fight_once")["msg"], "今日挑战次数尚未用完");
    ladder->setChallengesUsed(uid, 10);
    const auto bought = post("shop/buy_arena_fight_once");
    ASSERT_EQ(bought["ok"], 1) << bought.dump();
    // 80 - 30 = 50.
    EXPECT_EQ(bought["userdata"]["v_money2"], 50);
    // The purchase raises the day's limit from 10 to 11 and leaves the used count at 10, so one
    // remains.
    EXPECT_EQ(bought["arena_data"]["notice2"], "今日剩余挑战 1/11 次");
    // Both purchases go into one counter: the cleared cooldown was the first, the extra challenge
    // the second.
    EXPECT_EQ(bought["arena_data"]["buy_times"], 2);

    // A new day gives the challenges back.
    nextDay();
    // The bought challenge does not carry over; the limit is 10 again, not 11.
    EXPECT_EQ(post("arena/index")["arena_data"]["notice2"], "今日剩余挑战 10/10 次");
}

TEST_F(ArenaPaths, TheSettlementOffersTheAwardOfTheRankHeldThenPaidOnceInCurrencies)
{
    // The arena has not been opened yet, but the answer already has a record, and the settlement
    // below finds the player at rank 150.
    const auto nothing = post("award/get_arena_award");
    EXPECT_EQ(nothing["ok"], 0);
    EXPECT_EQ(nothing["arena_data"]["is_award"], 0);

    // The daily settlement comes with the world clock.
    nextDay();
    // nextDay() only moved the clock; the tick is what lets the engine notice that the settlement
    // is due.
    engine.tick();
    const auto due = post("arena/index")["arena_data"];
    EXPECT_EQ(due["is_award"], 1);
    EXPECT_EQ(due["award_no"], 150);

    // Balances are read before collecting, so the checks below compare differences and do not
    // depend on what a new player starts with.
    const int silver = player().money1;
    const int crystals = player().money2;
    const auto paid = post("award/get_arena_award");
    ASSERT_EQ(paid["ok"], 1) << paid.dump();
    EXPECT_EQ(paid["msg"], "领取成功，获得银币5000、晶石20");
    EXPECT_FALSE(paid.contains("award_card"));
    EXPECT_EQ(paid["arena_data"]["is_award"], 0);
    EXPECT_EQ(paid["userdata"]["v_money1"], silver + 5000);
    EXPECT_EQ(paid["userdata"]["v_money2"], crystals + 20);
    // The paid award is gone; asking again must not pay twice.
    EXPECT_EQ(post("award/get_arena_award")["ok"], 0);

    // Settles at once, without another day passing, to show that a paid award does not block the
    // next one.
    ladder->settle();
    EXPECT_EQ(post("arena/index")["arena_data"]["award_no"], 150);
}

TEST_F(ArenaPaths, TheTopListAndTheSignRankingShowMembersThatOpenTheirCard)
{
    post("arena/index");
    const auto top = post("arena/top_list");
    // ASSERT, because the loop below reads twenty rows.
    ASSERT_EQ(top["rank_list"].size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(top["rank_list"][i]["no"], i + 1);
    EXPECT_TRUE(top.contains("arena_data"));

    const auto signs = post("arena/sign_rank_list");
    ASSERT_EQ(signs["ok"], 1);
    const auto& list = signs["rank_list"];
    ASSERT_EQ(list.size(), 12u);
    // Collects the sign numbers: twelve rows with twelve different values mean that no sign is
    // repeated or left out.
    std::set<int> seen;
    bool playerListed = false;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& sign = list[i];
        EXPECT_EQ(sign["no"], static_cast<int>(i) + 1);
        if (i > 0) {
            // Equal scores are allowed; a score may just not be higher than the one before it.
            EXPECT_LE(sign["score"].get<int>(), list[i - 1]["score"].get<int>());
        }
        seen.insert(sign["sign"].get<int>());
        // Signs count from 1 and the name table from 0, so sign 1 has the name at index 0.
        EXPECT_EQ(sign["name"], Catalogue::kSignNames[sign["sign"].get<int>() - 1]);
        ASSERT_LE(sign["member"].size(), 5u);
        for (size_t m = 0; m < sign["member"].size(); ++m) EXPECT_EQ(sign["member"][m]["no"], static_cast<int>(m) + 1);
        for (const auto& member : sign["member"]) playerListed |= member["uid"] == uid;
    }
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_FALSE(signs["arena_data"]["notice"].get<std::string>().empty());
    EXPECT_FALSE(playerListed);  // rank 150 is not among the best five of its sign

    // The one signed-up player is not in these lists, so this member is a fighter of the ladder
    // itself, and "main/userinfo" has to know it as well.
    const auto& member = list[0]["member"][0];
    const auto card = post("main/userinfo", "uid=" + std::to_string(member["uid"].get<int>()));
    ASSERT_EQ(card["ok"], 1) << card.dump();
    EXPECT_EQ(card["user_info"]["nickname"], member["nickname"]);
    EXPECT_GT(card["user_info"]["no"].get<int>(), 0);
    const auto own = post("main/userinfo", "uid=" + std::to_string(uid));
    EXPECT_EQ(own["user_info"]["no"], 150);
    EXPECT_EQ(post("main/userinfo", "uid=999999")["ok"], 0);
}

}  // namespace

namespace {

// The ladder stored in the event table comes back after a restart; a damaged row is refused.
TEST(ArenaLadderStore, AStoredLadderComesBackWithItsRanksAndStandings)
{
    test::Game game;
    const std::string path = ::testing::TempDir() + "arena_store_test.sqlite";
    // A file left by an aborted run would be loaded as the stored ladder and spoil the first half.
    std::remove(path.c_str());
    // The ladder is added before the store is attached, so that it is there to receive its stored
    // row. False means that opening or loading failed, with the reason in error.
    auto open = [&](EventEngine& engine, ArenaLadder*& ladder, std::string& error) {
        auto owned = std::make_unique<ArenaLadder>(engine.context(), game.catalogue);
        ladder = owned.get();
        engine.add(std::move(owned));
        auto store = EventStore::open(path, error);
        return store && engine.attachStore(std::move(store), error);
    };
    // Declared outside the blocks, since they must outlive the first engine to be compared with
    // what the second one loads.
    nlohmann::json before, signsBefore;
    {
        // The block ends the engine and its store before the file is opened again, which is what
        // makes this a restart.
        EventEngine engine{game.clock, 7, [](int, nlohmann::json) {}};
        ArenaLadder* ladder = nullptr;
        std::string error;
        ASSERT_TRUE(open(engine, ladder, error)) << error;
        ladder->visit({1001, "小明", 3, 3, 3, 1, 1, 0, 10, 20});
        // Rank 147 is empty, so the check itself moves the player and no fight is needed.
        ASSERT_EQ(ladder->check(1001, 147, 0).kind, ArenaLadder::Check::Kind::Moved);
        ladder->setCooldown(1001, 100);
        ladder->settle();
        ladder->creditWarWin(3);
        // Taken after the last change, so it holds the new rank, the cooldown and the award
        // offered for 147.
        before = ladder->record(1001);
        EXPECT_EQ(before["award_no"], 147);
        signsBefore = ladder->signRanking();
    }
    {
        EventEngine engine{game.clock, 7, [](int, nlohmann::json) {}};
        ArenaLadder* ladder = nullptr;
        std::string error;
        ASSERT_TRUE(open(engine, ladder, error)) << error;
        // The game's clock has not moved between the two engines, so even the remaining cooldown
        // must be equal.
        EXPECT_EQ(ladder->record(1001), before);
        // The window now starts at 139, and 139 + 8 = 147 is the player's rank.
        EXPECT_EQ(ladder->listAround(1001)[8]["nickname"], "小明");
        EXPECT_EQ(ladder->signRanking(), signsBefore) << "with the war's score";
    }
    {
        std::string error;
        auto store = EventStore::open(path, error);
        ASSERT_TRUE(store) << error;
        // Replaces the stored row with one that has two ranks and a player with nothing but a uid.
        ASSERT_TRUE(store->save("arena", {{"ranks", {1, 2}}, {"players", nlohmann::json::array({{{"uid", 1001}}})},
                                          {"next_settle", 0}}));
    }
    EventEngine engine{game.clock, 7, [](int, nlohmann::json) {}};
    ArenaLadder* ladder = nullptr;
    std::string error;
    // The engine must report the damaged row instead of quietly starting with a fresh ladder.
    EXPECT_FALSE(open(engine, ladder, error));
    EXPECT_NE(error.find("arena"), std::string::npos) << error;
    std::remove(path.c_str());
}

}  // namespace
