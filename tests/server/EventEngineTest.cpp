// The event engine without threads: the schedule and its countdowns, the pacing of pushes,
// and the boss event on a manual clock with the pushes it hands to the hub.

#include <gtest/gtest.h>

#include <chrono>

#include "BossEvent.h"
#include "Clock.h"
#include "EventEngine.h"
#include "EventSchedule.h"
#include "PushPacer.h"

namespace {

constexpr std::int64_t kStartMs = 1'700'000'000'000;

TEST(EventSchedule, CountdownsAreCeilingsAndTheIndexSeesBoundariesTwoSecondsEarly)
{
    // Waits 10 s, runs 20 s, rests 5 s.
    const EventSchedule schedule(kStartMs, {10'000, 20'000, 5'000});
    struct Case {
        std::int64_t atMs;
        EventPhase phase;
        EventPhase indexPhase;
        int indexCountdown;
    };
    const Case cases[] = {
        {0, EventPhase::Waiting, EventPhase::Waiting, 10},
        {100, EventPhase::Waiting, EventPhase::Waiting, 10},     // 9.9 s left: ceil
        {7'999, EventPhase::Waiting, EventPhase::Waiting, 3},    // 2.001 s left
        {8'000, EventPhase::Waiting, EventPhase::Running, 22},   // the grace: open already
        {9'999, EventPhase::Waiting, EventPhase::Running, 21},
        {10'000, EventPhase::Running, EventPhase::Running, 20},
        {27'500, EventPhase::Running, EventPhase::Running, 3},
        {28'000, EventPhase::Running, EventPhase::Ended, 0},
        {30'000, EventPhase::Ended, EventPhase::Ended, 0},
        {34'999, EventPhase::Ended, EventPhase::Ended, 0},       // the rest has no grace
    };
    for (const auto& c : cases) {
        const std::int64_t now = kStartMs + c.atMs;
        EXPECT_EQ(schedule.phaseAt(now), c.phase) << c.atMs;
        EXPECT_EQ(schedule.phaseForIndex(now), c.indexPhase) << c.atMs;
        EXPECT_EQ(schedule.countdown(schedule.phaseForIndex(now), now), c.indexCountdown) << c.atMs;
    }
    // A counting phase never says 0, even past its boundary (a late question).
    EXPECT_EQ(schedule.countdown(EventPhase::Waiting, kStartMs + 10'500), 1);
    EXPECT_EQ(secondsUntil(kStartMs, kStartMs - 1), 1);
}

TEST(EventSchedule, RollsOnToTheCycleThatHoldsTheTime)
{
    EventSchedule schedule(kStartMs, {10'000, 20'000, 5'000});
    EXPECT_EQ(schedule.rollTo(kStartMs + 34'999), 0);
    EXPECT_EQ(schedule.rollTo(kStartMs + 35'000), 1);
    EXPECT_EQ(schedule.cycle().openAt, kStartMs + 45'000);
    // A long pause skips the cycles it missed at once.
    EXPECT_EQ(schedule.rollTo(kStartMs + 35'000 * 11 + 1), 10);
    EXPECT_EQ(schedule.number(), 11);
    EXPECT_EQ(schedule.cycle().start, kStartMs + 35'000 * 11);
}

TEST(PushPacer, OnePerIntervalWithWaitingLinesFoldedInOrder)
{
    using namespace std::chrono;
    PushPacer pacer(milliseconds(1000));
    const auto t0 = PushPacer::Clock::now();
    auto push = [](int blood, const char* line) {
        return nlohmann::json{{"cmd", "wbb"}, {"data", {{"boss_blood", blood}, {"fight_record", {{{"title", line}}}}}}};
    };
    ASSERT_TRUE(pacer.add(push(900, "a")));
    EXPECT_EQ(pacer.take(t0)->at("data").at("boss_blood"), 900);  // the first goes at once
    ASSERT_TRUE(pacer.add(push(800, "b")));
    ASSERT_TRUE(pacer.add(push(700, "c")));
    ASSERT_TRUE(pacer.add({{"cmd", "sw"}, {"data", {{"total_1", 3}}}}));  // another command waits apart
    EXPECT_FALSE(pacer.take(t0 + milliseconds(999)));
    const auto folded = pacer.take(t0 + milliseconds(1000));
    ASSERT_TRUE(folded);
    EXPECT_EQ(folded->at("data").at("boss_blood"), 700);  // state: the newer value
    EXPECT_EQ(folded->at("data").at("fight_record"), nlohmann::json::parse(R"([{"title":"b"},{"title":"c"}])"));
    EXPECT_EQ(*pacer.nextDue(), t0 + milliseconds(2000));
    EXPECT_EQ(pacer.take(t0 + milliseconds(2000))->at("cmd"), "sw");
    EXPECT_FALSE(pacer.nextDue());

    // A client that takes nothing: a bounded number of messages wait, then the pacer gives up.
    PushPacer stuck(milliseconds(1000));
    std::size_t accepted = 0;
    while (accepted < 100 && stuck.add({{"cmd", accepted % 2 ? "wbb" : "sw"}, {"data", nlohmann::json::object()}})) ++accepted;
    EXPECT_EQ(accepted, PushPacer::kMaxWaiting);
}

TEST(PushPacer, FoldsKeepFewLinesAndStayFarBelowTheFrameLimit)
{
    nlohmann::json waiting = {{"cmd", "wbb"}, {"data", {{"fight_record", nlohmann::json::array()}}}};
    for (int i = 0; i < 50; ++i) {
        const nlohmann::json next = {{"cmd", "wbb"}, {"data", {{"fight_record", {{{"title", std::to_string(i)}}}}}}};
        ASSERT_TRUE(PushPacer::fold(waiting, next));
    }
    const auto& kept = waiting["data"]["fight_record"];
    ASSERT_EQ(kept.size(), PushPacer::kMaxFoldedLines);
    EXPECT_EQ(kept.back()["title"], "49");
    const nlohmann::json huge = {{"cmd", "wbb"}, {"data", {{"top_record", std::string(PushPacer::kMaxFoldedBytes, 'x')}}}};
    EXPECT_FALSE(PushPacer::fold(waiting, huge));
}

// The boss on a manual clock; every push the hub hands out is recorded per player.
struct BossFixture : ::testing::Test {
    ManualClock clock{kStartMs / 1000};
    std::map<int, std::vector<nlohmann::json>> pushes;
    std::unique_ptr<EventEngine> engine;
    static constexpr int kWatcher = 1001;
    static constexpr int kOther = 1002;

    void SetUp() override { build(7); }
    void build(std::uint64_t seed)
    {
        pushes.clear();
        BossEvent::Settings settings;
        settings.lengths = {10'000, 60'000, 10'000};
        engine = std::make_unique<EventEngine>(clock, seed, [this](int uid, nlohmann::json m) { pushes[uid].push_back(m); }, settings);
        engine->watch(kWatcher, BossEvent::kTopic);
        engine->watch(kOther, "sw/index");
    }
    BossEvent& boss() { return engine->boss(); }
    void advance(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1);
            engine->tick();
        }
    }
    std::vector<std::string> worldLines(int uid)
    {
        std::vector<std::string> titles;
        for (const auto& push : pushes[uid])
            for (const auto& line : push["data"].value("fight_record", nlohmann::json::array())) titles.push_back(line["title"]);
        return titles;
    }
};

TEST_F(BossFixture, WaitsOpensWithSimulatedAttackersAndEnds)
{
    auto index = boss().indexData(kWatcher);
    EXPECT_EQ(index["boss_state"], 0);
    EXPECT_EQ(index["boss_start_countdown"], 10);
    EXPECT_EQ(index["boss_blood"], index["boss_blood_max"]);
    EXPECT_FALSE(index.contains("fight_record"));  // no lines before the open
    EXPECT_EQ(boss().attack(kWatcher, "小明", 100, false).refusal, "世界BOSS战尚未开启");

    advance(10);
    ASSERT_FALSE(pushes[kWatcher].empty());
    EXPECT_EQ(pushes[kWatcher].front()["data"], (nlohmann::json{{"boss_blood", 1'000'000}, {"boss_state", 1}}));
    advance(57);
    // Simulated attackers struck every 3 to 7 s; each push carries its line, the blood, the
    // ranking and the state, and the blood falls with every one.
    const auto lines = worldLines(kWatcher);
    EXPECT_GE(lines.size(), 8u);
    EXPECT_LE(lines.size(), 20u);
    int lastBlood = 1'000'000;
    for (std::size_t i = 1; i < pushes[kWatcher].size(); ++i) {
        const auto& data = pushes[kWatcher][i]["data"];
        EXPECT_EQ(data["boss_state"], 1);
        EXPECT_LT(data["boss_blood"].get<int>(), lastBlood);
        lastBlood = data["boss_blood"];
        EXPECT_FALSE(data.contains("my_atk_total"));  // a broadcast carries nobody's own members
        EXPECT_TRUE(data["top_record"].is_array());
    }
    EXPECT_TRUE(pushes[kOther].empty());  // watches the war, not the boss

    // The lobby's snapshot: at most ten world lines, oldest first.
    index = boss().indexData(kWatcher);
    EXPECT_EQ(index["boss_state"], 1);
    ASSERT_EQ(index["fight_record"].size(), std::min<std::size_t>(10, lines.size()));
    EXPECT_EQ(index["fight_record"].back()["title"], lines.back());
    advance(1);
    EXPECT_EQ(boss().indexData(kWatcher)["boss_state"], 3);  // two seconds before the end: over
    advance(2);
    EXPECT_EQ(pushes[kWatcher].back()["data"], (nlohmann::json{{"boss_state", 3}}));
    EXPECT_EQ(boss().attack(kWatcher, "小明", 100, false).refusal, "本次世界BOSS战已结束");
    EXPECT_EQ(boss().lastResult()["killed"], false);

    // After the rest a fresh boss waits for the next open.
    advance(10);
    index = boss().indexData(kWatcher);
    EXPECT_EQ(index["boss_state"], 0);
    EXPECT_EQ(index["boss_blood"], 1'000'000);
}

TEST_F(BossFixture, TheSameSeedGivesTheSameEventAndAnotherSeedAnother)
{
    advance(40);
    const auto first = worldLines(kWatcher);
    ASSERT_FALSE(first.empty());
    // One late tick instead of one a second: the event is the same.
    clock.set(kStartMs / 1000);
    build(7);
    clock.advance(40);
    engine->tick();
    EXPECT_EQ(worldLines(kWatcher), first);
    clock.set(kStartMs / 1000);
    build(8);
    advance(40);
    EXPECT_NE(worldLines(kWatcher), first);
}

TEST_F(BossFixture, AnAttackAnswersItsOwnMembersAndPushesTheWorldLineToWatchers)
{
    advance(10);
    pushes.clear();
    auto attack = boss().attack(kOther, "小红", 12'345, true);
    ASSERT_TRUE(attack.refusal.empty());
    EXPECT_EQ(attack.bloodBefore, 1'000'000);
    EXPECT_EQ(attack.bloodAfter, 1'000'000 - 12'345);
    EXPECT_EQ(attack.data["my_atk_total"], 12'345);
    EXPECT_EQ(attack.data["my_atk_record"][0]["title"], "你对BOSS造成了 12345 点伤害");
    EXPECT_EQ(attack.data["top_record"][0]["title"], "第1名 小红 12345");
    EXPECT_FALSE(attack.data.contains("fight_record"));  // the world line comes by push
    ASSERT_EQ(pushes[kWatcher].size(), 1u);
    EXPECT_EQ(pushes[kWatcher][0]["data"]["fight_record"][0]["title"], "小红 对BOSS造成了 12345 点伤害");
    EXPECT_EQ(pushes[kWatcher][0]["data"]["fight_record"][0]["scale"], 1.5);
    EXPECT_TRUE(pushes[kOther].empty());  // the attacker watches the war: no boss pushes

    // The kill: state 2 at once, no more simulated attacks, refused afterwards.
    attack = boss().attack(kOther, "小红", 5'000'000, false);
    EXPECT_TRUE(attack.killed);
    EXPECT_EQ(attack.bloodAfter, 0);
    EXPECT_EQ(attack.data["boss_state"], 2);
    EXPECT_EQ(pushes[kWatcher].back()["data"]["boss_state"], 2);
    const auto pushed = pushes[kWatcher].size();
    advance(30);
    EXPECT_EQ(pushes[kWatcher].size(), pushed);
    EXPECT_EQ(boss().attack(kWatcher, "小明", 1, false).refusal, "BOSS已被击败");
    EXPECT_EQ(boss().indexData(kOther)["my_atk_record"].size(), 2u);

    // The snapshot after a socket login: state members only, the player's own total included.
    const auto snapshot = boss().snapshotFor(kOther);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ((*snapshot)["data"]["my_atk_total"], 5'012'345);
    EXPECT_FALSE((*snapshot)["data"].contains("fight_record"));
}

TEST_F(BossFixture, TestControlsCompressTheSchedule)
{
    EXPECT_EQ(boss().set({0, 3, {}, 500, {}, {}}), "");
    EXPECT_EQ(boss().indexData(kWatcher)["boss_start_countdown"], 3);
    EXPECT_EQ(boss().indexData(kWatcher)["boss_blood_max"], 500);
    advance(3);
    EXPECT_EQ(boss().state(), 1);
    EXPECT_EQ(boss().set({1, 4, 100, {}, {}, {}}), "");
    EXPECT_EQ(boss().indexData(kWatcher)["boss_blood"], 100);
    advance(4);
    EXPECT_EQ(boss().state(), 3);
    EXPECT_EQ(boss().set({2, {}, {}, {}, {}, {}}), "");  // a fresh boss, open and killed
    EXPECT_EQ(boss().state(), 2);
    EXPECT_NE(boss().set({4, {}, {}, {}, {}, {}}), "");
    EXPECT_EQ(boss().set({{}, {}, {}, {}, EventSchedule::Lengths{1000, 2000, 1000}, {}}), "");
    EXPECT_EQ(boss().state(), 0);
    advance(1);
    EXPECT_EQ(boss().state(), 1);
    boss().npcAttacks(3);
    advance(2);
    EXPECT_EQ(boss().state(), 3);

    // Simulated attackers held back: only the control strikes.
    BossEvent::Override quiet;
    quiet.state = 1;
    quiet.countdown = 60;
    quiet.npcAttackers = false;
    EXPECT_EQ(boss().set(quiet), "");
    pushes.clear();
    advance(30);
    EXPECT_TRUE(worldLines(kWatcher).empty());
    boss().npcAttacks(2);
    advance(2);
    EXPECT_EQ(worldLines(kWatcher).size(), 2u);
}

}  // namespace
