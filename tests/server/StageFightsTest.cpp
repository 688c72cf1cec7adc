/*
 * Fights stages directly on a world, without the server's paths, and checks both the returned
 * outcome and the player it changes. A fight first checks that the stage exists, is open, has
 * tries left and can be paid for; a refusal leaves the player as it was. An accepted fight costs
 * action points, and a win adds money, experience, progress and sometimes a card. Story stages
 * must be won in order, so the tests fight them in that order. The manual clock drives the refill
 * of action points and the daily tries, and the world's seed decides how fights go.
 */
#include "StageFights.h"
#include "TestSupport.h"

namespace {

// The members are built from top to bottom: the player is a reference into the game's world and
// the fights work on that same world, so the game must come first.
struct Fights {
    test::Game game;
    Player& player = *game.world.createRole("p1", "d1", "小明", 3).player;
    StageFights fights{game.world};
};

}  // namespace

TEST(StageFights, TheTutorialAreaAdvancesAndItsLastStageGivesTheBigBear)
{
    Fights f;
    const int money = f.player.money1;
    struct Step {
        int stage;
        int part1;
        int part1Sub;
    };
    // Here part1 counts finished areas and part1Sub the stages won in the current one. Winning 101
    // gives 0 and 1; winning 104, the last of the area, gives 1 and 0.
    for (const Step& step : {Step{101, 0, 1}, Step{102, 0, 2}, Step{103, 0, 3}, Step{104, 1, 0}}) {
        const auto outcome = f.fights.fight(f.player, step.stage);
        ASSERT_EQ(outcome.ok, 1) << outcome.msg;
        // The outcome's ok only says that the fight took place. The win is needed as well, because
        // the next stage opens only after it.
        ASSERT_TRUE(outcome.won) << step.stage;
        EXPECT_EQ(outcome.fight["award"]["money1"], f.game.catalogue.findStage(step.stage)->money1);
        EXPECT_EQ(f.player.part1, step.part1) << step.stage;
        EXPECT_EQ(f.player.part1Sub, step.part1Sub) << step.stage;
        EXPECT_EQ(outcome.awardCards.size(), step.stage == 103 ? 1u : 0u);
        // 40 + 50 experience stay inside level 1; the third win passes 100, the fourth stays
        // inside level 2.
        EXPECT_EQ(outcome.levelup.is_null(), step.stage != 103) << step.stage;
    }
    // 120 - 2 - 2 - 3, then the level-up adds 10 up to the ceiling, and the last stage costs 2.
    EXPECT_EQ(f.player.ap.at(f.game.clock.nowSeconds()).value, ActionPoints::kCeiling - 2);
    EXPECT_EQ(f.player.level, 2);
    EXPECT_EQ(f.player.money1, money + 200 + 250 + 400 + 300);
    // A won card is added at the end, and stage 104 gives none, so the last card is still the one
    // from stage 103.
    const OwnedCard& bear = f.player.cards.back();
    EXPECT_EQ(bear.type, kHero);
    EXPECT_EQ(bear.cid, Catalogue::kBigBearHero);

    // Fought again: the progress stays and the card is not given twice.
    const auto again = f.fights.fight(f.player, 103);
    EXPECT_EQ(again.ok, 1);
    EXPECT_TRUE(again.awardCards.empty());
    // Replaying a stage of a finished area does not set the progress back to that area.
    EXPECT_EQ(f.player.part1, 1);
}

TEST(StageFights, ClosedStagesAndMissingActionPointsAreRefusedWithoutCost)
{
    Fights f;
    const int fights = f.player.fights;
    // In turn: a story stage whose predecessor is not won, a later dungeon, the next area, and an
    // id that does not exist. The first pair fixes the type to which the plain braces convert.
    for (const auto& [stage, message] : {std::pair{102, "该关卡尚未开启"}, {802, "该副本尚未开启"},
                                         {201, "该关卡尚未开启"}, {99999, "没有这个关卡"}}) {
        const auto outcome = f.fights.fight(f.player, stage);
        EXPECT_EQ(outcome.ok, 0) << stage;
        EXPECT_EQ(outcome.msg, message) << stage;
    }
    // One point is less than the 2 that stage 101 costs. The stamp is the present time, so no
    // refill has built up yet.
    f.player.ap = ActionPoints{1, f.game.clock.nowSeconds()};
    const auto tired = f.fights.fight(f.player, 101);
    EXPECT_EQ(tired.ok, StageFights::kNotEnoughActionPoints);
    EXPECT_TRUE(tired.fight.is_null());
    EXPECT_EQ(f.player.ap.value, 1);
    // The count covers all five refusals: the four in the loop and the one for want of action
    // points.
    EXPECT_EQ(f.player.fights, fights);
    f.game.clock.advance(300);  // one more point: enough for the first stage
    EXPECT_EQ(f.fights.fight(f.player, 101).ok, 1);
}

TEST(StageFights, DungeonTriesAreCountedPerDayAndTheFirstWinGivesItsArmour)
{
    Fights f;
    const int dungeon = f.game.catalogue.dungeons().at(0).stage.id;
    const auto first = f.fights.fight(f.player, dungeon);
    ASSERT_EQ(first.ok, 1);
    // This test does not require a win, since the player comes here without the story fights. The
    // tries below are counted either way.
    if (first.won) {
        ASSERT_EQ(first.awardCards.size(), 1u);
        EXPECT_EQ(first.awardCards[0]["name"], "大熊座圣衣");
        EXPECT_EQ(first.awardCards[0]["type"], kArmour);
        EXPECT_EQ(f.player.part2, 1);
    }
    EXPECT_EQ(f.fights.fight(f.player, dungeon).ok, 1);
    EXPECT_EQ(f.fights.fight(f.player, dungeon).ok, 1);
    const auto fourth = f.fights.fight(f.player, dungeon);
    EXPECT_EQ(fourth.ok, 0);
    EXPECT_EQ(fourth.msg, "今日挑战次数已用完");
    // The refused fourth attempt is not counted.
    EXPECT_EQ(f.player.part2Times.at(dungeon), 3);
    // A full day later is the next day whatever the time at which the clock started.
    f.game.clock.advance(86400);
    EXPECT_EQ(f.fights.fight(f.player, dungeon).ok, 1);
}

TEST(StageFights, LevelUpsOpenPositionsAndAreReportedOnlyWhenTheLevelChanges)
{
    Fights f;
    // Level 1 needs 100 experience, so 50 changes no level and the report is null.
    EXPECT_TRUE(f.game.world.gainExperience(f.player, 50).is_null());
    f.player.ap = ActionPoints{100, f.game.clock.nowSeconds()};
    // Starts at -50 for the experience already gained. Adding the needs of levels 1 to 14 then
    // lands exactly on level 15 with nothing left over.
    int needed = -50;
    for (int level = 1; level < 15; ++level) needed += World::expToNextLevel(level);
    const auto levelup = f.game.world.gainExperience(f.player, needed);
    ASSERT_TRUE(levelup.is_object());
    EXPECT_EQ(levelup["old_level"], 1);
    EXPECT_EQ(levelup["new_level"], 15);
    EXPECT_EQ(levelup["old_lead"], 3);
    EXPECT_EQ(levelup["new_lead"], 4);
    // Fourteen level-ups of 10 points each. The report gives the full 140, while the player's own
    // store stops at the ceiling.
    EXPECT_EQ(levelup["add_actionpoint"], 140);
    EXPECT_EQ(f.player.ap.at(f.game.clock.nowSeconds()).value, ActionPoints::kCeiling);
    EXPECT_EQ(f.player.exp, 0);
}

TEST(StageFights, TheWorldSeedDecidesTheFights)
{
    // Each call builds its own game and world, so only the seed differs between two calls. The
    // fight is returned by value and outlives them.
    auto firstFight = [](std::uint64_t seed) {
        test::Game game;
        World world(game.catalogue, game.clock, 10, seed);
        Player& player = *world.createRole("p1", "d1", "小明", 3).player;
        return StageFights(world).fight(player, 101).fight;
    };
    EXPECT_EQ(firstFight(5), firstFight(5));
    EXPECT_NE(firstFight(5), firstFight(6));
}

// The tutorial has no way round a lost fight: its three story fights, the dungeon and the
// area's last stage must be won by the starting line-up whatever the seed.
TEST(StageFights, TheStartingLineupWinsEveryFightOfTheTutorial)
{
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        test::Game game;
        World world(game.catalogue, game.clock, 10, seed);
        // The last argument runs through 1 to 12 with the seed: seed 11 gives 12, seed 12 gives 1.
        Player& player = *world.createRole("p1", "d1", "小明", int(seed % 12) + 1).player;
        StageFights fights(world);
        const int dungeon = game.catalogue.dungeons().at(0).stage.id;
        // The dungeon is fought between 103 and 104, so the experience of three story wins is
        // already there.
        for (int stage : {101, 102, 103, dungeon, 104}) {
            const auto outcome = fights.fight(player, stage);
            ASSERT_EQ(outcome.ok, 1) << "seed " << seed << " stage " << stage << ": " << outcome.msg;
            EXPECT_TRUE(outcome.won) << "seed " << seed << " stage " << stage;
        }
    }
}
