#include "GameServer.h"

#include "GiftEndpoints.h"
#include "HubEndpoints.h"
#include "MessageEndpoints.h"
#include "MissionEndpoints.h"
#include "RewardEndpoints.h"
#include "engine/base/Log.h"

void addStageEndpoints(GameServer& server);  // StageEndpoints.cpp

std::string dumpAnswer(const nlohmann::json& answer)
{
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

GameServer::GameServer(World& world, Sessions& sessions, SocketEndpoint socket)
    : world_(world), sessions_(sessions), socket_(std::move(socket))
{
    addCoreEndpoints();
    addHubEndpoints(*this);
    addStageEndpoints(*this);
    addRewardEndpoints(*this);
    addMissionEndpoints(*this);
    addMessageEndpoints(*this);
    addGiftEndpoints(*this);
}

void GameServer::add(const std::string& path, Access access, Envelope envelope, Handler handler)
{
    endpoints_[path] = Endpoint{access, envelope, std::move(handler)};
}

std::optional<std::string> GameServer::handle(const std::string& path, const std::string& body)
{
    const auto endpoint = endpoints_.find(path);
    if (endpoint == endpoints_.end()) return std::nullopt;
    const auto form = Form::parse(body);
    if (!form) return dumpAnswer({{"ok", 0}, {"msg", "请求格式错误"}});
    // The text is written after the world's lock is released: that is half of the work.
    return dumpAnswer(answer(endpoint->second, *form));
}

nlohmann::json GameServer::answer(const Endpoint& endpoint, const Form& form)
{
    auto lock = world_.lock();
    GameRequest request{world_, sessions_, socket_, form, nullptr, form.text("token")};
    if (endpoint.access == Access::Session) {
        const auto uid = sessions_.resolve(request.token);
        request.player = uid ? world_.find(*uid) : nullptr;
        if (!request.player) return {{"ok", kExpired}, {"msg", "登录已过期，请重新登录"}};
    }
    GameAnswer answer = endpoint.handler(request);
    if (answer.changed && !world_.save(*answer.changed)) return {{"ok", 0}, {"msg", "服务器存档失败，请稍后再试"}};
    Player* shown = answer.envelopeFor ? answer.envelopeFor : request.player;
    if (endpoint.envelope != Envelope::None && shown) {
        if (!answer.body.contains("userdata")) answer.body["userdata"] = views::userdata(world_, *shown, {}, socket_);
        answer.body["team"] = views::team(world_, *shown);
        if (endpoint.envelope == Envelope::Full)
            answer.body["system"] = {{"data_version", world_.catalogue().dataVersion()}};
        if (!answer.levelup.is_null()) answer.body["levelup"] = std::move(answer.levelup);
        if (!answer.awardCards.empty()) answer.body["award_card"] = std::move(answer.awardCards);
    }
    if (!answer.body.contains("ok")) answer.body["ok"] = 1;
    return std::move(answer.body);
}
