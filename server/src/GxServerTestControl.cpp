// The test controls of a running server (--test-control): faults on requests and the
// switches tests set over HTTP. Routed here only for loopback peers.

#include "GxServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include "HttpAnswers.h"
#include "engine/base/Log.h"

using namespace answers;

// True means that the response is filled in and route() must stop. False lets the request go on,
// either because there was no fault to take for the path or because the fault was only a delay.
bool GxServer::applyFault(const std::string& path, httplib::Response& response)
{
    const auto fault = control_.take(path);
    if (!fault) return false;
    engine::log("test control: fault on %s", path.c_str());
    switch (fault->kind) {
    case Fault::Kind::Delay:
        // Only the thread that serves this connection sleeps, so other clients can be answered
        // meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(fault->milliseconds));
        return false;  // then answer normally
    case Fault::Kind::Cut:
        cutAfter(response, std::string(64, ' '), 0, "application/json");
        return true;
    case Fault::Kind::InvalidJson:
        // The text ends right after a colon, so a parser runs out of input where a value has to
        // follow.
        response.set_content("{\"ok\":1,\"userdata\":", "application/json");
        return true;
    case Fault::Kind::Status:
        answerJson(response, 200, dumpAnswer({{"ok", fault->ok}, {"msg", "测试状态 " + std::to_string(fault->ok)}}));
        return true;
    }
    return false;
}

// Runs the one control named by the path, with its arguments in a JSON body. The controls that
// change a player share a pattern: lock the world, find the player, copy the old state, make the
// change, then commit with both states; a refused commit is reported instead of success.
void GxServer::serveTestControl(const std::string& verb, const httplib::Request& request, httplib::Response& response)
{
    // An empty body counts as {}, so a control without arguments, such as clear, can be sent bare.
    // With exceptions switched off, bad JSON yields a discarded value instead of a throw.
    const auto body = nlohmann::json::parse(request.body.empty() ? "{}" : request.body, nullptr, false);
    auto fail = [&](const std::string& message) { answerJson(response, 400, dumpAnswer({{"ok", 0}, {"msg", message}})); };
    if (body.is_discarded() || !body.is_object()) return fail("the body must be a JSON object");
    // The player a control names by "uid" or "nickname"; null when there is none.
    auto playerNamed = [&]() -> Player* {
        return body.contains("uid") ? world_->find(body["uid"].get<int>()) : world_->findByNickname(body.value("nickname", ""));
    };
    try {
        if (verb == "fault") {
            const auto kind = TestControl::kindNamed(body.value("kind", ""));
            if (!kind || !body.contains("path")) return fail("fault needs \"path\" and \"kind\" (delay, cut, invalid_json, status)");
            // route() looks faults up without the leading slash, so the path is written as init,
            // not /init.
            control_.arm({*kind, body["path"].get<std::string>(), body.value("ms", 0), body.value("ok", 0), body.value("times", 1)});
        } else if (verb == "clear") {
            control_.clear();
        } else if (verb == "entry") {
            if (body.contains("empty_server_list")) control_.setEmptyServerList(body["empty_server_list"].get<bool>());
            // An absent packages field changes nothing, null passes no list at all, and an empty
            // array passes a list with no entries.
            if (body.contains("packages"))
                control_.setPackages(body["packages"].is_null() ? std::nullopt
                                                                : std::optional(body["packages"].get<std::vector<std::string>>()));
        } else if (verb == "advance") {
            // The world, the sessions and the event engine were built with this clock, and the
            // request log takes its times from it.
            clock_.advance(body.value("seconds", 0));
        } else if (verb == "level") {
            if (!body.contains("value")) return fail("level needs \"value\" and \"uid\" or \"nickname\"");
            // Held to the end of the branch, so that the lookup, the change and the commit happen
            // under one lock.
            auto lock = world_->lock();
            Player* player = playerNamed();
            if (!player) return fail("no such player");
            const Player before = *player;
            // The experience inside the new level: one short of the next makes the next win level up.
            player->level = std::clamp(body["value"].get<int>(), 1, World::kMaxPlayerLevel);
            // Comes after the level is set because the bound depends on it: if the new level needs
            // 100 points, a given 500 becomes 99.
            player->exp = std::clamp(body.value("exp", 0), 0, World::expToNextLevel(player->level) - 1);
            if (!world_->commit(*player, before)) return fail("the state file refused the change");
            engine::log("test control: player %d is level %d", player->uid, player->level);
        } else if (verb == "push") {
            if (!body.contains("message") || !body["message"].is_object()) return fail("push needs a \"message\" object");
            if (!events_->push(body.value("uid", 0), body["message"].dump())) return fail("message too long for a frame");
        } else if (verb == "socket_cut") {
            events_->cutNextFrame();
        } else if (verb == "action_points" || verb == "boss_action_points") {
            if (!body.contains("value")) return fail(verb + " needs \"value\" and \"uid\" or \"nickname\"");
            auto lock = world_->lock();
            Player* player = playerNamed();
            if (!player) return fail("no such player");
            const Player before = *player;
            // This flag picks both the player's counter and the ceiling that goes with it, so the
            // two choices below must stay matched.
            const bool boss = verb == "boss_action_points";
            ActionPoints& points = boss ? player->wbbAp : player->ap;
            // The regeneration starts over from now: the next point is a whole period away.
            points.value = std::clamp(body["value"].get<int>(), 0, boss ? BossActionPoints::kCeiling : ActionPoints::kCeiling);
            points.since = world_->now();
            if (!world_->commit(*player, before)) return fail("the state file refused the change");
            engine::log("test control: player %d has %d %saction points", player->uid, points.value, boss ? "boss " : "");
        } else if (verb == "vip") {
            if (!body.contains("value")) return fail("vip needs \"value\" and \"uid\" or \"nickname\"");
            auto lock = world_->lock();
            Player* player = playerNamed();
            if (!player) return fail("no such player");
            const Player before = *player;
            // Up to the top level the payments could reach; a later payment counts it anew.
            player->vip = std::clamp(body["value"].get<int>(), 0, world_->vipFor(std::numeric_limits<int>::max()));
            if (!world_->commit(*player, before)) return fail("the state file refused the change");
            engine::log("test control: player %d is VIP %d", player->uid, player->vip);
        } else if (verb == "give_cards") {
            if (!body.contains("type") || !body.contains("cid"))
                return fail("give_cards needs \"type\", \"cid\" and \"uid\" or \"nickname\"");
            const int type = body["type"].get<int>(), cid = body["cid"].get<int>();
            const int count = std::clamp(body.value("count", 1), 1, 200);
            if (!world_->catalogue().find(type, cid)) return fail("no such card in the catalogue");
            auto lock = world_->lock();
            Player* player = playerNamed();
            if (!player) return fail("no such player");
            const Player before = *player;
            // The cards are added first and committed once, so the whole batch goes into a single
            // commit.
            for (int i = 0; i < count; ++i) world_->giveCard(*player, type, cid);
            if (!world_->commit(*player, before)) return fail("the state file refused the change");
            engine::log("test control: player %d got %d cards %d of kind %d", player->uid, count, cid, type);
        } else if (verb == "broadcast") {
            auto lock = world_->lock();
            world_->addBroadcast({body.value("id", "test"), body.value("title", ""), body.value("color", "FFFFFF"), body.value("freq", 1)});
        } else if (auto refusal = serveEventControl(verb, body)) {
            // An optional without a value passes the verb on to the next group; an empty string
            // means done and falls through to the common ok answer at the end.
            if (!refusal->empty()) return fail(*refusal);
        } else if (auto shopRefusal = serveShopControl(verb, body)) {
            if (!shopRefusal->empty()) return fail(*shopRefusal);
        } else {
            return fail("unknown test control " + verb);
        }
    } catch (const nlohmann::json::exception& e) {
        // Wrong types and missing keys met inside the event and shop controls end up here too.
        // Leaving the try block also releases a world lock that a branch was holding.
        return fail(std::string("bad test control body: ") + e.what());
    }
    answerJson(response, 200, dumpAnswer({{"ok", 1}}));
}
