// The shop's test controls (--test-control): the next luck-box draw's cards, and a player's
// currencies, so that a test can play the shop from the figures it needs.

#include "GxServer.h"

#include <algorithm>
#include <array>

#include "engine/base/Log.h"

namespace {

constexpr std::size_t kMostForcedCards = 12;  // what one answer presents

}  // namespace

std::optional<std::string> GxServer::serveShopControl(const std::string& verb, const nlohmann::json& body)
{
    if (verb == "shop_draw") {
        if (!body.contains("cards") || !body["cards"].is_array() || body["cards"].empty() || body["cards"].size() > kMostForcedCards)
            return std::string("shop_draw needs \"cards\": 1 to 12 of {\"type\",\"cid\"}");
        std::vector<const CardType*> cards;
        for (const auto& card : body["cards"]) {
            const CardType* kind = world_->catalogue().find(card.at("type").get<int>(), card.at("cid").get<int>());
            if (!kind) return std::string("no such card " + card.dump());
            cards.push_back(kind);
        }
        world_->forceNextDraw(std::move(cards));
        engine::log("test control: the next luck-box draw gives %zu chosen cards", body["cards"].size());
        return std::string();
    }
    if (verb != "currencies") return std::nullopt;
    auto lock = world_->lock();
    Player* player = body.contains("uid") ? world_->find(body["uid"].get<int>()) : world_->findByNickname(body.value("nickname", ""));
    if (!player) return std::string("no such player");
    const Player before = *player;
    // Each named currency is set; the others stay as they are.
    auto set = [&](const char* name, int& figure) {
        if (body.contains(name)) figure = std::max(0, body[name].get<int>());
    };
    set("v_money1", player->money1);
    set("v_money2", player->money2);
    static constexpr std::array<const char*, 4> kSouls{"v_money_s1", "v_money_s2", "v_money_s3", "v_money_s4"};
    static constexpr std::array<const char*, 4> kFragments{"v_money_p1", "v_money_p2", "v_money_p3", "v_money_p4"};
    for (std::size_t i = 0; i < kSouls.size(); ++i) {
        set(kSouls[i], player->moneyS[i]);
        set(kFragments[i], player->moneyP[i]);
    }
    if (!world_->commit(*player, before)) return std::string("the state file refused the change");
    engine::log("test control: player %d has new currencies", player->uid);
    return std::string();
}
