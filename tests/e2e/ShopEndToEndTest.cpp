// The shop and recharge played for real, with the server's request log showing what the
// client sent.
//
// A new player opens the shop tab, spends the starting crystals on one draw (the card is
// presented over the hub), is refused the next one for want of crystals, follows "去充值" to
// the recharge screen and buys the 30-yuan pack in the desktop store, then the 6-yuan one while
// the first receipt's answer is still out. The server checks the signed receipts, credits 300
// crystals twice (the first recharge) and 60, and the banner moves on to the next VIP step;
// the gold button opens no second recharge screen and the VIP banner opens
// the recharge rewards.
//
// Then, with currencies set and the next draw chosen by test controls, the player comes back:
// the shop opens at the exchange rows (souls for one exchange), a hero exchange spends them, a
// draw gives the chosen card, a server product gives its two cards, the god exchange confirms
// the card whose request went out (a second tap during the delayed answer changes nothing) and
// the old exchange takes four chosen heroes for a previous-generation one.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "EndToEnd.h"

namespace {

using ShopEndToEnd = e2e::EndToEndTest;
using nlohmann::json;

const std::string kNickname = "商店测试";
// The card the second visit's draw gives (a test control chooses it): a bronze hero, so that
// the old exchange may take it.
constexpr int kChosenHero = 19;
const std::string kChosenHeroName = "北冕座";

// Leaves the acquisition screen: a tap skips its animation, the next one leaves.
const std::string kLeaveAcquisition = "tap 320 300\nwait 0.5\ntap 320 300";

// The world position of the first visible node showing this text; null when there is none.
const json* shownText(const json& scene, const std::string& text) {
    return e2e::findNode(scene, [&](const json& node) { return node.value("text", "") == text && node.value("visible", false); });
}

size_t countImages(const json& scene, const std::string& image) {
    size_t count = 0;
    e2e::forEachNode(scene, [&](const json& node) { count += node.value("visible", false) && node.value("image", "") == image; });
    return count;
}

TEST_F(ShopEndToEnd, DrawsExchangesProductsAndARechargeThroughTheDesktopStore) {
    const e2e::fs::path log = dir_ / "requests.jsonl";
    e2e::ServerProcess server(dir_ / "world.sqlite", log);
    const int port = server.httpPort();
    ASSERT_GT(port, 0) << "gxserver did not report its ports";

    // --- a new player: a draw, the refusal, two recharges -----------------------------------
    // The first receipt's answer comes late, so that the second is bought while it is out.
    ASSERT_TRUE(e2e::postTestControl(port, "fault", R"({"path":"pay/order_1/","kind":"delay","ms":3000})"));
    const e2e::ClientRun first = play(port, "recharge",
                                      e2e::signUpScript(kNickname) +
                                      e2e::script({
                                          "tap-image homeImage/nav_button_6_0.png",
                                          "expect-text 潘多拉宝盒 10",
                                          "expect-text 商  店",
                                          "wait 1",
                                          "shot shop",
                                          "tap-image cardImage/button_get_1.png",
                                          "expect-text 获得到卡牌 10",
                                          "wait 3",
                                          "shot luck-box-result",
                                          "tap 320 300",
                                          "expect-text 潘多拉宝盒 10",
                                          "expect-text 0",
                                          "tap-image cardImage/button_get_1.png",
                                          "expect-text 去充值 10",
                                          "tap-text 去充值",
                                          "expect-text 充 值 10",
                                          "wait 1",  // the screen slides in
                                          "expect-text 再充值10元即可成为VIP1 10",
                                          "expect-text 晶石 x60",
                                          "shot recharge",
                                          "tap-text 充30元",
                                          "expect-text 确认支付 5",
                                          "tap-text 确认支付",
                                          // A second purchase while the first receipt's answer is late.
                                          "tap-text 充6元",
                                          "expect-text 确认支付 5",
                                          "tap-text 确认支付",
                                          "expect-text 再充值14元即可成为VIP2 15",
                                          "expect-text 660 5",
                                          "expect-image homeImage/vip/ico_vip2.png",
                                          "shot recharged",
                                          // The top bar's gold button: no second recharge screen.
                                          "tap 500 1096",
                                          "wait 1",
                                          "dump gold-button",
                                          // The VIP banner opens the rewards it already has.
                                          "tap-text 再充值14元即可成为VIP2",
                                          "expect-text 充值奖励 5",
                                          "quit",
                                      }));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    for (const char* shot : {"shop", "luck-box-result", "recharge", "recharged"})
        EXPECT_TRUE(shotExists(shot)) << shot;
    // The receipt itself never reaches the log.
    EXPECT_EQ(first.output.find("\"sig\""), std::string::npos);
    EXPECT_EQ(e2e::loggedBodies(log, "shop/index"), std::vector<std::string>{""});
    EXPECT_EQ(e2e::loggedBodies(log, "shop/luckly_card"), (std::vector<std::string>{"ver=1.5.0&type=m1", "ver=1.5.0&type=m1"}));
    EXPECT_EQ(e2e::loggedBodies(log, "pay/product_list"), std::vector<std::string>{"payChannel=iap"});
    // Both receipts went out, one after the other, and both were credited (30 doubled, then 6).
    const auto orders = e2e::loggedBodies(log, "pay/order_1/");
    ASSERT_EQ(orders.size(), 2u);
    for (const std::string& order : orders)
        EXPECT_TRUE(std::regex_match(order, std::regex(R"(receiptData=\*\*\*&pfid=[^&]*&payChannel=iap&ver=1\.5\.0)"))) << order;
    size_t titles = 0;
    e2e::forEachNode(dump("gold-button"), [&](const json& node) { titles += node.value("text", "") == "充 值"; });
    EXPECT_EQ(titles, 1u);
    EXPECT_TRUE(e2e::loggedBodies(log, "award/pay_award_list").empty()) << "the float shows the rewards it was given";

    // --- back with souls, god souls and 250 crystals; the next draw chosen ----------------------
    ASSERT_TRUE(e2e::postTestControl(port, "currencies", R"({"nickname":")" + kNickname +
                                                             R"(","v_money2":250,"v_money_s1":10,"v_money_s4":500})"));
    ASSERT_TRUE(e2e::postTestControl(port, "shop_draw", R"({"cards":[{"type":1,"cid":)" + std::to_string(kChosenHero) + "}]}"));
    // The first god exchange's answer comes late: a second tap meanwhile must not change it.
    ASSERT_TRUE(e2e::postTestControl(port, "fault", R"({"path":"shop/exchange_card_sort_4","kind":"delay","ms":1500})"));
    const e2e::ClientRun second = play(port, "exchanges",
                                       e2e::script({
                                           "expect-text 一区 星辰 30",
                                           "tap-image welcome/buttonStar0.png",
                                           "expect-text 签到奖励 15",
                                           "tap 576 1064",
                                           "expect-text 世界BOSS 每日20:00开启 15",
                                           // Souls for one exchange: the shop opens at the exchange rows.
                                           "tap-image homeImage/nav_button_6_0.png",
                                           "expect-text 战魂兑换辉铠使 10",
                                           "wait 0.5",
                                           "shot at-exchanges",
                                           // The bronze hero's button (row 2, column 0).
                                           "tap 113 770",
                                           "expect-text 获得到卡牌 10",
                                           "wait 3",
                                           "tap 320 300",
                                           "expect-text 战魂兑换辉铠使 10",
                                           "wait 0.5",
                                           "dump after-exchange",
                                           // Nothing left to afford: the shop opens at its top.
                                           "tap-image homeImage/nav_button_1_0.png",
                                           "wait 0.5",
                                           "tap-image homeImage/nav_button_6_0.png",
                                           "expect-text 潘多拉宝盒 10",
                                           "wait 0.5",
                                           "dump before-draw",
                                           "tap-image cardImage/button_get_1.png",
                                           "expect-text 获得到卡牌 10",
                                           "expect-text " + kChosenHeroName + " 10",
                                           "wait 3",
                                           "tap 320 300",
                                           "expect-text 潘多拉宝盒 10",
                                           "expect-text 150 10",
                                           "wait 0.5",
                                           "dump after-draw",
                                           // To the end of the list: the products and the card exchanges' entries.
                                           "drag 320 200 320 1000 1",
                                           "wait 1",
                                           "drag 320 200 320 1000 1",
                                           "wait 2",
                                           "expect-text 购买 10",
                                           "dump before-product",
                                           "tap-text 购买",
                                           "expect-text 获得到卡牌 10",
                                           "wait 3",
                                           "shot product-result",
                                           "tap 320 300",
                                           "expect-text 购买 10",
                                           "wait 0.5",
                                           "dump after-product",
                                           // The god exchange: the first item, then at once the second while the
                                           // first's question is delayed.
                                           "tap-image cardImage/button_get_god.png",
                                           "expect-text 神卡兑换 10",
                                           "expect-text 白羊座 10",
                                           "wait 1",
                                           "shot god-exchange",
                                           "tap 120 496",
                                           "tap 320 496",
                                           "expect-text 确定花费 x300 兑换 白羊座？ 20",
                                           "tap-text 确定",
                                           "expect-text 获得到卡牌 10",
                                           "wait 3",
                                           "tap 320 300",
                                           "expect-text x200 10",
                                           "tap-image cardImage/button2_back.png",
                                           "expect-image cardImage/button_get_god.png 10",
                                           "expect-text x200 10",
                                           // The old exchange: four of the candidates, a fifth refused.
                                           "tap-image qiandai/button_get_fogod.png",
                                           "expect-text 选择兑换材料 10",
                                           "expect-text 兑换前代辉铠使 10",
                                           "wait 1",
                                           "tap-image newCardBg/home_card_s_0.png",
                                           "expect-text 选择材料卡牌 10",
                                           "expect-text " + kChosenHeroName + " 10",
                                           "wait 1",
                                           "tap 528 919",
                                           "wait 0.3",
                                           "tap 528 781",
                                           "wait 0.3",
                                           "tap 528 643",
                                           "wait 0.3",
                                           "tap 528 505",
                                           "wait 0.3",
                                           "tap 528 367",
                                           "expect-text 最多选择4张卡牌 5",
                                           "tap-text 确定",
                                           "wait 0.3",
                                           "tap-image cardImage/button_big_sure.png",
                                           "expect-image qiandai/button_get_fogod.png 5",
                                           "wait 0.5",
                                           "shot materials",
                                           "tap-image qiandai/button_get_fogod.png",
                                           "expect-text 获得到卡牌 10",
                                           "wait 3",
                                           "tap 320 300",
                                           "expect-text 选择兑换材料 10",
                                           "wait 0.5",
                                           "dump exchanged",
                                           // Two of four: sent all the same, and the server's refusal keeps them.
                                           "tap-image newCardBg/home_card_s_0.png",
                                           "expect-text 选择材料卡牌 10",
                                           "wait 1",
                                           "tap 528 919",
                                           "wait 0.3",
                                           "tap 528 781",
                                           "wait 0.3",
                                           "tap-image cardImage/button_big_sure.png",
                                           "wait 0.5",
                                           "tap-image qiandai/button_get_fogod_0.png",
                                           "expect-text 请选择4张材料卡牌 10",
                                           "tap-text 确定",
                                           "wait 0.5",
                                           "dump refused",
                                           "quit",
                                       }),
                                       kOrderAndContent);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    for (const char* shot : {"at-exchanges", "product-result", "god-exchange", "materials"})
        EXPECT_TRUE(shotExists(shot)) << shot;

    // Opened at the exchange rows: their title near the list's top, the boxes above it.
    // The world height of the first visible label showing the text in a dump; -1 without one.
    auto worldY = [&](const std::string& name, const std::string& text) {
        const json scene = dump(name);
        const json* node = shownText(scene, text);
        return node ? (*node)["world"][1].get<double>() : -1.0;
    };
    // Opened at the exchange rows: their title near the list's top (the boxes above it).
    EXPECT_GT(worldY("at-exchanges", "战魂兑换辉铠使"), 850);
    EXPECT_EQ(worldY("at-exchanges", "潘多拉宝盒"), -1);
    // Badges on the shop's tab and the bronze hero's button; the exchange spent the souls and
    // took both away.
    EXPECT_EQ(countImages(dump("at-exchanges"), "homeImage/ico_new_msg.png"), 2u);
    EXPECT_EQ(countImages(dump("after-exchange"), "homeImage/ico_new_msg.png"), 0u);
    // A purchase keeps the list where it was.
    EXPECT_EQ(worldY("before-draw", "潘多拉宝盒"), worldY("after-draw", "潘多拉宝盒"));
    EXPECT_GT(worldY("before-product", "新手礼包：白银辉铠使和白银圣衣各一"), 0);
    EXPECT_EQ(worldY("before-product", "新手礼包：白银辉铠使和白银圣衣各一"), worldY("after-product", "新手礼包：白银辉铠使和白银圣衣各一"));
    EXPECT_EQ(countImages(dump("exchanged"), "newCardBg/home_card_s_0.png"), 4u) << "a success empties the slots";
    EXPECT_EQ(countImages(dump("refused"), "newCardBg/home_card_s_0.png"), 2u) << "a refusal keeps the chosen cards";

    // What the client sent, as the server logged it.
    EXPECT_EQ(e2e::loggedBodies(log, "shop/luckly_card"),
              (std::vector<std::string>{"ver=1.5.0&type=m1", "ver=1.5.0&type=m1", "ver=1.5.0&type=r1", "ver=1.5.0&type=m1"}));
    EXPECT_EQ(e2e::loggedBodies(log, "shop/buy_pack"), std::vector<std::string>{""});
    EXPECT_EQ(e2e::loggedBodies(log, "shop/product_list_sort_4"), std::vector<std::string>{""});
    // One request for the first item while its answer was late; the confirmation names it.
    EXPECT_EQ(e2e::loggedBodies(log, "shop/exchange_card_sort_4"),
              (std::vector<std::string>{"type=1&cid=1", "type=1&cid=1&confirm_do=1"}));
    EXPECT_EQ(e2e::loggedBodies(log, "card/exchange_lc"), std::vector<std::string>{""});
    EXPECT_EQ(e2e::loggedBodies(log, "card/choose_stuff_exchange_lc").size(), 2u);
    const auto materials = e2e::loggedBodies(log, "card/do_exchange_lc");
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_TRUE(std::regex_match(materials[0], std::regex("stuff=[0-9]+,[0-9]+,[0-9]+,[0-9]+"))) << materials[0];
    EXPECT_TRUE(std::regex_match(materials[1], std::regex("stuff=[0-9]+,[0-9]+"))) << materials[1];
}

}  // namespace
