// Recharge paths: the packs with the player's VIP progress, and the recharge rewards.
// "pay/order_1/" (the receipt check) stays with the sign-in paths; its rules live in World.

#include "GameServer.h"

namespace {

// A recharge reward: reached once the player has paid this much in total.
struct RechargeAward {
    int id;
    int yuan;
    const char* title;
    int type;  // card kind of the rewarded item
    int sort;
    int ico;
};

constexpr RechargeAward kRechargeAwards[] = {
    {9001, 10, "累计充值10元：白银辉铠使一名", 1, 2, 20},
    {9002, 50, "累计充值50元：黄金圣衣一件", 2, 3, 5},
    {9003, 100, "累计充值100元：晶石宝箱", 4, 1, 102},
    {9004, 500, "累计充值500元：黄金辉铠使一名", 1, 3, 7},
};

// Status 0 below the threshold, 1 reached. Collecting (status 2) belongs to the awards screen's
// path, which keeps what was collected.
nlohmann::json rechargeAwards(const Player& player)
{
    nlohmann::json list = nlohmann::json::array();
    for (const RechargeAward& award : kRechargeAwards)
        list.push_back({{"id", award.id},
                        {"title", award.title},
                        {"type", award.type},
                        {"sort", award.sort},
                        {"ico", award.ico},
                        {"status", player.paidYuan >= award.yuan ? 1 : 0}});
    return list;
}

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
             {"award_list", rechargeAwards(player)},
             {"pay_list", packs},
             {"is_first", first ? 1 : 0},
             {"next_vip", world.nextVip(player)},
             {"next_vip_info", world.nextVipInfo(player)}}};
}

GameAnswer payAwardList(GameRequest& request) { return {{{"ok", 1}, {"award_list", rechargeAwards(*request.player)}}}; }

}  // namespace

void addPayEndpoints(GameServer& server)
{
    server.add("pay/product_list", GameServer::Access::Session, GameServer::Envelope::Full, productList);
    // The awards screen may serve this list itself (with what was collected); this one stands
    // in until then.
    if (!server.knows("award/pay_award_list"))
        server.add("award/pay_award_list", GameServer::Access::Session, GameServer::Envelope::Full, payAwardList);
}
