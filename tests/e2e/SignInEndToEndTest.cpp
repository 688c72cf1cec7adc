// The whole sign-in played for real: gxserver on free loopback ports, gxclient headless with a
// script, as a player would go through it. The first run downloads the resource package (held
// back by the server for a moment so that its progress shows), chooses a server, registers a
// new player and reaches the hub; the second run on the same data directory finds its server
// and player again and goes straight into the hub.
#include "EndToEnd.h"

namespace {

using SignInEndToEnd = e2e::EndToEndTest;

TEST_F(SignInEndToEnd, NewPlayerRegistersAndReachesTheHubThenComesBackStraightIn) {
    e2e::ServerProcess server(dir_ / "world.sqlite");
    ASSERT_GT(server.httpPort(), 0) << "gxserver did not report its ports";
    ASSERT_TRUE(e2e::postTestControl(server.httpPort(), "fault",
                                     R"({"path":"res/gx_patch_1.zip","kind":"delay","ms":3000,"times":1})"));

    const e2e::ClientRun first = play(server.httpPort(), "first",
                                      "shot splash\n"
                                      "expect-text 更新资源:gx_patch_1.zip [0.0%] 10\n"
                                      "shot download\n"
                                      "expect-text 一区 星辰 30\n"
                                      "shot welcome\n"
                                      "tap-text 一区 星辰\n"
                                      "expect-text 二区 圣域 5\n"
                                      "shot servers\n"
                                      "tap-text 二区 圣域\n"
                                      "tap-image welcome/buttonStar0.png\n"
                                      "expect-text 选择一个黄金辉铠使 15\n"
                                      "tap-image cardsy/card_equip1_9_face.png\n"
                                      "wait 0.5\n"
                                      "shot register-hero\n"
                                      "tap-image cardImage/button_big_sure.png\n"
                                      "expect-text 填写昵称 20\n"
                                      "type 星&月\n"
                                      "shot register-nickname\n"
                                      "tap-image cardImage/button_big_sure.png\n"
                                      "expect-text --outside-fields 星&月 15\n"
                                      "shot hub\n"
                                      "quit\n",
                                      kOrderAndContent);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    for (const char* shot :
         {"splash", "download", "welcome", "servers", "register-hero", "register-nickname", "hub"})
        EXPECT_TRUE(shotExists(shot)) << shot;

    // The chosen server is remembered, the server knows the player by this device, and an old
    // player starts on the home tab with the line-up.
    const e2e::ClientRun second = play(server.httpPort(), "second",
                                       "expect-text 二区 圣域 30\n"
                                       "tap-image welcome/buttonStar0.png\n"
                                       "expect-text 星&月 15\n"
                                       "expect-text 世界BOSS 每日20:00开启 20\n"
                                       "shot home\n"
                                       "quit\n",
                                       kOrderAndContent);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(shotExists("home"));

    // The device id, the platform account and its token stay out of the client's log.
    std::ifstream identityFile(dir_ / "client" / "gx_identity.json");
    const auto identity = nlohmann::json::parse(identityFile, nullptr, false);
    ASSERT_TRUE(identity.is_object());
    const std::string udid = identity.value("udid", ""), ltoken = identity.value("ltoken", "");
    ASSERT_EQ(udid.size(), 32u);
    ASSERT_FALSE(ltoken.empty());
    for (const std::string& secret : {udid, ltoken, "local-" + udid.substr(8, 12)}) {
        EXPECT_EQ(first.output.find(secret), std::string::npos) << secret;
        EXPECT_EQ(second.output.find(secret), std::string::npos) << secret;
    }
}

}  // namespace
