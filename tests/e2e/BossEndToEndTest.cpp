// The world boss played for real, with the event's schedule shortened by the server's test
// controls: the lobby counts down to the opening and shows the boss live, an attack plays its
// fight over the lobby and comes back to it with the player's own line, and two quick taps on
// the close button leave the hub showing.
#include <regex>
#include <string>

#include "EndToEnd.h"

namespace {

using BossEndToEnd = e2e::EndToEndTest;
using nlohmann::json;

const std::string kNickname = "斗士";

TEST_F(BossEndToEnd, CountdownToTheOpeningThenAnAttackAndBackToTheHub) {
    e2e::ServerProcess server(dir_ / "world.sqlite");
    const int port = server.httpPort();
    ASSERT_GT(port, 0) << "gxserver did not report its ports";
    const e2e::ClientRun signUp = play(port, "sign-up", e2e::signUpScript(kNickname) + e2e::script({"quit"}));
    ASSERT_EQ(signUp.exitCode, 0) << signUp.output;

    // The boss opens 8 s from now: time to sign in and open the lobby before it does.
    ASSERT_TRUE(e2e::postTestControl(port, "boss", R"({"schedule":{"wait":8,"run":600,"rest":60}})"));
    const e2e::ClientRun lobby = play(port, "lobby",
                                      e2e::script({
                                          "expect-text 一区 星辰 30",
                                          "tap-image welcome/buttonStar0.png",
                                          // The day's first login shows the sign-in awards: closed.
                                          "expect-text 签到奖励 15",
                                          "tap 576 1064",
                                          "expect-text 世界BOSS 每日20:00开启 15",
                                          "tap-text 世界BOSS 每日20:00开启",
                                          "expect-text 世界BOSS战 10",
                                          "expect-text 开启倒计时 10",
                                          "shot before",
                                          "expect-text 1000000/1000000 15",
                                          "tap-text 普通攻击",
                                          "expect-image boss/t_harm.png 10",
                                          "expect-image fightImage/text_continue.png 60",
                                          "shot fight",
                                          "tap 320 568",
                                          "expect-text 世界BOSS战 10",
                                          "wait 1",
                                          "dump after",
                                          "shot during",
                                          "tap 607 1103",
                                          "wait 0.05",
                                          "tap 607 1103",
                                          "expect-text " + kNickname + " 10",
                                          "quit",
                                      }));
    ASSERT_EQ(lobby.exitCode, 0) << lobby.output;

    // Back in the lobby: the player's own line heads its list.
    static const std::regex ownLine("你对BOSS造成了 [0-9]+ 点伤害");
    const json after = dump("after");
    ASSERT_TRUE(after.is_object());
    EXPECT_NE(e2e::findNode(after, [](const json& n) { return std::regex_match(n.value("text", ""), ownLine); }), nullptr);
    EXPECT_TRUE(shotExists("before"));
    EXPECT_TRUE(shotExists("fight"));
    EXPECT_TRUE(shotExists("during"));
}

}  // namespace
