// The two team wars on a manual clock: phases and countdowns as the client's phase clock asks
// for them, enrolment by sign or by roster, attacks with their refusals and cooldown, the
// pushes (to each war's own watchers, the cooldown never in a broadcast), the simulated
// fights, the end, the stored form; and the war paths of the game server with the purchase
// of the cooldown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ArenaLadder.h"
#include "Catalogue.h"
#include "Clock.h"
#include "EventEngine.h"
#include "EventStore.h"
#include "TestSupport.h"
#include "WarEndpoints.h"
#include "WarEvent.h"

namespace {

// A whole number of seconds in milliseconds, so dividing by 1000 for the clock loses nothing. The
// phase lengths below are in milliseconds too, while the clock moves in seconds.
constexpr std::int64_t kStartMs = 1'700'000'000'000;
constexpr int kPlayer = 1001;
constexpr int kOtherWarWatcher = 1002;

// Holds one war inside an event engine and collects the pushes by player id. The engine owns the
// war and "war" is only a plain pointer to it, valid as long as that engine lives. The clock and
// the pushes are declared first because the engine uses both. A test must build its war before it
// calls the other helpers.
struct WarFixture : ::testing::Test {
    ManualClock clock{kStartMs / 1000};
    std::map<int, std::vector<nlohmann::json>> pushes;
    std::unique_ptr<EventEngine> engine;
    WarEvent* war = nullptr;

    void build(WarEvent::Kind kind)
    {
        engine = std::make_unique<EventEngine>(clock, 7, [this](int uid, nlohmann::json m) { pushes[uid].push_back(m); });
        WarEvent::Settings settings;
        settings.kind = kind;
        // Waiting 6 s, running 40 s and resting 60 s: one full round takes 106 s.
        settings.lengths = {6'000, 40'000, 60'000};
        auto event = std::make_unique<WarEvent>(engine->context(), settings);
        // The pointer is taken before the ownership moves into the engine.
        war = event.get();
        engine->add(std::move(event));
        engine->watch(kPlayer, war->topic());
        // The second watcher follows the other war's topic, so a push sent to the wrong war would
        // show up under its id.
        engine->watch(kOtherWarWatcher, kind == WarEvent::Kind::Constellation ? "sywar/index" : "sw/index");
    }
    // Goes second by second with a tick after each, so that phase changes and simulated fights
    // come when they are due; one large jump would give the engine a single tick. Zero seconds
    // does nothing.
    void advance(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1);
            engine->tick();
        }
    }
    WarEvent::Look look(int sign = 9) { return {kPlayer, "小明", sign, 3, 9, 20}; }
    // Attacks with a result fixed by the test. The war picks the opponent and asks the callback
    // how the fight went; the server's paths run a real fight at this point. The callback also
    // checks that simulated fighters carry negative ids, which keeps them apart from players.
    WarEvent::Attack attack(bool win, int sign = 9)
    {
        return war->attack(look(sign), [win](const WarEvent::Opponent& opponent) {
            EXPECT_LT(opponent.id, 0) << "a simulated fighter of the other side";
            return win;
        });
    }
};

TEST_F(WarFixture, PhasesCountDownAsTheClientAsksWithTheBoundariesSeenTwoSecondsEarly)
{
    build(WarEvent::Kind::Sanctuary);
    struct Case {
        int atSeconds;
        int state;
        int countdown;
    };
    // Waits 6 s, runs 40 s: the client's clock asks again when its countdown drops below 1,
    // which may be up to two seconds early; the answer is then already the next phase.
    const Case cases[] = {{0, 0, 6}, {3, 0, 3}, {4, 1, 42}, {6, 1, 40}, {43, 1, 3}, {44, 2, 0}, {50, 2, 0}};
    int at = 0;
    for (const Case& c : cases) {
        // The case times count from the start, so only the difference is advanced. At 4 s the wait
        // has 2 s left and the answer is already the running phase, with 2 + 40 = 42. At 44 s the
        // run has 2 s left and the war already counts as ended.
        advance(c.atSeconds - at);
        at = c.atSeconds;
        const auto data = war->indexData(look());
        EXPECT_EQ(data["war_state"], c.state) << c.atSeconds;
        EXPECT_EQ(data["war_countdown"], c.countdown) << c.atSeconds;
        EXPECT_FALSE(data["award_info"].get<std::string>().empty());
        // The result text is filled only in state 2 and empty in the other two.
        EXPECT_EQ(data["war_result"].get<std::string>().empty(), c.state != 2) << c.atSeconds;
    }
    // After the rest a new war waits again, with its records started over.
    advance(57);
    // This is second 50 + 57 = 107, one second past the full round of 106.
    const auto next = war->indexData(look());
    EXPECT_EQ(next["war_state"], 0);
    EXPECT_EQ(next["total_1"], 0);
    EXPECT_TRUE(next["fight_record"].empty());
}

TEST_F(WarFixture, ConstellationPlayerFightsForItsSignWithACooldownAndPushesToThisWarOnly)
{
    build(WarEvent::Kind::Constellation);
    auto index = war->indexData(look(9));
    // Signs count from 1 and the table of names from 0, so sign 9 is entry 8.
    EXPECT_EQ(index["my_data"]["class_name"], Catalogue::kSignNames[8]);
    ASSERT_EQ(index["sign_list_1"].size(), 3u);
    ASSERT_EQ(index["sign_list_2"].size(), 3u);
    EXPECT_EQ(index["sign_list_1"][2]["id"], 9);
    // At second 0 the war still waits, so the attack is refused with a text.
    EXPECT_EQ(attack(true).msg, "星座战争尚未开始");

    // An override changes only the fields that are filled in. The phases keep their times here,
    // which is why the test still has to wait 6 s for the start. An empty string from set means
    // success; otherwise it is the error text.
    WarEvent::Override shortCooldown;
    shortCooldown.cooldownSeconds = 10;
    ASSERT_EQ(war->set(shortCooldown), "");
    advance(6);
    // Drops the pushes from before the first attack, so that the lines counted below come from the
    // fights alone.
    pushes.clear();
    for (bool win : {true, true}) {
        const auto done = attack(win);
        ASSERT_EQ(done.status, 1) << done.msg;
        EXPECT_EQ(done.data["cold_time"], 10);
        EXPECT_FALSE(done.data.contains("fight_record")) << "the line comes by push";
        // A refused attack must leave no trace: five attempts are made up to the third win, yet
        // three wins and three lines are expected.
        const auto again = attack(true);
        EXPECT_EQ(again.status, 2) << "still cooling down";
        // Exactly the length of the cooldown, so the next attack is allowed again at that very
        // second.
        advance(10);
    }
    auto third = attack(true);
    ASSERT_EQ(third.status, 1);
    EXPECT_EQ(third.data["my_data"]["win_total"], 3);
    EXPECT_EQ(third.data["my_data"]["win_again"], 3);
    const std::string own = third.data["sign_list_1"][2]["name"];
    EXPECT_EQ(own, Catalogue::kSignNames[8]);
    // At least 3 and not exactly 3, because simulated fighters of the same sign may have won
    // meanwhile.
    EXPECT_GE(third.data["sign_list_1"][2]["score"].get<int>(), 3) << "the sign scores its members' wins";

    // Every fight went to this war's watchers, none to the other war's, none with a cooldown.
    EXPECT_TRUE(pushes[kOtherWarWatcher].empty());
    // Simulated fights push lines to the same watchers, so the player's own are picked out by
    // title. A push without lines counts as an empty list.
    std::vector<nlohmann::json> mine;
    for (const auto& push : pushes[kPlayer])
        for (const auto& line : push["data"].value("fight_record", nlohmann::json::array()))
            if (line["title"] == "小明") mine.push_back(line);
    ASSERT_EQ(mine.size(), 3u);
    EXPECT_EQ(mine[0]["color"], WarEvent::kSideColour1);
    EXPECT_EQ(mine[0]["color2"], WarEvent::kSideColour2);
    EXPECT_DOUBLE_EQ(mine[1]["scale"].get<double>(), 1.0);
    // The line grows with the streak: the second win in a row still has scale 1.0, the third 1.3.
    EXPECT_DOUBLE_EQ(mine[2]["scale"].get<double>(), 1.3) << "a streak of three";
    for (const auto& push : pushes[kPlayer]) {
        EXPECT_EQ(push["cmd"], "sw");
        // A push goes to each watcher of the war, while a cooldown belongs to one player; it comes
        // only in that player's own answers.
        EXPECT_FALSE(push["data"].contains("cold_time"));
    }
    // Ranking lines of the constellation war: ten a side at most, the best first.
    const auto data = war->indexData(look(9));
    EXPECT_LE(data["top_list_1"].size(), WarEvent::kRankingRows);
    // Such a line holds the rank, the name and the number of wins.
    EXPECT_EQ(data["top_list_1"][0]["title"], "1. 小明 3胜");

    // A loss ends the streak.
    advance(10);
    // Second 36 lies within the run, which lasts until 46, and the last cooldown has just passed.
    ASSERT_EQ(attack(false).status, 1);
    EXPECT_EQ(war->indexData(look(9))["my_data"]["win_again"], 0);
}

TEST_F(WarFixture, ASignOnNoSideIsNotEnrolledAndCannotAttack)
{
    build(WarEvent::Kind::Constellation);
    // The war is running by now, so the refusal below comes from the missing side and not from the
    // phase.
    advance(6);
    const auto index = war->indexData(look(4));
    // An empty side name means that the player is not enrolled.
    EXPECT_EQ(index["my_data"]["class_name"], "");
    const auto refused = attack(true, 4);
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.msg.empty());
}

TEST_F(WarFixture, SanctuaryRostersArePlayersAndTheWarEndsWithItsResult)
{
    build(WarEvent::Kind::Sanctuary);
    // In this war the first look enrols the player, whatever its sign.
    const auto index = war->indexData(look());
    EXPECT_EQ(index["my_data"]["class_name"], "第一阵营") << "the first visitor joins the smaller side";
    EXPECT_FALSE(index.contains("sign_list_1"));
    ASSERT_FALSE(index["top_list_1"].empty());
    EXPECT_LE(index["top_list_1"].size(), WarEvent::kRosterShown);
    for (const char* key : {"nickname", "face", "sort", "score"}) EXPECT_TRUE(index["top_list_1"][0].contains(key)) << key;
    // The first visitor has made side 1 the larger one, so the next one goes to side 2.
    const auto second = war->indexData({1003, "小红", 2, 1, 2, 5});
    EXPECT_EQ(second["my_data"]["class_name"], "第二阵营");

    advance(6);
    war->npcFights(10);
    auto data = war->indexData(look());
    // Only the latest lines are kept, while the totals go on counting all ten fights.
    EXPECT_EQ(data["fight_record"].size(), WarEvent::kLinesKept);
    EXPECT_EQ(data["total_1"].get<int>() + data["total_2"].get<int>(), 10);

    // Simulated fights on their own every few seconds while the war runs.
    advance(20);
    data = war->indexData(look());
    // Takes away the ten fights asked for above. Four to seven in 20 s means one about every three
    // to five seconds.
    const int fights = data["total_1"].get<int>() + data["total_2"].get<int>() - 10;
    EXPECT_GE(fights, 4);
    EXPECT_LE(fights, 7);

    pushes.clear();
    // Reaches second 46, the end of the run after 6 + 40 s. The last push then carries the result,
    // so a watcher learns of the end without asking.
    advance(20);
    ASSERT_FALSE(pushes[kPlayer].empty());
    const auto& last = pushes[kPlayer].back()["data"];
    ASSERT_TRUE(last.contains("war_result"));
    const auto ended = war->indexData(look());
    EXPECT_EQ(last["war_result"], ended["war_result"]);
    EXPECT_EQ(last["total_1"], ended["total_1"]);
    EXPECT_EQ(attack(true).msg, "圣域争霸已结束");
}

TEST_F(WarFixture, TestControlsSetThePhaseTheCooldownAndTheSides)
{
    build(WarEvent::Kind::Constellation);
    WarEvent::Override values;
    values.state = 1;
    // The phase gets its own countdown of 30 s in place of the configured 40.
    values.countdown = 30;
    values.cooldownSeconds = 60;
    ASSERT_EQ(war->set(values), "");
    auto index = war->indexData(look());
    EXPECT_EQ(index["war_state"], 1);
    EXPECT_EQ(index["war_countdown"], 30);
    // Works at once: the forced phase needs neither the clock nor a tick.
    ASSERT_EQ(attack(true).status, 1);
    EXPECT_EQ(war->indexData(look())["cold_time"], 60);
    // Ends the cooldown of this one player; the war's setting of 60 s stays as it is.
    war->setCooldown(kPlayer, 0);
    EXPECT_EQ(war->indexData(look())["cold_time"], 0);

    WarEvent::Override sides;
    // Replaces side 1 as a whole. Sign 9 is then on no side, and the player, enrolled a moment
    // ago, is so no longer: enrolment follows the present sides.
    sides.side1 = std::vector<int>{3, 4};
    ASSERT_EQ(war->set(sides), "");
    EXPECT_EQ(war->indexData(look())["my_data"]["class_name"], "");
    WarEvent::Override bad;
    // Signs run from 1 to 12, so 13 is rejected with an error text.
    bad.side2 = std::vector<int>{13};
    EXPECT_FALSE(war->set(bad).empty());
    // Cleared first, so that the next refusal can come only from the state, whose values are 0, 1
    // and 2.
    bad = {};
    bad.state = 3;
    EXPECT_FALSE(war->set(bad).empty());

    WarEvent::Override end;
    end.state = 2;
    ASSERT_EQ(war->set(end), "");
    EXPECT_EQ(war->indexData(look())["war_state"], 2);
}

TEST_F(WarFixture, TheStoredFormBringsTheWarBack)
{
    // The process id keeps test processes running side by side out of each other's file; a
    // leftover of the same name is removed before use.
    const std::string path = ::testing::TempDir() + "war-store-" + std::to_string(::getpid()) + ".db";
    std::remove(path.c_str());
    // Builds an engine with one war and connects it to the store file. The results go out through
    // the reference parameters because ASSERT needs a function that returns void. A failed ASSERT
    // leaves only this helper, not the test.
    auto withStore = [&](std::unique_ptr<EventEngine>& events, WarEvent*& event) {
        events = std::make_unique<EventEngine>(clock, 7, [](int, nlohmann::json) {});
        WarEvent::Settings settings;
        settings.lengths = {6'000, 40'000, 60'000};
        auto owned = std::make_unique<WarEvent>(events->context(), settings);
        event = owned.get();
        // The war has to be in the engine before the store is attached, since attaching brings the
        // saved state back into it.
        events->add(std::move(owned));
        std::string error;
        auto store = EventStore::open(path, error);
        ASSERT_TRUE(store) << error;
        ASSERT_TRUE(events->attachStore(std::move(store), error)) << error;
    };
    std::unique_ptr<EventEngine> first;
    withStore(first, war);
    // No tick follows here: the attack itself has to see from the clock that the war has begun.
    clock.advance(6);
    ASSERT_EQ(attack(true).status, 1);
    war->npcFights(3);
    const auto before = war->indexData(look());
    // The snapshot a watcher gets after its login carries the same standings, and no lines.
    const auto snapshot = war->snapshotFor(kPlayer);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ((*snapshot)["data"]["total_1"], before["total_1"]);
    EXPECT_EQ((*snapshot)["data"]["cold_time"], before["cold_time"]);
    EXPECT_FALSE((*snapshot)["data"].contains("fight_record"));

    // The first engine is still alive at this point, so what the second one reads must have been
    // written during the war and not when the first closes.
    std::unique_ptr<EventEngine> second;
    WarEvent* restored = nullptr;
    withStore(second, restored);
    // Compares the whole answer, with countdown, cooldown and lines. This works because the clock
    // has not moved since.
    EXPECT_EQ(restored->indexData(look()), before);
    std::string error;
    // An empty object is not a stored war: restore returns false and says why.
    EXPECT_FALSE(restored->restore(nlohmann::json::object(), error));
    EXPECT_FALSE(error.empty());
    std::remove(path.c_str());
}

// The war paths of the game server.
struct WarPaths : ::testing::Test {
    test::Game game;
    // Shares the game's clock, so the game is declared above it. Its pushes are dropped, because
    // these tests read only the answers.
    EventEngine events{game.clock, 7, [](int, nlohmann::json) {}};
    WarEvent* sanctuary = nullptr;
    std::string token;

    // The war's paths are added to the server before the player signs up, and the war is then put
    // straight into its running phase, so the tests can attack without moving the clock.
    void SetUp() override
    {
        WarEvent::Settings settings;
        settings.kind = WarEvent::Kind::Sanctuary;
        auto war = std::make_unique<WarEvent>(events.context(), settings);
        sanctuary = war.get();
        events.add(std::move(war));
        addWarEndpoints(game.server, events, Wars{nullptr, sanctuary});
        token = game.signUp("小明", 3, "p1");
        WarEvent::Override running;
        running.state = 1;
        ASSERT_EQ(sanctuary->set(running), "");
    }
    nlohmann::json post(const std::string& path) { return game.post(path, "&token=" + token); }
    // Looked up by the nickname used at the sign-up in SetUp, without a check for null.
    Player& player() { return *game.world.findByNickname("小明"); }
};

TEST_F(WarPaths, AnAttackIsAFightAndItsCooldownIsBoughtAwayForCrystals)
{
    const auto index = post("sywar/index");
    ASSERT_EQ(index["ok"], 1) << index.dump();
    EXPECT_EQ(index["data"]["war_state"], 1);
    // Asking for the war's screen also makes the player a watcher of its pushes.
    EXPECT_EQ(events.hub().watching(player().uid), "sywar/index");
    EXPECT_EQ(post("shop/buy_sywar_ct")["ok"], 0) << "no cooldown to buy";

    const auto fought = post("fight/sywar_fight");
    ASSERT_EQ(fought["ok"], 1) << fought.dump();
    ASSERT_FALSE(fought["fight"]["a"].empty());
    EXPECT_EQ(fought["fight"]["info"]["L"], "小明");
    EXPECT_EQ(fought["data"]["cold_time"], 30);
    // The recorded win comes from the same fight that the client is shown, so the two must agree.
    EXPECT_EQ(fought["data"]["my_data"]["win_total"], fought["fight"]["c"]["V"] == 1 ? 1 : 0);
    const auto cooling = post("fight/sywar_fight");
    // The codes differ by reason: 2 while cooling down, 100 when the crystals do not suffice.
    EXPECT_EQ(cooling["ok"], 2);
    EXPECT_FALSE(cooling["msg"].get<std::string>().empty());

    // The price is 20 crystals, as 100 - 20 = 80 shows below, so 5 are too few.
    player().money2 = 5;
    EXPECT_EQ(post("shop/buy_sywar_ct")["ok"], 100);
    player().money2 = 100;
    const auto bought = post("shop/buy_sywar_ct");
    ASSERT_EQ(bought["ok"], 1) << bought.dump();
    EXPECT_EQ(bought["data"]["cold_time"], 0);
    EXPECT_EQ(bought["data"]["war_state"], 1) << "the purchase answer keeps the phase";
    EXPECT_TRUE(bought["data"].contains("war_countdown"));
    EXPECT_TRUE(bought["data"].contains("award_info"));
    EXPECT_EQ(bought["userdata"]["v_money2"], 80);
    // The clock has not moved, so only the purchase can have opened this attack.
    EXPECT_EQ(post("fight/sywar_fight")["ok"], 1);
}

TEST_F(WarPaths, AWonAttackScoresForThePlayersSignInTheTwelveSignsRanking)
{
    ArenaLadder signs(events.context(), game.world.catalogue());
    // Adds the war paths once more, now with the ranking; the attacks below must reach these
    // handlers for a score to move.
    addWarEndpoints(game.server, events, Wars{nullptr, sanctuary, &signs});
    // Gives -1 for a sign that is not in the ranking.
    const auto scoreOf = [&](int sign) {
        for (const auto& row : signs.signRanking())
            if (row["sign"] == sign) return row["score"].get<int>();
        return -1;
    };
    const int sign = player().sign;
    // Seasoned heroes win some of their attacks, and lose some.
    for (OwnedCard& card : player().cards) card.level = 30;
    int wins = 0;
    for (int attack = 0; attack < 8; ++attack) {
        // Eight attacks follow without moving the clock, so the cooldown is cleared before each.
        sanctuary->clearCooldown(player().uid);
        const int before = scoreOf(sign);
        const auto fought = post("fight/sywar_fight");
        ASSERT_EQ(fought["ok"], 1) << fought.dump();
        const bool won = fought["fight"]["c"]["V"] == 1;
        wins += won;
        // Checked attack by attack: a win adds the fixed score and a loss adds nothing.
        EXPECT_EQ(scoreOf(sign) - before, won ? ArenaLadder::kWarWinScore : 0);
    }
    // Without a single win the loop would have compared only zeros.
    EXPECT_GT(wins, 0);
}

TEST_F(WarPaths, TheUserRecordNamesTheWarOfTheHomeEntry)
{
    const auto before = post("main/sync");
    EXPECT_EQ(before["userdata"]["sw_type"], 1);
    // Type 2 is the sanctuary war, and the text of the home entry changes with it.
    game.world.setWarType(2);
    const auto after = post("main/sync");
    EXPECT_EQ(after["userdata"]["sw_type"], 2);
    EXPECT_EQ(after["userdata"]["sw_info"], "圣域争霸 每日21:00开启");
}

}  // namespace

// The war screen shows side 1's ranking ("top_list_1") under its left caption and side 2's under
// the right one: the generated captions name each side by the colour its lines carry.
TEST(WarContent, TheSideCaptionsNameTheColoursOfTheSidesLines)
{
    std::ifstream in(std::filesystem::path(GX_CONTENT_RANGES_FILE).parent_path() / "manifest.json");
    // With exceptions switched off, a missing or broken file gives a discarded value, which the
    // next check catches.
    const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(manifest.is_object());
    // A path that is not in the manifest gives null, and reading a field of null throws, which
    // fails the test.
    auto entry = [&](const std::string& path) {
        for (const auto& item : manifest["entries"])
            if (item.value("path", "") == path) return item;
        return nlohmann::json();
    };
    // Brings the war's colour into the manifest's form: "12A0FF" becomes "#12a0ff". The unsigned
    // char matters because tolower is not defined for negative values.
    auto hex = [](std::string colour) {
        std::transform(colour.begin(), colour.end(), colour.begin(), [](unsigned char c) { return std::tolower(c); });
        return "#" + colour;
    };
    const nlohmann::json left = entry("starWar/t_left.png"), right = entry("starWar/t_right.png");
    EXPECT_EQ(std::string(WarEvent::kSideColour1), "12A0FF") << "blue";
    EXPECT_EQ(std::string(WarEvent::kSideColour2), "FF4040") << "red";
    EXPECT_EQ(left.value("label", ""), "蓝方");
    EXPECT_EQ(left.value("tint", ""), hex(WarEvent::kSideColour1));
    EXPECT_EQ(right.value("label", ""), "红方");
    EXPECT_EQ(right.value("tint", ""), hex(WarEvent::kSideColour2));
}
