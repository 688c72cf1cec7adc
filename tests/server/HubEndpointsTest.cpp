// The hub's paths: the home refresh answers with the envelope alone, and the floating card of
// another player carries their record and line-up while the envelope stays the asker's.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// Goes through a home refresh because signUp hands back just the token, while main/userinfo needs
// the uid of the player to show.
int uidOf(test::Game& game, const std::string& token)
{
    return game.post("main/index", test::emptyBody(token))["userdata"]["uid"].get<int>();
}

TEST(HubEndpoints, HomeIndexAnswersWithTheEnvelope)
{
    test::Game game;
    const std::string token = game.signUp("小明", 3, "p1");

    // The home screen sends no parameters: the body starts with "&token=".
    auto answer = game.post("main/index", test::emptyBody(token));
    EXPECT_EQ(answer["ok"], 1);
    EXPECT_EQ(answer["userdata"]["nickname"], "小明");
    ASSERT_TRUE(answer["team"].is_array());
    // The array holds ten places for this fresh player, and the first of them is already active.
    EXPECT_EQ(answer["team"].size(), 10u);
    EXPECT_EQ(answer["team"][0]["active"], 1);
    EXPECT_TRUE(answer["system"].contains("data_version"));
}

TEST(HubEndpoints, UserInfoShowsTheOtherPlayerUnderTheAskersEnvelope)
{
    test::Game game;
    const std::string asker = game.signUp("小明", 3, "p1");
    const std::string other = game.signUp("阿强", 5, "p2");
    const int otherUid = uidOf(game, other);
    // The other player's own home refresh is the yardstick, so the card is checked against what
    // that player sees and no starting figures are written into the test.
    const auto otherHome = game.post("main/index", test::emptyBody(other));

    // The uid picks the player to show and the token tells who asks; different nicknames and
    // accounts make a mix-up between the two visible.
    auto answer = game.post("main/userinfo", "uid=" + std::to_string(otherUid) + "&token=" + asker);
    ASSERT_EQ(answer["ok"], 1) << answer.dump();
    const auto& info = answer["user_info"];
    EXPECT_EQ(info["uid"], otherUid);
    EXPECT_EQ(info["nickname"], "阿强");
    // Face and sort come from the first place of the shown player's team, the attack range from
    // their userdata.
    EXPECT_EQ(info["face"], otherHome["team"][0]["ico"]);
    EXPECT_EQ(info["sort"], otherHome["team"][0]["sort"]);
    EXPECT_EQ(info["atk_min"], otherHome["userdata"]["atk_min"]);
    EXPECT_EQ(info["atk_max"], otherHome["userdata"]["atk_max"]);
    EXPECT_EQ(info["v_level"], 1);
    EXPECT_EQ(info["no_sort"], 0);
    EXPECT_EQ(answer["team_list"], otherHome["team"]);

    // The envelope is the asker's own.
    EXPECT_EQ(answer["userdata"]["nickname"], "小明");
    EXPECT_EQ(answer["team"], game.post("main/index", test::emptyBody(asker))["team"]);
}

TEST(HubEndpoints, UserInfoRefusesUnknownPlayersAndExpiredSessions)
{
    test::Game game;
    const std::string token = game.signUp();
    // An unknown, an empty and a non-numeric uid get the same refusal, and user_info is absent
    // rather than empty.
    for (const char* uid : {"uid=999999", "uid=", "uid=abc"}) {
        auto answer = game.post("main/userinfo", std::string(uid) + "&token=" + token);
        EXPECT_EQ(answer["ok"], 0) << uid;
        EXPECT_EQ(answer["msg"], "该玩家不存在") << uid;
        EXPECT_FALSE(answer.contains("user_info")) << uid;
    }
    // The uid is a valid one here, so the stale token alone decides the answer: kExpired instead
    // of the 0 of an ordinary refusal.
    const int uid = uidOf(game, token);
    EXPECT_EQ(game.post("main/userinfo", "uid=" + std::to_string(uid) + "&token=stale")["ok"], GameServer::kExpired);
}

}  // namespace
