/*
 * Fills the table of paths once, in the constructor, and takes each request through it: parse,
 * check access, run the handler, save, add the envelope. The request object owns the player locks,
 * so they last until the answer's JSON is complete. Saving comes before the envelope, so a refused
 * change never reaches the client as figures.
 */
#include "GameServer.h"

#include "CardEndpoints.h"
#include "GiftEndpoints.h"
#include "GrowthEndpoints.h"
#include "HubEndpoints.h"
#include "MessageEndpoints.h"
#include "MissionEndpoints.h"
#include "RewardEndpoints.h"
#include "engine/base/Log.h"

void addStageEndpoints(GameServer& server);  // StageEndpoints.cpp
void addPayEndpoints(GameServer& server);    // PayEndpoints.cpp
void addShopEndpoints(GameServer& server, std::uint64_t seed);  // ShopEndpoints.cpp
void addExchangeEndpoints(GameServer& server);  // ExchangeEndpoints.cpp

std::string dumpAnswer(const nlohmann::json& answer)
{
    // Compact output. Invalid UTF-8, which a client can send in a form value, is replaced; the
    // default handling would throw.
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

GameServer::GameServer(World& world, Sessions& sessions, SocketEndpoint socket)
    : world_(world), sessions_(sessions), socket_(std::move(socket))
{
    addCoreEndpoints();
    addPlatformEndpoints();
    addHubEndpoints(*this);
    addStageEndpoints(*this);
    addCardEndpoints(*this);
    addGrowthEndpoints(*this);
    addPayEndpoints(*this);
    addShopEndpoints(*this, world.seed());
    addExchangeEndpoints(*this);
    addRewardEndpoints(*this);
    addMissionEndpoints(*this);
    addMessageEndpoints(*this);
    addGiftEndpoints(*this, world);
}

void GameServer::add(const std::string& path, Access access, Envelope envelope, Handler handler)
{
    // Adding a path a second time replaces its earlier handler.
    endpoints_[path] = Endpoint{access, envelope, std::move(handler)};
}

std::optional<std::string> GameServer::handle(const std::string& path, const std::string& body)
{
    const auto endpoint = endpoints_.find(path);
    if (endpoint == endpoints_.end()) return std::nullopt;
    const auto form = Form::parse(body);
    if (!form) return dumpAnswer({{"ok", 0}, {"msg", "请求格式错误"}});
    // The text is written after the player's lock is released: that is half of the work.
    return dumpAnswer(answer(endpoint->second, *form));
}

void GameRequest::hold(Player& player)
{
    // A second call for the same player does nothing: the mutex is not recursive, so locking it
    // again would block this thread on itself.
    for (const Held& h : held)
        if (h.player == &player) return;
    auto lock = world.lockPlayer(player);
    // The copy is taken under the lock, so no other request that locks this player can change it
    // between the copy and the handler's work.
    held.push_back({&player, std::move(lock), player});
}

void GameRequest::lockToRead(const Player& other)
{
    for (const Held& h : held)
        if (h.player == &other) return;
    std::unique_lock otherLock = world.lockPlayer(other, std::defer_lock);
    if (held.empty()) {
        otherLock.lock();
    } else {
        // Taken one after the other, two requests reading each other's player would wait
        // forever: let go of ours and take both at once.
        held.front().lock.unlock();
        std::lock(held.front().lock, otherLock);
        held.front().before = *held.front().player;  // it may have changed meanwhile
    }
    readLocks.push_back(std::move(otherLock));
}

bool GameRequest::commit(Player& changed)
{
    for (Held& h : held) {
        if (h.player != &changed) continue;
        if (!world.commit(changed, h.before)) return false;
        // A later refusal in the same request then goes back to this saved state, not to the start
        // of the request.
        h.before = changed;
        return true;
    }
    return world.save(changed);  // not held: nothing to undo to
}

nlohmann::json GameServer::answer(const Endpoint& endpoint, const Form& form)
{
    // Declared before the request, so it is released after the request's player locks.
    const auto shared = world_.share();
    GameRequest request{world_, sessions_, socket_, form, nullptr, form.text("token"), {}, {}};
    if (endpoint.access == Access::Session) {
        const auto uid = sessions_.resolve(request.token);
        request.player = uid ? world_.find(*uid) : nullptr;
        // A valid token whose player cannot be found gets the same answer as an expired one.
        if (!request.player) return {{"ok", kExpired}, {"msg", "登录已过期，请重新登录"}};
        request.hold(*request.player);
    }
    // Platform and Open paths leave request.player null; they get an envelope only if the handler
    // sets envelopeFor.
    if (endpoint.access == Access::Platform && !platform_.verify(form.text("puid"), form.text("ltoken")))
        return {{"ok", 0}, {"msg", PlatformAccounts::kRefusedLogin}};
    GameAnswer answer = endpoint.handler(request);
    if (answer.changed && !request.commit(*answer.changed)) return {{"ok", 0}, {"msg", World::kSaveFailed}};
    Player* shown = answer.envelopeFor ? answer.envelopeFor : request.player;
    if (endpoint.envelope != Envelope::None && shown) {
        // A handler that wrote its own "userdata" keeps it, while "team" is always written here.
        if (!answer.body.contains("userdata")) answer.body["userdata"] = views::userdata(world_, *shown, {}, socket_);
        answer.body["team"] = views::team(world_, *shown);
        if (endpoint.envelope == Envelope::Full)
            answer.body["system"] = {{"data_version", world_.catalogue().dataVersion()}};
        if (!answer.levelup.is_null()) answer.body["levelup"] = std::move(answer.levelup);
        if (!answer.awardCards.empty()) answer.body["award_card"] = std::move(answer.awardCards);
    }
    if (!answer.body.contains("ok")) answer.body["ok"] = 1;
    // The move is needed because a returned member, unlike a returned local, would be copied.
    return std::move(answer.body);
}
