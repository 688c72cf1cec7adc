// The card tab played for real. A new player sells a spare hero from the hero bag, finds the
// armour bag empty, fills the free line-up position from the chooser, puts the stone on the
// new position and takes it off again from the stone's detail. The server's request log
// shows the bodies the client sent: 0-based positions for the hero chooser, 1-based ones for
// the line-up changes.
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "EndToEnd.h"

namespace {

using CardEndToEnd = e2e::EndToEndTest;
using nlohmann::json;

TEST_F(CardEndToEnd, SellFillEquipAndTakeOff) {
    const e2e::fs::path log = dir_ / "requests.jsonl";
    e2e::ServerProcess server(dir_ / "world.sqlite", log);
    const int port = server.httpPort();
    ASSERT_GT(port, 0) << "gxserver did not report its ports";
    const e2e::ClientRun signUp = play(port, "sign-up", e2e::signUpScript("卡牌测试") + e2e::script({"quit"}));
    ASSERT_EQ(signUp.exitCode, 0) << signUp.output;

    // A new player: the chosen hero and a companion stand, four spare heroes and one stone.
    const e2e::ClientRun cards = play(port, "cards",
                                      e2e::script({
                                          "expect-text 一区 星辰 30",
                                          "tap-image welcome/buttonStar0.png",
                                          // The day's first login shows the sign-in awards: closed.
                                          "expect-text 签到奖励 15",
                                          "tap 576 1064",
                                          "expect-text 世界BOSS 每日20:00开启 15",
                                          "tap-image homeImage/nav_button_2_0.png",
                                          "expect-text 上阵卡牌数 2 / 3 10",
                                          "wait 0.5",  // the tab slides in
                                          "shot lineup",
                                          "tap-text 辉铠使",
                                          "expect-text 人物卡牌数 6 / 60 10",
                                          "tap-image cardImage/botton_double_sale.png",
                                          // The topmost sale button is the last row's.
                                          "expect-text 确认出售天琴座？ 5",
                                          "tap-text 确定",
                                          "expect-text 人物卡牌数 5 / 60 10",
                                          "shot sold",
                                          "tap-text 圣衣",
                                          // The text ends with a space: two before the time-out.
                                          "expect-text 你还没有圣衣！获得途径：“战斗—副本”中获得  10",
                                          "shot empty-armour",
                                          "tap-text 阵容",
                                          "tap-text 点击上阵卡牌",
                                          "expect-text 选择上阵 - 辉铠使",
                                          "expect-image cardImage/button_battle.png 10",
                                          "wait 0.5",  // the chooser slides in
                                          "shot chooser",
                                          "expect-image cardImage/button_battle.png 10",
                                          "tap-image cardImage/button_battle.png",
                                          "expect-text 上阵卡牌数 3 / 3 10",
                                          "tap-image cardImage/card_add_qhs.png",
                                          "expect-text 选择装备 - 强化石",
                                          "expect-image cardImage/button_equip.png 10",
                                          "tap-image cardImage/button_equip.png",
                                          "expect-text 上阵卡牌数 3 / 3 10",
                                          "wait 0.5",
                                          "shot equipped",
                                          "dump equipped",
                                          "quit",
                                      }));
    ASSERT_EQ(cards.exitCode, 0) << cards.output;

    EXPECT_EQ(e2e::loggedBodies(log, "card/bag_list"), (std::vector<std::string>{"type=1", "type=2"}));
    const auto sales = e2e::loggedBodies(log, "card/sale_role");
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_TRUE(std::regex_match(sales[0], std::regex("bid=[0-9]+"))) << sales[0];
    // Each chooser asks once, and once more when the choice's answer brings the new line-up.
    EXPECT_EQ(e2e::loggedBodies(log, "card/choose_role"), (std::vector<std::string>{"position=2", "position=2"}));
    const auto heroIn = e2e::loggedBodies(log, "card/active_role");
    ASSERT_EQ(heroIn.size(), 1u);
    EXPECT_TRUE(std::regex_match(heroIn[0], std::regex("position=3&bid=[0-9]+"))) << heroIn[0];
    // The tile tapped is the stone slot of the position just filled (the third).
    EXPECT_EQ(e2e::loggedBodies(log, "card/choose_equip_2"), (std::vector<std::string>{"", ""}));
    const auto stoneOn = e2e::loggedBodies(log, "card/active_equip_2");
    ASSERT_EQ(stoneOn.size(), 1u);
    EXPECT_TRUE(std::regex_match(stoneOn[0], std::regex("position=3&bid=[0-9]+"))) << stoneOn[0];

    // The stone now shows in the first position's slot; its face opens its detail.
    const json equipped = dump("equipped");
    const json* stone = e2e::findNode(equipped, [](const json& node) {
        return std::regex_match(node.value("image", ""), std::regex("cardqhs/card_equip2_[0-9]+_face\\.png"));
    });
    ASSERT_NE(stone, nullptr) << "no stone in the line-up";
    const std::string stoneFace = stone->at("image");

    const e2e::ClientRun takeOff = play(port, "take-off",
                                        e2e::script({
                                            "expect-text 一区 星辰 30",
                                            "tap-image welcome/buttonStar0.png",
                                            "expect-text 签到奖励 15",  // not signed in yet: shown again
                                            "tap 576 1064",
                                            "expect-text 世界BOSS 每日20:00开启 15",
                                            "tap-image homeImage/nav_button_2_0.png",
                                            "expect-text 上阵卡牌数 3 / 3 10",
                                            "wait 0.5",  // the tab slides in
                                            "tap-image " + stoneFace,
                                            "expect-image cardImage/button_detail_done.png",
                                            "expect-image cardImage/button_detail_combin.png",
                                            // No shot: the detail covers the top bar, whose texts the layout
                                            // check would count as shown beneath it.
                                            "tap-image cardImage/button_detail_done.png",
                                            "expect-image cardImage/card_add_qhs.png",
                                            "shot taken-off",
                                            "quit",
                                        }));
    ASSERT_EQ(takeOff.exitCode, 0) << takeOff.output;
    const auto detail = e2e::loggedBodies(log, "card/card_info");
    ASSERT_EQ(detail.size(), 1u);
    EXPECT_TRUE(std::regex_match(detail[0], std::regex("type=3&bid=[0-9]+"))) << detail[0];
    EXPECT_EQ(e2e::loggedBodies(log, "card/off_equip_2"), std::vector<std::string>{"position=3"});
}

}  // namespace
