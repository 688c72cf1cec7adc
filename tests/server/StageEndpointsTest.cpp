// The stage screens' paths of the stand-in game server: the three lists, the story fight with
// its dialogues and its cost, the order of the story stages, the event tries, and the two
// shop paths that a fight uses (buying action points, spending a skip).
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// Each test starts with a fresh in-process game and one newly signed-up player. The game must stay
// declared above the token, because the token's initializer signs up through it.
struct StagePaths : ::testing::Test {
    test::Game game;
    std::string token = game.signUp("小明", 3, "p1");

    // The token goes last, after the screen's own parameters. Without parameters the body is just
    // "&token=...", the form that emptyBody also writes.
    nlohmann::json post(const std::string& path, const std::string& params = "")
    {
        return game.post(path, params + "&token=" + token);
    }
    nlohmann::json fight(const std::string& path, int stageId)
    {
        return post(path, "part_id=" + std::to_string(stageId) + "&ver=1.5.0");
    }
};

TEST_F(StagePaths, ListsCarryTheStagesAndTheEnvelopeCarriesTheProgress)
{
    auto story = post("game/part_normal_list");
    ASSERT_EQ(story["ok"], 1);
    ASSERT_FALSE(story["partdata"].empty());
    const auto& firstArea = story["partdata"][0];
    EXPECT_FALSE(firstArea["name"].get<std::string>().empty());
    ASSERT_FALSE(firstArea["sub"].empty());
    EXPECT_GT(firstArea["sub"][0]["ap"].get<int>(), 0);
    // A new player has won nothing, so both progress numbers start at 0.
    EXPECT_EQ(story["userdata"]["part1"], 0);
    EXPECT_EQ(story["userdata"]["part1_sub"], 0);

    auto dungeons = post("game/part_copy_list");
    ASSERT_FALSE(dungeons["partdata"].empty());
    EXPECT_EQ(dungeons["partdata"][0]["times"], World::kDungeonTriesPerDay);
    EXPECT_TRUE(dungeons["partdata"][0]["award"].is_array());

    auto events = post("game/part_act_list");
    ASSERT_EQ(events["ok"], 1);
    EXPECT_TRUE(events["partdata"].is_array());
}

TEST_F(StagePaths, TheFirstStageTalksBeforeItsFirstFightAndEveryFightCostsItsActionPoints)
{
    const auto story = post("game/part_normal_list");
    const int stage = story["partdata"][0]["sub"][0]["id"];
    const int cost = story["partdata"][0]["sub"][0]["ap"];
    // Read from the same answer as the cost, before any fight, so the difference checked below is
    // exactly one fight.
    const int before = story["userdata"]["ap_value"];

    auto first = fight("fight/part_normal", stage);
    ASSERT_EQ(first["ok"], 1) << first.dump();
    ASSERT_TRUE(first["fight"]["a"].is_array());
    EXPECT_FALSE(first["fight"]["a"].empty());
    EXPECT_TRUE(first["fight"]["c"].contains("V"));
    ASSERT_TRUE(first.contains("script1"));
    EXPECT_FALSE(first["script1"][0]["content"].get<std::string>().empty());
    // The cost is checked before the result is known: a lost fight costs the same as a won one.
    EXPECT_EQ(first["userdata"]["ap_value"], before - cost);

    // Won once, the stage fights without its dialogue.
    for (int attempt = 0; attempt < 5 && first["fight"]["c"]["V"] != 1; ++attempt) first = fight("fight/part_normal", stage);
    // V is 1 for a win. The first fight and up to five repeats make six chances, and without a win
    // the check after this one would prove nothing.
    ASSERT_EQ(first["fight"]["c"]["V"], 1);
    EXPECT_FALSE(fight("fight/part_normal", stage).contains("script1"));
}

TEST_F(StagePaths, StagesOpenInOrderAndEachPathTakesOnlyItsOwnKind)
{
    const auto story = post("game/part_normal_list");
    const auto& stages = story["partdata"][0]["sub"];
    ASSERT_GE(stages.size(), 2u);
    // Nothing is won yet, so the second stage of the area is still closed.
    auto closed = fight("fight/part_normal", stages[1]["id"]);
    EXPECT_EQ(closed["ok"], 0);
    EXPECT_FALSE(closed["msg"].get<std::string>().empty());

    const int dungeon = post("game/part_copy_list")["partdata"][0]["id"];
    EXPECT_EQ(fight("fight/part_normal", dungeon)["ok"], 0);
    // Stage 0 is open to a new player, so this refusal comes from the stage's kind and not from
    // the order of the stages.
    EXPECT_EQ(fight("fight/part_copy", stages[0]["id"])["ok"], 0);
    auto copy = fight("fight/part_copy", dungeon);
    ASSERT_EQ(copy["ok"], 1) << copy.dump();
    // One try is gone although the dungeon's id was sent twice: the refusal on the story path took
    // none, and the accepted fight counts whether won or lost.
    EXPECT_EQ(post("game/part_copy_list")["partdata"][0]["times"], World::kDungeonTriesPerDay - 1);
}

TEST_F(StagePaths, EventFightsCountTheirTries)
{
    // The list is copied out of the temporary answer; a reference would dangle after this line.
    const auto events = post("game/part_act_list")["partdata"];
    if (events.empty() || events[0]["sub"].empty()) GTEST_SKIP() << "the test world has no event stage";
    const int stage = events[0]["sub"][0]["id"];
    const int tries = events[0]["sub"][0]["times"];
    auto answer = fight("fight/part_act", stage);
    ASSERT_EQ(answer["ok"], 1) << answer.dump();
    EXPECT_EQ(answer["part_id"], stage);
    // "thistimes" is the number of tries left after this fight, not the number used.
    EXPECT_EQ(answer["thistimes"], tries - 1);
}

TEST_F(StagePaths, SkipsAreSpentOneByOneAndActionPointsBoughtOnlyWhenShort)
{
    int skips = post("main/index")["userdata"]["skip_fight"];
    // With no skips at the start the loop would check nothing.
    ASSERT_GT(skips, 0);
    for (; skips > 0; --skips) {
        auto answer = post("shop/use_skip_fight");
        ASSERT_EQ(answer["ok"], 1);
        EXPECT_EQ(answer["userdata"]["skip_fight"], skips - 1);
    }
    // At zero the server refuses, so the count does not go below 0.
    EXPECT_EQ(post("shop/use_skip_fight")["ok"], 0);

    // This player has not fought, so its action points are still full.
    auto full = post("shop/buy_actionpoint");
    EXPECT_EQ(full["ok"], 0) << "a full store of action points is not bought";
}

}  // namespace
