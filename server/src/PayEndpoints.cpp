// Recharge paths: the packs with the player's VIP progress and the recharge rewards (the
// awards screen's list, "award/pay_award_list", with what was collected).
// "pay/order_1/" (the receipt check) stays with the sign-in paths; its rules live in World.

#include "GameServer.h"
#include "RewardEndpoints.h"

namespace {

GameAnswer productList(GameRequest& request)
{
    const Player& player = *request.player;
    const World& world = request.world;
    const bool first = World::isFirstRecharge(player);
    nlohmann::json packs = nlohmann::json::array();
    for (const PayPack& pack : world.payPacks())
        packs.push_back({{"pid", pack.pid},
                         {"price", pack.price},
                         {"v_money2", pack.crystals},
                         {"desc", first ? "首充双倍，实得" + std::to_string(2 * pack.crystals) + "晶石" : pack.desc}});
    return {{{"ok", 1},
             {"award_list", rechargeAwardList(world, player)},
             {"pay_list", packs},
             {"is_first", first ? 1 : 0},
             {"next_vip", world.nextVip(player)},
             {"next_vip_info", world.nextVipInfo(player)}}};
}

}  // namespace

void addPayEndpoints(GameServer& server)
{
    server.add("pay/product_list", GameServer::Access::Session, GameServer::Envelope::Full, productList);
}
