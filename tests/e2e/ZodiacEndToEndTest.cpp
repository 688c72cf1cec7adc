// End to end, the zodiac ranking: a new player opens hub tab 5, which asks for the twelve
// signs ("arena/sign_rank_list"); the signs show with their scores and the arena's notice, and
// touching the first member of the first sign opens that player's card ("main/userinfo").
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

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

}  // namespace
