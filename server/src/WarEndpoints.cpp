/*
 * Turns the client's war requests into calls on a WarEvent and their results into answers. For an
 * attack the war picks the opponent, a callback given to it computes the fight, and the war books
 * the outcome. A cooldown purchase asks for an offer, takes the crystals and then clears the
 * cooldown, in that order. Both wars share these handlers, which are bound to one war each when
 * the paths are registered.
 */
#include "WarEndpoints.h"

#include <algorithm>
#include <string>

#include "ArenaLadder.h"
#include "EventEngine.h"
#include "FightSides.h"
#include "GameServer.h"
#include "WarEvent.h"

namespace {

constexpr int kNeedRecharge = 100;
constexpr int kOpponentCards = 3;

WarEvent::Look lookOf(const Player& player)
{
    // Without a card in the first seat the player is shown with the gold sort, and the sign number
    // stands in for the card id.
    const OwnedCard* lead = player.card(player.lineup[0].heroBid);
    return {player.uid, player.nickname, player.sign, lead ? lead->sort : Catalogue::kGoldSort,
            lead ? lead->cid : player.sign, player.level};
}

// A simulated fighter's line-up: heroes of the lower sorts at its level, fixed by its id.
FightSide opponentSide(const World& world, const WarEvent::Opponent& opponent)
{
    std::vector<const CardType*> pool;
    for (const CardType* card : world.catalogue().cardsOfKind(kHero))
        if (card->sort < Catalogue::kGoldSort) pool.push_back(card);
    // With no hero below the gold sort, heroes of every sort are used, so the opponent still gets
    // a line-up.
    if (pool.empty()) pool = world.catalogue().cardsOfKind(kHero);
    Stage lineup;
    lineup.name = opponent.name;
    const int level = std::clamp(opponent.level, 1, world.catalogue().maxLevel());
    // Simulated ids are negative, so negating gives a positive base: id -2 with a pool of 20 picks
    // cards 14, 17 and 0.
    const auto seat = static_cast<std::size_t>(-opponent.id);
    for (std::size_t i = 0; i < kOpponentCards && !pool.empty(); ++i)
        lineup.enemies.push_back({pool[(seat * 7 + i * 3) % pool.size()]->cid, level});
    return stageFightSide(world, lineup);
}

GameAnswer warIndex(EventEngine& events, WarEvent& war, GameRequest& request)
{
    events.watch(request.player->uid, war.topic());
    return {{{"ok", 1}, {"data", war.indexData(lookOf(*request.player))}}};
}

GameAnswer attack(WarEvent& war, ArenaLadder* signs, GameRequest& request)
{
    Player& player = *request.player;
    World& world = request.world;
    nlohmann::json fight;
    const WarEvent::Attack done = war.attack(lookOf(player), [&](const WarEvent::Opponent& opponent) {
        fight = FightEngine::compute(playerFightSide(world, player), opponentSide(world, opponent),
                                     world.nextFightSeed(player));
        fight["info"]["L"] = player.nickname;
        fight["info"]["R"] = opponent.name;
        return fight["c"]["V"] == 1;
    });
    // A refused attack did not run the callback, so fight is still null here and must not be read.
    if (done.status != 1) return {{{"ok", done.status}, {"msg", done.msg}}};
    if (signs && fight["c"]["V"] == 1) signs->creditWarWin(player.sign);
    GameAnswer answer{{{"ok", 1}, {"fight", std::move(fight)}, {"data", done.data}}};
    answer.changed = &player;  // the fight seed moved on
    return answer;
}

GameAnswer buyCooldown(WarEvent& war, GameRequest& request)
{
    Player& player = *request.player;
    const WarEvent::Offer offer = war.cooldownOffer(player.uid);
    if (!offer.refusal.empty()) return {{{"ok", 0}, {"msg", offer.refusal}}};
    // Checked before anything changes: a player short of crystals keeps both the crystals and the
    // cooldown.
    if (player.money2 < offer.price) return {{{"ok", kNeedRecharge}, {"msg", "水晶石不足，是否前往充值？"}}};
    player.money2 -= offer.price;
    GameAnswer answer{{{"ok", 1}, {"data", war.clearCooldown(player.uid)}}};
    answer.changed = &player;
    return answer;
}

void addWar(GameServer& server, EventEngine& events, WarEvent& war, ArenaLadder* signs, const std::string& fightPath,
            const std::string& buyPath)
{
    // The handlers keep the war and the engine by reference, so both must outlive the registered
    // paths.
    server.add(war.topic(), GameServer::Access::Session, GameServer::Envelope::Full,
               [&events, &war](GameRequest& request) { return warIndex(events, war, request); });
    server.add(fightPath, GameServer::Access::Session, GameServer::Envelope::Full,
               [&war, signs](GameRequest& request) { return attack(war, signs, request); });
    server.add(buyPath, GameServer::Access::Session, GameServer::Envelope::Full,
               [&war](GameRequest& request) { return buyCooldown(war, request); });
}

}  // namespace

void addWarEndpoints(GameServer& server, EventEngine& events, Wars wars)
{
    // A null war registers no paths; both wars credit the same signs ranking.
    if (wars.constellation) addWar(server, events, *wars.constellation, wars.signs, "fight/sw_fight", "shop/buy_sw_ct");
    if (wars.sanctuary) addWar(server, events, *wars.sanctuary, wars.signs, "fight/sywar_fight", "shop/buy_sywar_ct");
}
