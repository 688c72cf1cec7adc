/*
 * Runs a fight against a story stage or dungeon and applies the result to the player. fight()
 * finds the place of the id, has closedReason() judge it, takes the costs and computes the fight;
 * on a win it pays silver and experience, and advance() then moves progress on and gives the
 * first-win card. Progress is stored as positions in the catalogue's order, not as ids. The daily
 * reset has to run before closedReason(), which reads the tries.
 */
#include "StageFights.h"

#include <algorithm>

#include "FightSides.h"
#include "Views.h"

// Fills either area and index or dungeon and leaves the rest at -1, which is how the other methods
// tell the kinds apart. An unknown id gives a null stage.
StageFights::Place StageFights::locate(int stageId) const
{
    const Catalogue& catalogue = world_.catalogue();
    for (int a = 0; a < static_cast<int>(catalogue.storyAreas().size()); ++a) {
        const auto& stages = catalogue.storyAreas()[a].stages;
        for (int s = 0; s < static_cast<int>(stages.size()); ++s)
            if (stages[s].id == stageId) return {&stages[s], a, s, -1};
    }
    for (int d = 0; d < static_cast<int>(catalogue.dungeons().size()); ++d)
        if (catalogue.dungeons()[d].stage.id == stageId) return {&catalogue.dungeons()[d].stage, -1, -1, d};
    return {};
}

std::string StageFights::closedReason(const Player& player, const Place& place) const
{
    if (!place.stage) return "没有这个关卡";
    if (place.dungeon >= 0) {
        // part2 is an index and part2Limit a count: with part2 1 and part2Limit 2, dungeons 0 and
        // 1 are open and 2 is not.
        if (place.dungeon > player.part2 || place.dungeon >= player.part2Limit) return "该副本尚未开启";
        const auto tries = player.part2Times.find(place.stage->id);
        if (tries != player.part2Times.end() && tries->second >= World::kDungeonTriesPerDay) return "今日挑战次数已用完";
        return {};
    }
    // With part1 2 and part1Sub 3, areas 0 and 1 are open throughout, and area 2 up to index 3.
    if (place.area > player.part1 || (place.area == player.part1 && place.index > player.part1Sub))
        return "该关卡尚未开启";
    return {};
}

StageFightOutcome StageFights::fight(Player& player, int stageId)
{
    StageFightOutcome outcome;
    const Place place = locate(stageId);
    const std::int64_t today = world_.now() / 86400;
    if (player.part2Day != today) {  // dungeon tries start again every day
        player.part2Times.clear();
        player.part2Day = today;
    }
    if (std::string reason = closedReason(player, place); !reason.empty()) {
        outcome.ok = 0;
        outcome.msg = reason;
        return outcome;
    }
    const Stage& stage = *place.stage;
    player.ap.settle(world_.now());
    if (player.ap.value < stage.ap) {
        outcome.ok = kNotEnoughActionPoints;
        outcome.msg = "体力不足，是否购买体力？";
        return outcome;
    }
    player.ap.value -= stage.ap;
    if (place.dungeon >= 0) ++player.part2Times[stage.id];

    outcome.fight = FightEngine::compute(playerFightSide(world_, player), stageFightSide(world_, stage),
                                         world_.nextFightSeed(player));
    outcome.won = outcome.fight["c"]["V"] == 1;
    if (!outcome.won) return outcome;
    player.money1 += stage.money1;
    outcome.fight["award"] = {{"money1", stage.money1}, {"exp", stage.exp}};
    outcome.levelup = world_.gainExperience(player, stage.exp);
    advance(player, place, outcome);
    return outcome;
}

void StageFights::advance(Player& player, const Place& place, StageFightOutcome& outcome)
{
    const Stage& stage = *place.stage;
    if (place.dungeon >= 0) {
        // Only a win at the frontier moves it, and the last dungeon leaves it in place. When part2
        // goes from 1 to 2, part2Limit becomes at least 3, or closedReason() would still refuse
        // dungeon 2.
        if (place.dungeon == player.part2 && player.part2 + 1 < static_cast<int>(world_.catalogue().dungeons().size())) {
            ++player.part2;
            player.part2Limit = std::max(player.part2Limit, player.part2 + 1);
        }
    } else {
        const auto& areas = world_.catalogue().storyAreas();
        if (place.area == player.part1 && place.index == player.part1Sub) {
            // The last stage of the frontier area opens the next area.
            if (place.index + 1 < static_cast<int>(areas[place.area].stages.size())) {
                ++player.part1Sub;
            } else if (place.area + 1 < static_cast<int>(areas.size())) {
                ++player.part1;
                player.part1Sub = 0;
            }
        }
    }
    auto& cleared = player.clearedStages;
    const bool firstWin = std::find(cleared.begin(), cleared.end(), stage.id) == cleared.end();
    if (!firstWin) return;
    cleared.push_back(stage.id);
    if (stage.awardKind != 0)
        outcome.awardCards.push_back(views::equip(world_, world_.giveCard(player, stage.awardKind, stage.awardCid)));
}
