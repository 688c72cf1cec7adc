// Sign-in, account and synchronisation paths of the game server.

#include "GameServer.h"
#include "MissionEndpoints.h"

#include "engine/base/Log.h"

namespace {

nlohmann::json refusal(const std::string& message) { return {{"ok", 0}, {"msg", message}}; }

// A signed-in answer: a new session, the whole player record with the socket login, the
// line-up. The client keeps "token" from here on.
GameAnswer signedIn(GameRequest& request, Player& player)
{
    request.hold(player);
    const auto session = request.sessions.open(player.uid);
    GameAnswer answer;
    answer.body = {{"ok", 1},
                   {"token", session.token},
                   {"userdata", views::userdata(request.world, player,
                                                views::socketLoginKey(player.uid, session.socketKey),
                                                request.socket)}};
    answer.envelopeFor = &player;
    return answer;
}

GameAnswer login(GameRequest& request)
{
    Player* player = request.world.findByIdentity(request.form.text("puid"), request.form.text("udid"));
    if (!player) {
        // No role on this server yet: the client registers, then sends login/createrole with
        // the same platform key and device id, which name the player from then on.
        return {{{"ok", 1}, {"reg", 1}, {"token", ""}}};
    }
    GameAnswer answer = signedIn(request, *player);
    if (auto days = signInData(request.world, *player); !days.is_null()) answer.body["signindata"] = std::move(days);
    engine::log("game: player %d signed in", player->uid);
    return answer;
}

GameAnswer createRole(GameRequest& request)
{
    const auto& form = request.form;
    auto created = request.world.createRole(form.text("puid"), form.text("udid"), form.text("nickname"),
                                            form.integer("cid"));
    if (!created.player) return {refusal(created.refusal)};
    GameAnswer answer = signedIn(request, *created.player);
    // The tutorial runs after this answer (also when it is a resent creation) and never again.
    answer.body["userdata"]["no_guid"] = request.world.tutorialForNewRoles() ? 0 : 1;
    created.player->noGuide = 1;
    answer.changed = created.player;
    return answer;
}

GameAnswer logout(GameRequest& request)
{
    // The session ends either way, so an unknown token still logs out.
    request.sessions.close(request.token);
    return {{{"ok", 1}}};
}

GameAnswer payInfo(GameRequest& request)
{
    const Player& player = *request.player;
    // This answer carries the currencies as strings; every other answer sends integers.
    return {{{"ok", 1},
             {"userdata",
              {{"v_money1", std::to_string(player.money1)},
               {"v_money2", std::to_string(player.money2)},
               {"vip", player.vip}}},
             {"next_vip", request.world.nextVip(player)},
             {"next_vip_info", request.world.nextVipInfo(player)}}};
}

GameAnswer envelopeOnly(GameRequest&) { return {}; }

GameAnswer payOrder(GameRequest& request)
{
    Player& player = *request.player;
    const auto payment = request.world.pay(player, request.form.text("receiptData"));
    if (!payment.pack) return {refusal(payment.refusal)};
    GameAnswer answer;
    answer.body = {{"ok", 1},
                   {"price", payment.pack->price},
                   {"pay_channel", request.form.text("payChannel")},
                   {"next_vip", request.world.nextVip(player)},
                   {"next_vip_info", request.world.nextVipInfo(player)}};
    if (payment.credited) answer.changed = &player;
    return answer;
}

}  // namespace

void GameServer::addCoreEndpoints()
{
    add("login", Access::Platform, Envelope::WithoutSystem, login);
    add("login/createrole", Access::Platform, Envelope::Full, createRole);
    add("logout", Access::Open, Envelope::None, logout);
    add("role/getpayinfo", Access::Session, Envelope::None, payInfo);
    add("main/sync", Access::Session, Envelope::Full, envelopeOnly);
    add("main/index", Access::Session, Envelope::Full, envelopeOnly);
    add("pay/order_1/", Access::Session, Envelope::Full, payOrder);
}
