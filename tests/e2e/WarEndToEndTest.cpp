// The constellation war played for real, reached from the home screen's war entry ("sw_type"
// 1), with the war's schedule shortened by the server's test controls: the screen counts down
// to the start, runs live from the pushes, an attack plays its fight and starts the cooldown,
// the cooldown is bought away, the war ends with its result, and two quick taps on the close
// button leave the hub showing. The client asks for the war's state exactly once when it
// opens and once at each of the two phase changes. Then the server makes the sanctuary contest
// the war entry's, and the next sign-in opens that one.
#include <fstream>
#include <regex>
#include <string>

#include "EndToEnd.h"

namespace {

using WarEndToEnd = e2e::EndToEndTest;
using nlohmann::json;

const std::string kNickname = "战士";

// Design coordinates on a 640 × 1136 screen: the panel's attack button (the table starts
// under the 90 high title plate; the button stands 100 over the middle of the 960 high panel)
// and the close button.
constexpr const char* kTapAttack = "tap 320 666";
constexpr const char* kTapClose = "tap 600 1104";

size_t count(const std::string& text, const std::regex& pattern) {
    return static_cast<size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

bool visibleText(const json& root, const std::string& text) {
    return e2e::findNode(root, [&](const json& n) { return n.value("visible", false) && n.value("text", "") == text; }) != nullptr;
}

TEST_F(WarEndToEnd, CountdownLiveAttackCooldownBoughtEndAndBackToTheHub) {
    e2e::ServerProcess server(dir_ / "world.sqlite", dir_ / "requests.jsonl");
    const int port = server.httpPort();
    ASSERT_GT(port, 0) << "gxserver did not report its ports";
    const e2e::ClientRun signUp = play(port, "sign-up", e2e::signUpScript(kNickname) + e2e::script({"quit"}));
    ASSERT_EQ(signUp.exitCode, 0) << signUp.output;

    // The new player's sign (射手座) fights on the first side. The war starts 10 s from now:
    // time to sign in and open it before it does; it runs 35 s, with a cooldown of 30 s.
    ASSERT_TRUE(e2e::postTestControl(port, "war", R"({"kind":1,"schedule":{"wait":10,"run":35,"rest":600},"cooldown":30})"));
    const e2e::ClientRun war = play(port, "war",
                                    e2e::script({
                                        "expect-text 一区 星辰 30",
                                        "tap-image welcome/buttonStar0.png",
                                        "expect-text 签到奖励 15",
                                        "tap 576 1064",
                                        "expect-text 星座战 每日21:00开启 15",
                                        "tap-text 星座战 每日21:00开启",
                                        "expect-text 星座战争 10",
                                        "expect-text 活动开启倒计时 10",
                                        "expect-text 射手座 10",
                                        "shot waiting",
                                        "expect-text 结束倒计时 00 分钟 33 秒 15",
                                        kTapAttack,
                                        // The fight, skipped to its result.
                                        "expect-image fightImage/fight_skip.png 15",
                                        "tap-image fightImage/fight_skip.png",
                                        "expect-image fightImage/text_continue.png 30",
                                        "tap 320 568",
                                        "expect-text 星座战争 10",
                                        "expect-text 冷却时间 20s 30",
                                        "shot running",
                                        // Still cooling down: the offer, and the purchase.
                                        kTapAttack,
                                        "expect-text 购买 10",
                                        "tap-text 购买",
                                        "wait 2",
                                        "dump bought",
                                        // The end, then the close button twice.
                                        "expect-text 结束倒计时 00 分钟 02 秒 40",
                                        "wait 4",
                                        "shot ended",
                                        kTapClose,
                                        "wait 0.05",
                                        kTapClose,
                                        "expect-text " + kNickname + " 10",
                                        "quit",
                                    }));
    ASSERT_EQ(war.exitCode, 0) << war.output;

    const json bought = dump("bought");
    ASSERT_TRUE(bought.is_object());
    EXPECT_EQ(e2e::findNode(bought, [](const json& n) {
                  return n.value("visible", false) && n.value("text", "").rfind("冷却时间 ", 0) == 0;
              }),
              nullptr)
        << "the cooldown label is hidden once bought";
    const json ended = dump("ended");
    ASSERT_TRUE(ended.is_object());
    EXPECT_TRUE(visibleText(ended, "第一阵营获胜！") || visibleText(ended, "第二阵营获胜！") || visibleText(ended, "双方战平！"));
    for (const char* shot : {"waiting", "running", "ended"}) EXPECT_TRUE(shotExists(shot)) << shot;

    // The requests are in the client's whole log, the pushes too.
    std::ifstream file(dir_ / "client" / "gxclient.log");
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(count(log, std::regex("POST \\S+/sw/index \\[0\\] &token=")), 3u) << "build, start, end";
    EXPECT_EQ(count(log, std::regex("POST \\S+/fight/sw_fight \\[1\\] &token=")), 2u);
    EXPECT_EQ(count(log, std::regex("POST \\S+/shop/buy_sw_ct \\[2\\] &token=")), 1u);
    EXPECT_GT(count(log, std::regex("socket Message::\\{\"cmd\":\"sw\"")), 0u) << "live pushes";
    // The sanctuary contest is the war entry's once the user record says so ("sw_type" 2): a
    // short look at it running, with its rosters, then closed.
    ASSERT_TRUE(e2e::postTestControl(port, "war", R"({"kind":2,"state":1,"countdown":600})"));
    const e2e::ClientRun sanctuary = play(port, "sanctuary",
                                          e2e::script({
                                              "expect-text 一区 星辰 30",
                                              "tap-image welcome/buttonStar0.png",
                                              "expect-text 签到奖励 15",
                                              "tap 576 1064",
                                              "expect-text 圣域争霸 每日21:00开启 15",
                                              "tap-text 圣域争霸 每日21:00开启",
                                              "expect-text 圣域争霸 10",
                                              "expect-text 第一阵营 10",
                                              "shot sanctuary",
                                              kTapClose,
                                              "expect-text " + kNickname + " 10",
                                              "quit",
                                          }));
    ASSERT_EQ(sanctuary.exitCode, 0) << sanctuary.output;
    EXPECT_TRUE(shotExists("sanctuary"));

    // The server's request log has the frames of the event socket: the screen logged in there.
    std::ifstream requests(dir_ / "requests.jsonl");
    bool socketLogin = false;
    for (std::string entry; std::getline(requests, entry);) {
        const json request = json::parse(entry, nullptr, false);
        if (request.is_object() && request.value("method", "") == "SOCKET" &&
            json::parse(request.value("body", ""), nullptr, false).value("cmd", "") == "login")
            socketLogin = true;
    }
    EXPECT_TRUE(socketLogin);
}

}  // namespace
