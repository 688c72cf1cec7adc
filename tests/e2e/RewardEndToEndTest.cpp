// The awards played for real: a new player comes back, signs in for the first day on the
// sign-in float, closes it, opens the awards screen from the home screen, collects the
// collectable game award and sees the card it gave.
#include <string>

#include "EndToEnd.h"

namespace {

using RewardEndToEnd = e2e::EndToEndTest;

TEST_F(RewardEndToEnd, ANewPlayerCollectsTheFirstGameAwardOnce) {
    e2e::ServerProcess server(dir_ / "world.sqlite");
    const int port = server.httpPort();
    ASSERT_GT(port, 0) << "gxserver did not report its ports";
    const e2e::ClientRun signUp = play(port, "sign-up", e2e::signUpScript("奖励测试") + e2e::script({"quit"}));
    ASSERT_EQ(signUp.exitCode, 0) << signUp.output;
    const e2e::ClientRun run = play(port, "awards",
                                    e2e::script({
                                        "expect-text 一区 星辰 30",
                                        "tap-image welcome/buttonStar0.png",
                                        "expect-text 签到奖励 15",
                                        "expect-text 第7天：水晶x100 5",
                                        "tap-image cardImage/button_get_award.png",
                                        "expect-image cardImage/ico_finish_end.png 5",
                                        "shot signed-in",
                                        "tap 576 1064",
                                        "wait 0.5",
                                        "tap-image homeImage/button_main_award.png",
                                        "expect-text 首次登录奖励：青铜辉铠使一名 10",
                                        "expect-text 新手礼包：银币x5000 5",
                                        // The screen slides in; its collect button is tapped once inside.
                                        "expect-image cardImage/button_get_award.png 10",
                                        "wait 1",
                                        "tap-image cardImage/button_get_award.png",
                                        "expect-text 获得到卡牌 10",
                                        "shot presented",
                                        "quit",
                                    }));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(shotExists("presented"));
}

}  // namespace
