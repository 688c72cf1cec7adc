// The shop and recharge played for real: a new player opens the shop tab, spends the starting
// crystals on one draw (the card is presented over the hub), is refused the next one for want
// of crystals, follows "去充值" to the recharge screen and buys the 30-yuan pack in the desktop
// store. The server checks the signed receipt, credits 300 crystals twice (the first recharge)
// and the banner moves on to the next VIP step.
#include <string>

#include "EndToEnd.h"

namespace {

using ShopEndToEnd = e2e::EndToEndTest;

TEST_F(ShopEndToEnd, ADrawARefusalAndARechargeThroughTheDesktopStore) {
    e2e::ServerProcess server(dir_ / "world.sqlite");
    const int port = server.httpPort();
    ASSERT_GT(port, 0) << "gxserver did not report its ports";
    const e2e::ClientRun run = play(port, "shop",
                                    e2e::signUpScript("商店测试") +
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
                                        "expect-text 再充值20元即可成为VIP2 10",
                                        "expect-text 600 5",
                                        "expect-image homeImage/vip/ico_vip2.png",
                                        "shot recharged",
                                        "quit",
                                    }));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* shot : {"shop", "luck-box-result", "recharge", "recharged"}) EXPECT_TRUE(shotExists(shot)) << shot;
    // The receipt itself never reaches the log.
    EXPECT_EQ(run.output.find("\"sig\""), std::string::npos);
}

}  // namespace
