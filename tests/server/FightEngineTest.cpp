/*
 * Runs fights through the engine and checks the finished JSON records, not the steps that lead to
 * them. Each fight is computed from two sides and a seed; the player is always on the left, the
 * stage's enemies on the right. A shared helper recomputes the winners and totals from the single
 * bouts, and the tests add what it cannot see: that both kinds of skill occur, that a seed repeats
 * its fight, and that the first area can be won.
 */
#include "FightSides.h"
#include "TestSupport.h"

namespace {

// The totals the client writes into its labels must follow from the bouts.
void expectConsistent(const nlohmann::json& fight)
{
    int left = 0;
    int right = 0;
    for (const auto& bout : fight["a"]) {
        // ASSERT in a helper returns from the helper only; the calling test goes on with its next
        // fight.
        ASSERT_TRUE(bout.contains("L") || bout.contains("R"));
        // A side without a card in this bout keeps 0, so it adds nothing to its total.
        int l = 0;
        int r = 0;
        for (const char* side : {"L", "R"}) {
            if (!bout.contains(side)) continue;
            const auto& card = bout[side];
            for (const char* key : {"name", "sort", "ico", "level", "star", "atk", "unv", "unvact", "skill"})
                ASSERT_TRUE(card.contains(key)) << key;
            ASSERT_TRUE(card["atk"].is_number_integer());
            const int act = card["unvact"];
            // unv counts only when unvact is 1 or 2. For example, atk 100 with unv 30 is worth 130
            // then, and 100 otherwise.
            const int value = card["atk"].get<int>() + (act == 1 || act == 2 ? card["unv"].get<int>() : 0);
            (side[0] == 'L' ? l : r) = value;
            const std::string cutin = card["actskill"];
            if (act == 1) {
                EXPECT_FALSE(card["unvt"].get<std::string>().empty());
            }
            if (act == 2) {
                // Two commas mean that the text has at least three comma-separated parts.
                EXPECT_GE(std::count(cutin.begin(), cutin.end(), ','), 2);
            }
        }
        // The left side must be strictly higher: a tie gives 0, the same as a win for the right.
        // The final result further down follows the same rule.
        EXPECT_EQ(bout["V"], l > r ? 1 : 0);
        left += l;
        right += r;
    }
    const auto& b = fight["b"];
    const auto& c = fight["c"];
    // add_atk goes to one side only, chosen by V in b: 1 adds it to the left total, 0 to the
    // right.
    EXPECT_EQ(c["L"], left + (b["V"] == 1 ? b["add_atk"].get<int>() : 0));
    EXPECT_EQ(c["R"], right + (b["V"] == 0 ? b["add_atk"].get<int>() : 0));
    EXPECT_EQ(c["V"], c["L"].get<int>() > c["R"].get<int>() ? 1 : 0);
    EXPECT_GE(b["l_rate"].get<int>(), 0);
    EXPECT_GE(b["r_rate"].get<int>(), 0);
}

}  // namespace

TEST(FightEngine, RecordsAreConsistentAndShowBurstsAndSpecialSkills)
{
    test::Game game;
    const Player& player = *game.world.createRole("p1", "d1", "小明", 3).player;
    const FightSide mine = playerFightSide(game.world, player);
    int bursts = 0;
    int specials = 0;
    for (const auto& area : game.catalogue.storyAreas()) {
        for (const auto& stage : area.stages) {
            // Forty seeds for each stage, so that effects that depend on the seed get many chances
            // to appear.
            for (std::uint64_t seed = 1; seed <= 40; ++seed) {
                const auto fight = FightEngine::compute(mine, stageFightSide(game.world, stage), seed);
                expectConsistent(fight);
                for (const auto& bout : fight["a"])
                    for (const char* side : {"L", "R"})
                        if (bout.contains(side)) {
                            bursts += bout[side]["unvact"] == 1;
                            specials += bout[side]["unvact"] == 2;
                        }
            }
        }
    }
    // Without these two counts the helper's checks for unvact 1 and 2 could pass without ever
    // having run.
    EXPECT_GT(bursts, 0);
    EXPECT_GT(specials, 0);
}

TEST(FightEngine, SameSeedSameRecordAndUnevenSidesGiveOneCardBouts)
{
    test::Game game;
    const Player& player = *game.world.createRole("p1", "d1", "小明", 3).player;
    const Stage& three = game.catalogue.storyAreas().at(1).stages.at(0);  // three enemies against two heroes
    // Both calls build their sides anew, so the comparison covers the preparation of the sides as
    // well as the fight.
    const auto a = FightEngine::compute(playerFightSide(game.world, player), stageFightSide(game.world, three), 7);
    const auto b = FightEngine::compute(playerFightSide(game.world, player), stageFightSide(game.world, three), 7);
    EXPECT_EQ(a, b);
    ASSERT_EQ(a["a"].size(), 3u);
    // With two heroes against three enemies the third bout has only a right card.
    EXPECT_FALSE(a["a"][2].contains("L"));
    EXPECT_TRUE(a["a"][2].contains("R"));
    EXPECT_EQ(a["info"]["L"], "小明");
    EXPECT_EQ(a["b"]["l_num"], 2);
    EXPECT_EQ(a["b"]["r_num"], 3);
    expectConsistent(a);
}

TEST(FightEngine, TheFirstTutorialStageIsWinnable)
{
    test::Game game;
    // Every hero from 1 to 12 gets a role of its own, with a distinct account and name.
    for (int hero = 1; hero <= 12; ++hero) {
        const Player& player = *game.world.createRole("p" + std::to_string(hero), "d", "玩家" + std::to_string(hero), hero).player;
        // V in c must be 1, so a tie counts as a loss here. Ten seeds per stage guard against a
        // win that hangs on one lucky fight, and a failure names the hero, stage and seed needed
        // to repeat it.
        for (const auto& stage : game.catalogue.storyAreas().at(0).stages)
            for (std::uint64_t seed = 1; seed <= 10; ++seed)
                EXPECT_EQ(FightEngine::compute(playerFightSide(game.world, player), stageFightSide(game.world, stage), seed)["c"]["V"], 1)
                    << "hero " << hero << " stage " << stage.id << " seed " << seed;
    }
}
