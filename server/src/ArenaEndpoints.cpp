// The arena screens' paths: the ladder ("arena/index"), a challenge ("fight/arena_fight"), the
// cooldown and the extra challenge for crystals, the rank award, the top list, and the twelve
// signs' ranking. Every answer carries the player's "arena_data". Refusals the screen turns
// into purchase offers answer 102 (no challenges left) and 103 (cooling down); 100 offers the
// recharge screen when crystals are short.
//
// Crystals are taken and stored with the player first; only then does the ladder record the
// purchase, so a store that refuses the payment leaves the ladder as it was.

#include "ArenaEndpoints.h"

#include "ArenaLadder.h"
#include "FightSides.h"
#include "GameServer.h"
#include "HubEndpoints.h"

namespace {

constexpr int kNeedRecharge = 100;
constexpr int kNoChallengesLeft = 102;
constexpr int kCoolingDown = 103;

ArenaLadder::Look lookOf(const World& world, const Player& player)
{
    const OwnedCard* lead = player.card(player.lineup[0].heroBid);
    const auto power = world.lineupPower(player);
    return {player.uid,
            player.nickname,
            player.sign,
            lead ? lead->sort : Catalogue::kGoldSort,
            lead ? lead->cid : player.sign,
            player.level,
            lead ? lead->star : 1,
            player.vip,
            power.atkMin,
            power.atkMax};
}

// The session's player visits the ladder (joining it the first time) and gets this answer
// with its record.
GameAnswer arenaAnswer(ArenaLadder& ladder, GameRequest& request, nlohmann::json body)
{
    body["arena_data"] = ladder.record(request.player->uid);
    GameAnswer answer;
    answer.body = std::move(body);
    return answer;
}

void visit(ArenaLadder& ladder, GameRequest& request) { ladder.visit(lookOf(request.world, *request.player)); }

GameAnswer index(ArenaLadder& ladder, GameRequest& request)
{
    visit(ladder, request);
    return arenaAnswer(ladder, request, {{"ok", 1}, {"rank_list", ladder.listAround(request.player->uid)}});
}

GameAnswer challenge(ArenaLadder& ladder, GameRequest& request)
{
    visit(ladder, request);
    Player& player = *request.player;
    World& world = request.world;
    // The own rank is the ladder's: "no" only tells which list the client showed.
    const int tono = request.form.integer("tono");
    const int ruid = request.form.integer("ruid");
    const auto checked = ladder.check(player.uid, tono, ruid);
    using Kind = ArenaLadder::Check::Kind;
    switch (checked.kind) {
    case Kind::Refused: return arenaAnswer(ladder, request, {{"ok", 0}, {"msg", checked.msg}});
    case Kind::Cooling: return arenaAnswer(ladder, request, {{"ok", kCoolingDown}, {"msg", checked.msg}});
    case Kind::NoChallenges: return arenaAnswer(ladder, request, {{"ok", kNoChallengesLeft}, {"msg", checked.msg}});
    case Kind::Changed:
    case Kind::Moved:
        return arenaAnswer(ladder, request, {{"ok", 1}, {"msg", checked.msg}, {"rank_list", ladder.listAround(player.uid)}});
    case Kind::Fight: break;
    }

    FightSide opponent;
    if (ArenaLadder::isNpc(checked.holder)) {
        const auto lineup = ladder.npcLineup(checked.holder);
        if (!lineup) return arenaAnswer(ladder, request, {{"ok", 0}, {"msg", "对手不存在"}});
        opponent = stageFightSide(world, *lineup);
    } else {
        const Player* other = world.find(checked.holder);
        if (!other) return arenaAnswer(ladder, request, {{"ok", 0}, {"msg", "对手不存在"}});
        request.lockToRead(*other);
        opponent = playerFightSide(world, *other);
    }
    nlohmann::json fight = FightEngine::compute(playerFightSide(world, player), opponent, world.nextFightSeed(player));
    const auto done = ladder.finish(player.uid, tono, checked.holder, fight["c"]["V"] == 1);
    GameAnswer answer;
    if (!done.fought) {
        answer = arenaAnswer(ladder, request, {{"ok", 1}, {"msg", done.fightMsg}, {"rank_list", ladder.listAround(player.uid)}});
    } else {
        answer = arenaAnswer(ladder, request,
                             {{"ok", 1}, {"fight", std::move(fight)}, {"fight_msg", done.fightMsg},
                              {"rank_list", ladder.listAround(player.uid)}});
    }
    answer.changed = &player;  // the fight seed moved on
    return answer;
}

// Takes the price in crystals and stores the player; the refusal answer when it cannot.
std::optional<GameAnswer> pay(ArenaLadder& ladder, GameRequest& request, int price)
{
    Player& player = *request.player;
    if (player.money2 < price) return arenaAnswer(ladder, request, {{"ok", kNeedRecharge}, {"msg", "晶石不足，是否去充值？"}});
    player.money2 -= price;
    if (!request.commit(player)) return GameAnswer{{{"ok", 0}, {"msg", World::kSaveFailed}}};
    return std::nullopt;
}

GameAnswer showResetPrice(ArenaLadder& ladder, GameRequest& request)
{
    visit(ladder, request);
    const auto offer = ladder.resetOffer(request.player->uid);
    if (!offer.refusal.empty()) return arenaAnswer(ladder, request, {{"ok", 0}, {"msg", offer.refusal}});
    char question[128];
    std::snprintf(question, sizeof question, ArenaLadder::kCooling, offer.price);
    return arenaAnswer(ladder, request, {{"ok", kCoolingDown}, {"msg", question}});
}

GameAnswer buyReset(ArenaLadder& ladder, GameRequest& request)
{
    visit(ladder, request);
    const auto offer = ladder.resetOffer(request.player->uid);
    if (!offer.refusal.empty()) return arenaAnswer(ladder, request, {{"ok", 0}, {"msg", offer.refusal}});
    if (auto refused = pay(ladder, request, offer.price)) return *refused;
    ladder.clearCooldown(request.player->uid);
    return arenaAnswer(ladder, request, {{"ok", 1}, {"msg", "冷却时间已清除"}});
}

GameAnswer buyChallenge(ArenaLadder& ladder, GameRequest& request)
{
    visit(ladder, request);
    const auto offer = ladder.challengeOffer(request.player->uid);
    if (!offer.refusal.empty()) return arenaAnswer(ladder, request, {{"ok", 0}, {"msg", offer.refusal}});
    if (auto refused = pay(ladder, request, offer.price)) return *refused;
    ladder.addChallenge(request.player->uid);
    return arenaAnswer(ladder, request, {{"ok", 1}, {"msg", "挑战次数+1"}});
}

// The rank award is paid in currencies only: this screen presents no award cards.
GameAnswer collectAward(ArenaLadder& ladder, GameRequest& request)
{
    visit(ladder, request);
    Player& player = *request.player;
    const auto award = ladder.award(player.uid);
    if (!award.due) return arenaAnswer(ladder, request, {{"ok", 0}, {"msg", "暂无可领取的排名奖励"}});
    player.money1 += award.money1;
    player.money2 += award.money2;
    if (!request.commit(player)) return {{{"ok", 0}, {"msg", World::kSaveFailed}}};
    ladder.collectAward(player.uid);
    char text[128];
    std::snprintf(text, sizeof text, "领取成功，获得银币%d、晶石%d", award.money1, award.money2);
    return arenaAnswer(ladder, request, {{"ok", 1}, {"msg", text}});
}

GameAnswer topList(ArenaLadder& ladder, GameRequest& request)
{
    visit(ladder, request);
    return arenaAnswer(ladder, request, {{"ok", 1}, {"rank_list", ladder.topList()}});
}

GameAnswer signRanking(ArenaLadder& ladder, GameRequest& request)
{
    visit(ladder, request);
    return arenaAnswer(ladder, request, {{"ok", 1}, {"rank_list", ladder.signRanking()}});
}

// The floating card of a ladder member: simulated fighters from the ladder, players from the
// world with their arena rank.
GameAnswer memberInfo(ArenaLadder& ladder, GameRequest& request)
{
    const int uid = request.form.integer("uid");
    if (ArenaLadder::isNpc(uid)) {
        const auto look = ladder.npcLook(uid);
        if (!look) return {{{"ok", 0}, {"msg", "该玩家不存在"}}};
        return {{{"ok", 1},
                 {"user_info",
                  {{"uid", uid}, {"nickname", look->nickname}, {"face", look->face}, {"sort", look->sort},
                   {"star", look->star}, {"v_level", look->level}, {"vip", 0}, {"atk_min", look->atkMin},
                   {"atk_max", look->atkMax}, {"no", ladder.rankOf(uid)}, {"no_sort", 0}, {"info", ""}}},
                 {"team_list", nlohmann::json::array()}}};
    }
    GameAnswer answer = userInfo(request);
    if (answer.body.contains("user_info")) answer.body["user_info"]["no"] = ladder.rankOf(uid);
    return answer;
}

}  // namespace

void addArenaEndpoints(GameServer& server, ArenaLadder& ladder)
{
    using Access = GameServer::Access;
    using Envelope = GameServer::Envelope;
    auto add = [&](const char* path, GameAnswer (*handler)(ArenaLadder&, GameRequest&)) {
        server.add(path, Access::Session, Envelope::Full,
                   [&ladder, handler](GameRequest& request) { return handler(ladder, request); });
    };
    add("arena/index", index);
    add("fight/arena_fight", challenge);
    add("shop/show_arena_reset_time", showResetPrice);
    add("shop/buy_arena_reset_time", buyReset);
    add("shop/buy_arena_fight_once", buyChallenge);
    add("award/get_arena_award", collectAward);
    add("arena/top_list", topList);
    add("arena/sign_rank_list", signRanking);
    add("main/userinfo", memberInfo);
}
