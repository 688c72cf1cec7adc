// End to end, the zodiac ranking and the arena. The zodiac ranking: a new player opens hub tab
// 5, which asks for the twelve signs ("arena/sign_rank_list"); the signs show with their scores
// and the arena's notice, and touching the first member of the first sign opens that player's
// card ("main/userinfo"). The arena: see ArenaEndToEnd below.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "EndToEnd.h"

namespace {

class ZodiacEndToEnd : public e2e::EndToEndTest {};

TEST_F(ZodiacEndToEnd, TabFiveShowsTheTwelveSignsAndAMemberOpensTheirCard) {
    e2e::ServerProcess server(dir_ / "world.sqlite");
    ASSERT_GT(server.httpPort(), 0) << "gxserver did not report its ports";
    const e2e::ClientRun run = play(server.httpPort(), "zodiac", e2e::signUpScript("星座迷") + e2e::script({
        "tap-image homeImage/nav_button_5_0.png",
        "expect-text 十二星座排行榜 10",
        "expect-text 21:00发放排名奖励 10",
        "wait 0.5",
        "shot zodiac",
        // The face of the first member of the first sign (x 68 in the row; taps count from the
        // bottom-left corner).
        "tap 69 726",
        "expect-image cardImage/card_detailico_close_100.png 10",
        "quit",
    }));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The requests are in the client's whole log (the console shows milestones only).
    std::ifstream file(dir_ / "client" / "gxclient.log");
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(std::regex_search(log, std::regex("POST \\S+/arena/sign_rank_list \\[0\\] &token="))) << log;
    EXPECT_TRUE(std::regex_search(log, std::regex("POST \\S+/main/userinfo \\[0\\] uid=9[0-9]{5}&token="))) << log;

    const nlohmann::json zodiac = dump("zodiac");
    int scores = 0;
    e2e::forEachNode(zodiac, [&](const nlohmann::json& node) {
        if (node.value("text", "").rfind("总积分: ", 0) == 0) ++scores;
    });
    EXPECT_GE(scores, 3) << "the first signs show their scores";
}

// End to end, the arena (hub tab 4) of a new player, who joins the ladder at rank 150 with an
// empty rank and simulated fighters above: the ladder, a won challenge (its exact body, the
// fight, the message and the cooldown band falling from the answer), the cooldown cleared for
// good; then, in a second session after the ladder settled and the day's challenges ran out, a
// short cooldown that ends, the rank award, a refused challenge bought back with the list
// kept, and the top list. Rows are tapped where the list's end puts them on a 640 × 1136
// window: the list opens at its end, the player's row second from the bottom, so the challenge
// button of the row just above the player is the third from the bottom.
constexpr const char* kChallengeAbove = "tap 541 488";
constexpr const char* kArenaNickname = "竞技者";

class ArenaEndToEnd : public e2e::EndToEndTest {
protected:
    // The seconds the cooldown band shows in a dump; -1 without a band.
    int bandSeconds(const std::string& name) const {
        int seconds = -1;
        e2e::forEachNode(dump(name), [&](const nlohmann::json& node) {
            std::smatch match;
            const std::string text = node.value("text", "");
            if (std::regex_match(text, match, std::regex("冷却时间:([0-9]+):([0-9]+)")))
                seconds = std::stoi(match[1]) * 60 + std::stoi(match[2]);
        });
        return seconds;
    }
    bool shows(const std::string& name, const std::string& text) const {
        return e2e::findNode(dump(name), [&](const nlohmann::json& node) { return node.value("text", "") == text; });
    }
};

TEST_F(ArenaEndToEnd, AWonChallengeTheCooldownItsClearingARefusalTheTopListAndTheRankAward) {
    const e2e::fs::path log = dir_ / "requests.jsonl";
    e2e::ServerProcess server(dir_ / "world.sqlite", log);
    const int port = server.httpPort();
    ASSERT_GT(port, 0) << "gxserver did not report its ports";
    const e2e::ClientRun first = play(port, "arena", e2e::signUpScript(kArenaNickname) + e2e::script({
        "tap-image homeImage/nav_button_4_0.png",
        "expect-text 我的排名 10",
        "expect-text 战斗力 180-220 10",
        "wait 0.5",
        "shot arena-open",
        kChallengeAbove,
        "expect-image fightImage/fight_skip.png 15",
        "wait 0.5",
        "tap-image fightImage/fight_skip.png",
        "expect-image fightImage/fight_all_success.png 10",
        "wait 1.5",
        "tap 320 560",
        "expect-text 挑战成功，排名升至第149名 10",
        "expect-text 消除时间 5",
        // Scene dumps are checked for colliding text, which an alert over the list is.
        "tap-text 确定",
        "dump band-early",
        "wait 2",
        "shot arena-after-win",
        "tap-text 消除时间",
        "expect-text 挑战冷却中，是否花费20晶石清除？ 10",
        "tap-text 购买",
        "expect-text 冷却时间已清除 10",
        "tap-text 确定",
        "wait 1",
        "dump cleared-early",
        "wait 4",
        "dump cleared-late",
        "quit",
    }));
    ASSERT_EQ(first.exitCode, 0) << first.output;

    // Own row without a button, the empty rank with its face and button.
    bool ownRowChecked = false, emptyRankSeen = false;
    e2e::forEachNode(dump("arena-open"), [&](const nlohmann::json& node) {
        if (node.value("kind", "") != "GXArenaCell") return;
        bool own = false, button = false, emptyFace = false, emptyButton = false;
        e2e::forEachNode(node, [&](const nlohmann::json& part) {
            own |= part.value("text", "") == kArenaNickname;
            const std::string image = part.value("image", "");
            button |= image.rfind("homeImage/jjc_button_", 0) == 0;
            emptyFace |= image == "cardImage/card_face_empy.png";
            emptyButton |= image == "homeImage/jjc_button_4.png";
        });
        if (own) {
            EXPECT_FALSE(button) << "the own row has no challenge button";
            ownRowChecked = true;
        }
        emptyRankSeen |= emptyFace && emptyButton;
    });
    EXPECT_TRUE(ownRowChecked);
    EXPECT_TRUE(emptyRankSeen);
    EXPECT_EQ(e2e::loggedBodies(log, "arena/index").front(), "");
    EXPECT_EQ(e2e::loggedBodies(log, "fight/arena_fight"),
              std::vector<std::string>{"no=150&tono=149&ruid=900149&ver=1.5.0"});
    // The band counts from the answer (not from the return of the fight) and falls with time.
    const int early = bandSeconds("band-early"), late = bandSeconds("arena-after-win");
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 300);
    EXPECT_NEAR(early - late, 2, 1);
    EXPECT_EQ(e2e::loggedBodies(log, "shop/show_arena_reset_time").size(), 1u);
    EXPECT_EQ(e2e::loggedBodies(log, "shop/buy_arena_reset_time").size(), 1u);
    for (const char* cleared : {"cleared-early", "cleared-late"}) {
        EXPECT_EQ(bandSeconds(cleared), -1) << cleared;
        EXPECT_FALSE(shows(cleared, "消除时间")) << cleared;
    }

    // No challenge left today, the ladder settled, and a short cooldown.
    const std::string who = std::string(R"({"nickname":")") + kArenaNickname + "\"";
    ASSERT_TRUE(e2e::postTestControl(port, "arena_fights", who + R"(,"used":10})"));
    ASSERT_TRUE(e2e::postTestControl(port, "arena_settle", "{}"));
    ASSERT_TRUE(e2e::postTestControl(port, "arena_lock", who + R"(,"seconds":16})"));
    const e2e::ClientRun second = play(port, "arena-again", e2e::script({
        "expect-text 一区 星辰 30",
        "tap-image welcome/buttonStar0.png",
        "expect-text 签到奖励 15",
        "tap 576 1064",
        "expect-text 世界BOSS 每日20:00开启 15",
        "tap-image homeImage/nav_button_4_0.png",
        "expect-text 第149名奖励 10",
        "expect-text 冷却时间:0:1 20",
        "wait 2",
        "dump cooldown-over",
        "tap-image homeImage/jjc_button_1.png",
        "expect-text 领取成功，获得银币5000、晶石20 10",
        "tap-text 确定",
        kChallengeAbove,
        "expect-text 今日挑战次数已用完，是否花费30晶石增加一次？ 10",
        "tap-text 购买",
        "expect-text 挑战次数+1 10",
        "tap-text 确定",
        "wait 0.3",
        "shot arena-after-refusal",
        "tap-image homeImage/jjc_button_5.png",
        "expect-text 竞技场排行榜 10",
        "expect-image numeric/ranknum_1.png 10",  // the top rank's row (the list shows no rank above 20)
        "tap-image cardImage/card_detailico_close_100.png",
        "wait 0.3",
        "quit",
    }));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_FALSE(shows("cooldown-over", "消除时间"));
    EXPECT_EQ(e2e::loggedBodies(log, "award/get_arena_award").size(), 1u);
    EXPECT_EQ(e2e::loggedBodies(log, "fight/arena_fight").back(), "no=149&tono=148&ruid=900148&ver=1.5.0");
    EXPECT_EQ(e2e::loggedBodies(log, "shop/buy_arena_fight_once").size(), 1u);
    EXPECT_EQ(e2e::loggedBodies(log, "arena/top_list").size(), 1u);
    // The refusal left the list as it was: the players around rank 149 are still shown.
    int powers = 0;
    e2e::forEachNode(dump("arena-after-refusal"), [&](const nlohmann::json& node) {
        powers += node.value("text", "").rfind("战斗力 ", 0) == 0;
    });
    EXPECT_GE(powers, 3);
}

}  // namespace
