/*
 * Serves attacks on the boss and the refill of the points they cost. An attack first computes the
 * player's fight against a boss card that deals nothing, then hands the damage to the shared
 * BossEvent, whose answer tells how much blood was left and whether this attack killed. Only after
 * that are points taken and rewards given, because the event can still refuse the attack although
 * the first check passed.
 */
#include "BossEndpoints.h"

#include <string>

#include "EventEngine.h"
#include "FightSides.h"
#include "GameServer.h"
#include "Views.h"

namespace bossfight {

// A heavy attack triples the values of the same bouts instead of adding bouts. One bout with atk
// 100 and unv 20 becomes 300 and 60, so sum is 360, the bonus 36, and c.L, which damageOf() reads,
// 396.
nlohmann::json record(const FightSide& player, const nlohmann::json& bossCard, bool heavy, std::uint64_t seed)
{
    // The boss does not strike back: the player's side alone decides the bouts' values.
    nlohmann::json fight = FightEngine::compute(player, FightSide{bossCard.value("name", ""), {}}, seed);
    const int strikes = heavy ? 3 : 1;
    int sum = 0;
    for (auto& bout : fight["a"]) {
        nlohmann::json& card = bout["L"];
        card["atk"] = card.value("atk", 0) * strikes;
        card["unv"] = card.value("unv", 0) * strikes;
        sum += card["atk"].get<int>() + card["unv"].get<int>();
        bout["R"] = bossCard;
        bout["V"] = 0;
    }
    // The player won every bout, so the bonus is the player's: a tenth of what the bouts dealt.
    const int addAtk = sum / 10;
    fight["b"]["V"] = 1;
    fight["b"]["add_atk"] = addAtk;
    fight["b"]["r_num"] = 1;
    fight["c"] = {{"V", 0}, {"L", sum + addAtk}, {"R", 0}};
    return fight;
}

int damageOf(const nlohmann::json& fight) { return fight["c"].value("L", 0); }

// The running total leaves out the final bonus, so a kill may show in no bout: bouts of 200 and
// 160 with a bonus of 36 beat 380 blood, though the total stops at 360. That is why c.V is set
// from killed. Once the blood is reached, the later bouts are marked too.
void markBlood(nlohmann::json& fight, int bloodBefore, bool killed)
{
    int running = 0;
    for (auto& bout : fight["a"]) {
        running += bout["L"].value("atk", 0) + bout["L"].value("unv", 0);
        bout["V"] = running >= bloodBefore ? 1 : 0;
    }
    fight["c"]["V"] = killed ? 1 : 0;
}

}  // namespace bossfight

namespace {

using bossfight::kHeavyType;
using bossfight::kLightType;

std::int64_t now(const GameRequest& request) { return request.world.now(); }

void settle(Player& player, std::int64_t at)
{
    player.wbbAp.settle(at, BossActionPoints::kCeiling, BossActionPoints::kSecondsPerPoint);
}

nlohmann::json bossCard(const World& world, const BossEvent::Look& look)
{
    OwnedCard card;
    card.type = kHero;
    card.cid = look.cardId;
    card.level = World::kMaxPlayerLevel;
    if (const CardType* type = world.catalogue().find(kHero, look.cardId)) {
        card.sort = type->sort;
        card.star = type->star;
    }
    nlohmann::json shown = views::card(world, card, nullptr);
    shown["name"] = look.name;
    // Has to follow views::card, so that zeros replace whatever figures it filled in.
    shown["atk"] = 0;
    shown["unv"] = 0;
    shown["unvact"] = 0;
    if (!shown.contains("skill")) shown["skill"] = nlohmann::json::array();
    return shown;
}

// "fight/wbb_fight" type=1|3: the boss must be open, the type known and the points there.
GameAnswer attackBoss(EventEngine& events, GameRequest& request)
{
    BossEvent& boss = events.boss();
    Player& player = *request.player;
    const int type = request.form.integer("type");
    if (const std::string refusal = BossEvent::refusalIn(boss.state()); !refusal.empty())
        return {{{"ok", 0}, {"msg", refusal}}};
    if (type != kLightType && type != kHeavyType) return {{{"ok", 0}, {"msg", "攻击方式不存在"}}};
    // Points depend on the time passed, so they are brought up to now before the test.
    settle(player, now(request));
    // The type is also the price in points: 1 for a light attack, 3 for a heavy one. Unknown types
    // must be refused before this, as a negative one would pass here and add points below.
    if (player.wbbAp.value < type) {
        return {{{"ok", 2},
                 {"msg", "行动力不足，是否花费 " + std::to_string(bossfight::kRefillPrice) + " 水晶石补满行动力？"}}};
    }

    const bool heavy = type == kHeavyType;
    nlohmann::json fight = bossfight::record(playerFightSide(request.world, player),
                                             bossCard(request.world, boss.look()), heavy,
                                             request.world.nextFightSeed(player));
    // The event needs the damage, so the fight is computed first. A refusal returns before any
    // points are taken, and the fight is dropped.
    BossEvent::Attack attack = boss.attack(player.uid, player.nickname, bossfight::damageOf(fight), heavy);
    if (!attack.refusal.empty()) return {{{"ok", 0}, {"msg", attack.refusal}}};  // it closed meanwhile
    bossfight::markBlood(fight, attack.bloodBefore, attack.killed);
    fight["info"]["L"] = player.nickname;
    fight["info"]["R"] = boss.look().name;
    player.wbbAp.value -= type;

    GameAnswer answer;
    if (attack.killed) {
        player.money1 += bossfight::kKillMoney;
        fight["award"] = {{"money1", bossfight::kKillMoney}, {"exp", bossfight::kKillExp}};
        answer.levelup = request.world.gainExperience(player, bossfight::kKillExp);
        answer.awardCards.push_back(
            views::equip(request.world, request.world.giveCard(player, kHero, bossfight::kKillCardCid)));
    }
    answer.body = {{"ok", 1},
                   {"fight", std::move(fight)},
                   {"boss_blood", attack.bloodBefore},
                   {"boss_blood_max", attack.bloodMax},
                   {"data", std::move(attack.data)}};
    answer.changed = &player;
    return answer;
}

// "shop/buy_wbb_ap": fills the boss points for crystals.
GameAnswer buyBossPoints(GameRequest& request)
{
    Player& player = *request.player;
    settle(player, now(request));
    // Tested before the crystals, so a player with full points is not sent to recharge. The price
    // is the same however many points are missing.
    if (player.wbbAp.value >= BossActionPoints::kCeiling) return {{{"ok", 0}, {"msg", "行动力已满"}}};
    if (player.money2 < bossfight::kRefillPrice)
        return {{{"ok", 100}, {"msg", "水晶石不足，是否前往充值？"}}};
    player.money2 -= bossfight::kRefillPrice;
    player.wbbAp.value = BossActionPoints::kCeiling;
    // The time mark moves with the value, so that time before the refill is not credited on top of
    // it.
    player.wbbAp.since = now(request);
    GameAnswer answer{{{"ok", 1}}};
    answer.changed = &player;
    return answer;
}

}  // namespace

void addBossEndpoints(GameServer& server, EventEngine& events)
{
    // The handler keeps a reference to the event engine, which must therefore outlive the server's
    // use of it.
    server.add("fight/wbb_fight", GameServer::Access::Session, GameServer::Envelope::Full,
               [&events](GameRequest& request) { return attackBoss(events, request); });
    server.add("shop/buy_wbb_ap", GameServer::Access::Session, GameServer::Envelope::Full, buyBossPoints);
}
