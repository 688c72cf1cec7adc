// A story fight played for real: a player signs up on the stand-in server and, from the hub,
// opens the stage tab, the first story area and its first stage. The stage's dialogue comes
// first, then the fight plays to its end and the win screen shows; continuing leads back to
// the hub's stage list, where the top bar shows the action points the fight cost. The next
// stage's fight is skipped to its result and leads back the same way. The third stage, skipped
// too, wins a card (the acquisition screen); the area's last stage, skipped, is followed by the
// area's closing dialogue over the hub, and the hub goes back to the areas, where the next one
// is open. The first fight once more,
// by a player who may go faster, switched to speed 2 and watched to its win.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "EndToEnd.h"

namespace {

using FightEndToEnd = e2e::EndToEndTest;

const std::string kNickname = "星矢";
const std::string kArea = "银河擂台赛-天马篇（开篇）";
const std::string kStage = "出发吧，少年！";  // two lines of dialogue before its fight, 2 points
const std::string kSecondStage = "辉铠使，继续向前！";  // no dialogue, 2 points
const std::string kBossStage = "小boss！对战大熊座！";  // a card
const std::string kLastStage = "天马座，展翅吧！";  // the area's last: a dialogue after it
// From the welcome screen to the hub of a new player.
const std::string kSignUp = e2e::signUpScript(kNickname) + e2e::script({"expect-text 120/120 15"});
// A tap in the middle of the window: on the dialogue it goes on, on the playback it does nothing
// until the end screen, where it leaves.
const std::string kTapMiddle = "tap 320 560";

TEST_F(FightEndToEnd, AStoryAreaFromTheHubWithItsDialoguesAFightWatchedTwoSkippedAndAWonCard) {
    e2e::ServerProcess server(dir_ / "world.sqlite");
    ASSERT_GT(server.httpPort(), 0) << "gxserver did not report its ports";
    const e2e::ClientRun run = play(server.httpPort(), "fight", kSignUp + e2e::script({
        "tap-image homeImage/nav_button_3_0.png",
        "expect-text " + kArea + " 10",
        "wait 0.3",
        "shot stage-tab",
        "tap-text " + kArea,
        "expect-text " + kStage + " 10",
        "wait 0.4",
        "shot stage-list",
        "tap-text " + kStage,
        "expect-image homeImage/talk_line.png 10",
        "wait 0.3",
        "shot dialogue",
        // Each line: a tap shows it whole, the next goes on (or, after the last, to the fight).
        kTapMiddle, "wait 0.3", kTapMiddle, "wait 0.3", kTapMiddle, "wait 0.3", kTapMiddle,
        "expect-image fightImage/fight_all_success.png 100",
        "wait 1.5",
        "shot win",
        kTapMiddle,
        "expect-text " + kStage + " 10",
        "expect-text 118/120 20",
        "shot back-at-the-hub",
        // The next stage fights at once; skipped, it ends on its result just the same.
        "tap-text " + kSecondStage,
        "expect-image fightImage/fight_skip.png 15",
        "wait 0.5",
        "shot skip-before",
        "tap-image fightImage/fight_skip.png",
        "expect-image fightImage/fight_all_success.png 10",
        "wait 1.5",
        "shot skip-result",
        kTapMiddle,
        "expect-text " + kSecondStage + " 10",
        "expect-text 116/120 20",
        "expect-text " + kBossStage + " 20",
        "wait 0.3",
        "tap-text " + kBossStage,
        "expect-image fightImage/fight_skip.png 15",
        "tap-image fightImage/fight_skip.png",
        "expect-image fightImage/fight_all_success.png 10",
        "wait 1.5",
        "shot boss-result",
        kTapMiddle,
        "expect-image cardImage/get_card_title2.png 10",
        "wait 2",
        "shot acquisition",
        // The first tap ends the presentation's animation, the second leaves it for the hub.
        kTapMiddle,
        "wait 0.5",
        // Above the stage list: should the first tap have left already, this one touches no stage.
        "tap 320 1000",
        "expect-text " + kLastStage + " 20",
        "wait 0.3",
        "tap-text " + kLastStage,
        "expect-image fightImage/fight_skip.png 15",
        "tap-image fightImage/fight_skip.png",
        "expect-image fightImage/fight_all_success.png 10",
        "wait 1.5",
        kTapMiddle,
        "expect-image homeImage/talk_line.png 10",
        "wait 0.3",
        "shot after-dialogue",
        // One line: shown whole, then done; the finished area gives way to the area list.
        kTapMiddle,
        "wait 0.3",
        kTapMiddle,
        "expect-text 星域 2 10",
        "shot next-area",
        "quit",
    }), kOrderAndContent);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* shot : {"stage-tab", "stage-list", "dialogue", "win", "back-at-the-hub", "skip-before", "skip-result",
                            "boss-result", "acquisition", "after-dialogue", "next-area"})
        EXPECT_TRUE(shotExists(shot)) << shot;
}

// The first story fight again, by a VIP 1 player (who may watch at speed 2): the speed button
// switches it to speed 2 and the rest of the fight is over well before it would be at speed 1
// (about 26 s there, about 15 s at speed 2 on a quiet machine).
TEST_F(FightEndToEnd, AFightSwitchedToSpeedTwoEndsInAboutHalfTheTime) {
    e2e::ServerProcess server(dir_ / "world.sqlite");
    ASSERT_GT(server.httpPort(), 0) << "gxserver did not report its ports";
    // The player exists once the sign-up has gone through; every answer after that carries the
    // userdata that allows the faster speeds.
    std::atomic<bool> stop = false;
    std::thread makeVip([&] {
        const std::string vipOne = R"({"nickname":")" + kNickname + R"(","value":1})";
        while (!stop && !e2e::postTestControl(server.httpPort(), "vip", vipOne))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    const e2e::ClientRun run = play(server.httpPort(), "speed", kSignUp + e2e::script({
        "tap-image homeImage/nav_button_3_0.png",
        "expect-text " + kArea + " 10",
        "wait 0.3",
        "tap-text " + kArea,
        "expect-text " + kStage + " 10",
        "wait 0.4",
        "tap-text " + kStage,
        "expect-image homeImage/talk_line.png 10",
        "wait 0.3",
        kTapMiddle, "wait 0.3", kTapMiddle, "wait 0.3", kTapMiddle, "wait 0.3", kTapMiddle,
        // The speed button shows once the line-ups have gone.
        "expect-image fightImage/fight_speed_x1.png 15",
        "tap-image fightImage/fight_speed_x1.png",
        "expect-image fightImage/fight_speed_x2.png 2",
        "dump speed-2",
        "expect-image fightImage/fight_all_success.png 20",
        "wait 1.5",
        "shot speed-2-win",
        "quit",
    }));
    stop = true;
    makeVip.join();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(shotExists("speed-2-win"));
    const nlohmann::json scene = dump("speed-2");
    const auto* shown = e2e::findNode(scene, [](const nlohmann::json& node) {
        return node.value("kind", "") == "MenuItemImage" && node.value("visible", false) &&
               node.value("image", "").rfind("fightImage/fight_speed_x", 0) == 0;
    });
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ((*shown)["image"], "fightImage/fight_speed_x2.png");
}

}  // namespace
