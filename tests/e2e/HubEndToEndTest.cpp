// The hub played for real. A player registers on the stand-in server; before the player comes
// back, the server's test controls spend some of the action points and put a broadcast first
// in the ticker. On the home tab the test reads two scene-graph dumps taken two seconds apart:
// the line-up shows the server's cards, the action-point countdown went down and the
// broadcast moved left.
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "EndToEnd.h"

namespace {

using HubEndToEnd = e2e::EndToEndTest;
using nlohmann::json;

const std::string kNickname = "星&月";
const std::string kBroadcast = "端到端测试广播";
constexpr float kTickerPointsPerSecond = 120;

const json* labelWithText(const json& root, const std::string& text) {
    return e2e::findNode(root, [&](const json& node) { return node.value("text", "") == text; });
}

// Seconds left on the top bar's countdown ("剩余时间 M:S"), -1 when none shows.
int countdownSeconds(const json& root) {
    static const std::regex format("剩余时间 ([0-9]+):([0-9]+)");
    const json* label = e2e::findNode(root, [](const json& node) {
        return node.value("visible", false) && std::regex_match(node.value("text", ""), format);
    });
    if (!label) return -1;
    const std::string text = label->at("text");
    std::smatch match;
    std::regex_match(text, match, format);
    return std::stoi(match[1]) * 60 + std::stoi(match[2]);
}

// The pictures of the line-up grid's slots, in slot order: the card faces of the heroes that
// stand there, the open empty slot and the locked ones.
std::vector<std::string> lineupPictures(const json& root) {
    static const std::regex slot("cardjiaose/.*_face\\.png|newCardBg/(home_card_s_0|card_face_lock)\\.png");
    const json* panel =
        e2e::findNode(root, [](const json& n) { return n.value("image", "") == "homeImage/home_zr_bg.png"; });
    std::vector<std::string> pictures;
    if (panel)
        e2e::forEachNode(*panel, [&](const json& node) {
            const std::string image = node.value("image", "");
            if (std::regex_match(image, slot)) pictures.push_back(image);
        });
    return pictures;
}

TEST_F(HubEndToEnd, HomeTabShowsTheLineupCountsDownActionPointsAndScrollsABroadcast) {
    e2e::ServerProcess server(dir_ / "world.sqlite");
    const int port = server.httpPort();
    ASSERT_GT(port, 0) << "gxserver did not report its ports";
    const e2e::ClientRun signUp = play(port, "sign-up", e2e::signUpScript(kNickname) + e2e::script({"quit"}), kOrderAndContent);
    ASSERT_EQ(signUp.exitCode, 0) << signUp.output;

    ASSERT_TRUE(
        e2e::postTestControl(port, "action_points", R"({"nickname":")" + kNickname + R"(","value":37})"));
    // Id 1 is the server's welcome message: replacing it puts this one first in the ticker.
    ASSERT_TRUE(
        e2e::postTestControl(port, "broadcast", R"({"id":"1","title":")" + kBroadcast + R"(","freq":3})"));

    // The broadcast enters from the right edge; expect-text waits until it is inside the window.
    const e2e::ClientRun comeBack = play(port, "come-back",
                                         e2e::script({
                                             "expect-text 一区 星辰 30",
                                             "tap-image welcome/buttonStar0.png",
                                             "expect-text 世界BOSS 每日20:00开启 15",
                                             "expect-text " + kBroadcast + " 5",
                                             "dump early",
                                             "wait 2",
                                             "dump late",
                                             "shot hub",
                                             "quit",
                                         }));
    ASSERT_EQ(comeBack.exitCode, 0) << comeBack.output;
    const json early = dump("early"), late = dump("late");
    ASSERT_TRUE(early.is_object() && late.is_object()) << "missing dumps in " << shotDir();

    // The chosen gold hero and the companion the server gives every new player, one open slot
    // and the rest locked: a new player has three positions.
    std::vector<std::string> expected = {"cardjiaose/card_role_9_face.png",
                                         "cardjiaose/card_role_14_face.png", "newCardBg/home_card_s_0.png"};
    expected.resize(10, "newCardBg/card_face_lock.png");
    EXPECT_EQ(lineupPictures(early), expected);

    // The broadcast is a label of the ticker on the bottom bar, and it moved left.
    const json* ticker = e2e::findNode(
        early, [](const json& n) { return n.value("image", "") == "homeImage/home_down_bg0.png"; });
    ASSERT_NE(ticker, nullptr);
    ASSERT_NE(labelWithText(*ticker, kBroadcast), nullptr) << "the broadcast is not in the ticker";
    const json* moved = labelWithText(late, kBroadcast);
    ASSERT_NE(moved, nullptr);
    const float travelled =
        labelWithText(early, kBroadcast)->at("world")[0].get<float>() - moved->at("world")[0].get<float>();
    // The ticker keeps its pace: its way measures the game's time between the dumps.
    const float seconds = travelled / kTickerPointsPerSecond;
    EXPECT_GT(seconds, 1) << "the ticker moved " << travelled << " points in two seconds";

    // Below the maximum the top bar shows the points and counts the next one down, a second
    // a second.
    EXPECT_NE(labelWithText(early, "37/120"), nullptr);
    const int before = countdownSeconds(early), after = countdownSeconds(late);
    EXPECT_GT(before, 0);
    EXPECT_LE(before, 300);
    EXPECT_LT(after, before) << "the countdown stood still";
    EXPECT_GE(after, before - std::ceil(seconds) - 1) << "the countdown ran ahead of the clock";
    EXPECT_TRUE(shotExists("hub"));
}

}  // namespace
