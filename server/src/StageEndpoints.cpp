// The stage screens' paths: the three stage lists, the three fights (story stages, dungeons,
// events), buying action points and spending a fight skip.
//
// Story and dungeon fights follow the world's stage rules (StageFights); event fights cost
// their action points and count their tries per player and day here (the stand-in keeps event
// tries in memory only, with the player). Story stages bring their dialogues: the first stage
// of an area talks before its first fight ("script1"), the last one after its first win
// ("script2").

#include <algorithm>
#include <map>
#include <optional>

#include "FightSides.h"
#include "GameServer.h"
#include "MissionEndpoints.h"
#include "StageFights.h"

namespace {

constexpr int kActionPointPrice = 20;  // crystals for a full refill
constexpr int kBagFullHeroes = 2;      // "ok" when the hero bag is full
constexpr int kBagFullArmour = 3;      // "ok" when the armour bag is full
constexpr int kNeedRecharge = 100;     // "ok" that offers the recharge screen

nlohmann::json stageRow(const Stage& stage)
{
    return {{"id", stage.id}, {"name", stage.name}, {"info", stage.info}, {"ico", stage.ico},
            {"sort", stage.sort}, {"star", stage.star}, {"ap", stage.ap}};
}

// What a stage can give, as the rows show it.
nlohmann::json awardRows(const World& world, const Stage& stage)
{
    // The result is always an array: empty for a stage with awardKind 0 and for a card the
    // catalogue does not list, otherwise one row. The null pointer in the condition stands for
    // both empty cases.
    nlohmann::json rows = nlohmann::json::array();
    if (const CardType* type = stage.awardKind ? world.catalogue().find(stage.awardKind, stage.awardCid) : nullptr)
        rows.push_back(views::catalogueCard(world, *type));
    return rows;
}

// Built from the catalogue alone, so the answer is the same for each player and says nothing about
// which stages are open. StageFights decides that when a fight is asked for.
GameAnswer storyList(GameRequest& request)
{
    nlohmann::json areas = nlohmann::json::array();
    for (const StoryArea& area : request.world.catalogue().storyAreas()) {
        nlohmann::json stages = nlohmann::json::array();
        for (const Stage& stage : area.stages) stages.push_back(stageRow(stage));
        areas.push_back({{"id", area.id}, {"name", area.name}, {"info", area.info}, {"ico", area.ico}, {"sub", stages}});
    }
    return {{{"ok", 1}, {"partdata", areas}}};
}

GameAnswer dungeonList(GameRequest& request)
{
    const Player& player = *request.player;
    nlohmann::json dungeons = nlohmann::json::array();
    for (const Dungeon& dungeon : request.world.catalogue().dungeons()) {
        nlohmann::json row = stageRow(dungeon.stage);
        const auto used = player.part2Times.find(dungeon.stage.id);
        // A dungeon without an entry has no counted tries and shows the full allowance. An entry
        // of 1 shows kDungeonTriesPerDay - 1.
        row["times"] = World::kDungeonTriesPerDay - (used == player.part2Times.end() ? 0 : used->second);
        row["award"] = awardRows(request.world, dungeon.stage);
        dungeons.push_back(row);
    }
    return {{{"ok", 1}, {"partdata", dungeons}}};
}

// Event tries left to a player for a stage today.
int triesLeft(const Player& player, const Event& event, const Stage& stage, std::int64_t day)
{
    // The key pairs the stage id with the day number, so a new day finds no entry and counting
    // starts over without a reset. The limit belongs to the event, but each of its stages counts
    // for itself: with timesPerDay 3 and 2 tries counted, this stage has 1 left.
    const auto found = player.eventTries.find({stage.id, day});
    return event.timesPerDay - (found == player.eventTries.end() ? 0 : found->second);
}

GameAnswer eventList(GameRequest& request)
{
    // Whole days of the world clock: 172800 to 259199 all give day 2. eventFight() has to divide
    // the same way, or the list would look up other keys than the fight writes.
    const std::int64_t day = request.world.now() / 86400;
    nlohmann::json events = nlohmann::json::array();
    for (const Event& event : request.world.catalogue().events()) {
        nlohmann::json stages = nlohmann::json::array();
        for (const Stage& stage : event.stages) {
            nlohmann::json row = stageRow(stage);
            row["times"] = triesLeft(*request.player, event, stage, day);
            row["award"] = awardRows(request.world, stage);
            stages.push_back(row);
        }
        events.push_back({{"id", event.id}, {"name", event.name}, {"open", 1}, {"time_info", event.timeInfo},
                          {"info", event.info}, {"ico", event.ico}, {"times", event.timesPerDay}, {"sub", stages}});
    }
    return {{{"ok", 1}, {"partdata", events}}};
}

// A full bag refuses the fight before anything is spent: the card it might win has no room.
std::optional<GameAnswer> bagRefusal(const Player& player)
{
    // Only types 1 and 2 are counted, each against the same maxBag. With maxBag 50, 49 heroes and
    // 49 pieces of armour pass, while 50 heroes refuse the fight even without any armour. When
    // both bags are full, the hero answer is the one given.
    int heroes = 0, armour = 0;
    for (const OwnedCard& card : player.cards) {
        if (card.type == 1) ++heroes;
        if (card.type == 2) ++armour;
    }
    if (heroes >= player.maxBag) return GameAnswer{{{"ok", kBagFullHeroes}, {"msg", "卡牌背包已满，请先整理背包"}}};
    if (armour >= player.maxBag) return GameAnswer{{{"ok", kBagFullArmour}, {"msg", "圣衣背包已满，请先整理背包"}}};
    return std::nullopt;
}

// One dialogue row, with the player on the left and the stage's first enemy on the right. The
// right side takes its name from the stage, not from the enemy, and a stage without enemies sends
// 0 as right_id. The two stat values are passed through as the caller chose them.
nlohmann::json line(const std::string& content, const Player& player, const Stage& stage, int leftStat, int rightStat)
{
    const int enemy = stage.enemies.empty() ? 0 : stage.enemies.front().cid;
    return {{"content", content}, {"left_type", 1}, {"left_id", player.sign}, {"left_name", player.nickname},
            {"left_stat", leftStat}, {"left_position_y", 0}, {"right_type", 1}, {"right_id", enemy},
            {"right_name", stage.name}, {"right_stat", rightStat}, {"right_position_y", 0}, {"action", 0}};
}

// The dialogues of a story stage the player has not won yet.
void addDialogues(const World& world, const Player& player, int stageId, bool won, nlohmann::json& body)
{
    for (const StoryArea& area : world.catalogue().storyAreas()) {
        for (size_t i = 0; i < area.stages.size(); ++i) {
            const Stage& stage = area.stages[i];
            if (stage.id != stageId) continue;
            // The opening lines come with each fight until the stage is won, because the caller
            // goes by clearedStages and a lost fight does not add to it.
            if (i == 0) {
                body["script1"] = nlohmann::json::array({line("来者何人？" + area.name + "不容侵犯！", player, stage, 1, 0),
                                                          line("我们是来救人的，让开！", player, stage, 0, 1)});
            }
            // In an area of 5 stages this is i = 4. An area with a single stage gets both scripts,
            // since its first stage is also its last.
            if (won && i + 1 == area.stages.size()) {
                body["script2"] = nlohmann::json::array({line(area.name + "已经突破，继续前进吧。", player, stage, 0, 2)});
            }
            return;
        }
    }
}

bool clearedBefore(const Player& player, int stageId)
{
    return std::find(player.clearedStages.begin(), player.clearedStages.end(), stageId) != player.clearedStages.end();
}

// False means a dungeon, an event stage or an id that does not exist; the caller cannot tell these
// apart from the result.
bool isStoryStage(const World& world, int stageId)
{
    for (const StoryArea& area : world.catalogue().storyAreas())
        for (const Stage& stage : area.stages)
            if (stage.id == stageId) return true;
    return false;
}

// Story stages through "fight/part_normal", dungeons through "fight/part_copy".
GameAnswer stageFight(GameRequest& request, bool story)
{
    Player& player = *request.player;
    const int stageId = request.form.integer("part_id");
    // Each path takes only its own kind of stage. An unknown id counts as "not story", so on the
    // dungeon path it passes this line and is refused later by StageFights, which finds no place
    // for it.
    if (isStoryStage(request.world, stageId) != story) return {{{"ok", 0}, {"msg", "没有这个关卡"}}};
    if (auto refusal = bagRefusal(player)) return *refusal;
    // Must be read before the fight: a first win adds the id to clearedStages, and afterwards the
    // stage would no longer look new and its dialogues would be lost.
    const bool firstTime = !clearedBefore(player, stageId);
    StageFightOutcome outcome = StageFights(request.world).fight(player, stageId);
    GameAnswer answer;
    // Set before the outcome is known, because even a refused fight can have reset the day's
    // dungeon tries or settled the action points.
    answer.changed = &player;
    if (outcome.ok != 1) {
        answer.body = {{"ok", outcome.ok}, {"msg", outcome.msg}};
        return answer;
    }
    answer.body = {{"ok", 1}, {"fight", outcome.fight}};
    if (story && firstTime) addDialogues(request.world, player, stageId, outcome.won, answer.body);
    answer.levelup = outcome.levelup;
    answer.awardCards = outcome.awardCards;
    // Repeated wins count as well, not just the first one. Dungeon wins do not move this counter.
    if (story && outcome.won) missionProgress(request.world, player, MissionCounter::StoryWins);
    // A level-up award is due: the stage screen opens the level-up float after the fight.
    if (!outcome.levelup.is_null() && isLevelUpMilestone(player.level)) answer.body["dialog_award"] = 1;
    return answer;
}

// Looks the stage up through its event, because the event holds the daily limit. The checks run
// from tries to action points, then both are spent and the fight is computed. Progress and
// clearedStages are not touched here, unlike in StageFights.
GameAnswer eventFight(GameRequest& request)
{
    Player& player = *request.player;
    World& world = request.world;
    const int stageId = request.form.integer("part_id");
    const std::int64_t day = world.now() / 86400;
    for (const Event& event : world.catalogue().events()) {
        for (const Stage& stage : event.stages) {
            if (stage.id != stageId) continue;
            // Checked before settle(), so this refusal leaves the player unchanged.
            if (triesLeft(player, event, stage, day) <= 0) return {{{"ok", 0}, {"msg", "今日挑战次数已用完"}}};
            // Brings the action points up to the present time first; otherwise points regained
            // since the last settling would be missing from the comparison below.
            player.ap.settle(world.now());
            if (player.ap.value < stage.ap)
                return {{{"ok", StageFights::kNotEnoughActionPoints}, {"msg", "体力不足，是否购买体力？"}}};
            player.ap.value -= stage.ap;
            // Points and try are taken before the fight is computed, so a loss costs as much as a
            // win. The first try of a day creates its entry at 0 and raises it to 1.
            ++player.eventTries[{stage.id, day}];
            GameAnswer answer;
            answer.changed = &player;
            nlohmann::json fight =
                FightEngine::compute(playerFightSide(world, player), stageFightSide(world, stage), world.nextFightSeed(player));
            // A "V" of 1 is a win for the player. After a loss there is no "award" member, and
            // levelup stays as GameAnswer made it.
            if (fight["c"]["V"] == 1) {
                player.money1 += stage.money1;
                fight["award"] = {{"money1", stage.money1}, {"exp", stage.exp}};
                answer.levelup = world.gainExperience(player, stage.exp);
            }
            // "thistimes" is worked out after the try was counted: with timesPerDay 3, the first
            // fight of the day answers 2.
            answer.body = {{"ok", 1}, {"fight", fight}, {"part_id", stage.id},
                           {"thistimes", triesLeft(player, event, stage, day)}};
            return answer;
        }
    }
    return {{{"ok", 0}, {"msg", "没有这个活动关卡"}}};
}

GameAnswer buyActionPoints(GameRequest& request)
{
    Player& player = *request.player;
    // Settling comes first so that a player whose points have refilled by themselves is told so
    // and not charged.
    player.ap.settle(request.world.now());
    // Greater or equal also covers a value above the ceiling, which the assignment below would
    // otherwise lower for a price.
    if (player.ap.value >= ActionPoints::kCeiling) return {{{"ok", 0}, {"msg", "体力已满"}}};
    if (player.money2 < kActionPointPrice)
        return {{{"ok", kNeedRecharge}, {"msg", "元宝不足，是否去充值？"}}};
    // The price does not depend on how many points are missing, and exactly 20 crystals are
    // enough. The value is set to the ceiling, not added to.
    player.money2 -= kActionPointPrice;
    player.ap.value = ActionPoints::kCeiling;
    GameAnswer answer{{{"ok", 1}, {"msg", "体力已回满"}}};
    answer.changed = &player;
    return answer;
}

// Only takes one skip off the player's count; no fight is run or looked up here. With 1 left the
// call succeeds and leaves 0, and the next one is refused, so the count cannot drop below 0 here.
GameAnswer useSkipFight(GameRequest& request)
{
    Player& player = *request.player;
    if (player.skipFight < 1) return {{{"ok", 0}, {"msg", "跳过次数已用完"}}};
    --player.skipFight;
    GameAnswer answer{{{"ok", 1}}};
    answer.changed = &player;
    return answer;
}

}  // namespace

void addStageEndpoints(GameServer& server)
{
    using Access = GameServer::Access;
    using Envelope = GameServer::Envelope;
    server.add("game/part_normal_list", Access::Session, Envelope::Full, storyList);
    server.add("game/part_copy_list", Access::Session, Envelope::Full, dungeonList);
    server.add("game/part_act_list", Access::Session, Envelope::Full, eventList);
    // Story and dungeon fights share stageFight(); the flag fixed here decides which kind of id
    // the path accepts.
    server.add("fight/part_normal", Access::Session, Envelope::Full,
               [](GameRequest& request) { return stageFight(request, true); });
    server.add("fight/part_copy", Access::Session, Envelope::Full,
               [](GameRequest& request) { return stageFight(request, false); });
    server.add("fight/part_act", Access::Session, Envelope::Full, eventFight);
    server.add("shop/buy_actionpoint", Access::Session, Envelope::Full, buyActionPoints);
    server.add("shop/use_skip_fight", Access::Session, Envelope::Full, useSkipFight);
}
