// Missions, the seven-day sign-in and the level-up awards: progress counted by the actions a
// mission asks for, collecting once, refusals, the daily start; the sign-in rows of the login
// answer only while today's award waits; level-up awards by level, collected once.
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"

namespace {

// The collect request below spells this id out as mid=5, so the two have to change together.
constexpr int kSignInMission = 5;

// Returns a reference into the answer, so the answer has to outlive its use: a row from a
// temporary answer may be read within the same expression, and a row that is kept is copied into a
// value.
const nlohmann::json& missionWithId(const nlohmann::json& answer, int mid)
{
    for (const auto& mission : answer["mission_list"])
        if (mission["mid"] == mid) return mission;
    // Static, so that the reference handed back for an absent id stays valid after the return.
    static const nlohmann::json none = nlohmann::json::object();
    return none;
}

TEST(MissionEndpoints, SigningInFinishesTheSignInMissionWhichIsCollectedOnce)
{
    test::Game game;
    const std::string token = game.signUp();
    auto list = game.post("mission/mission_list", test::emptyBody(token));
    ASSERT_EQ(list["ok"], 1) << list.dump();
    ASSERT_EQ(list["mission_list"].size(), 5u);
    for (const auto& mission : list["mission_list"]) {
        EXPECT_EQ(mission["status"], 0);
        EXPECT_TRUE(mission["title"].is_string() && mission["content"].is_string());
        EXPECT_GT(mission["award_value"].get<int>(), 0);
    }
    EXPECT_EQ(list["userdata"]["new_mission"], 0);

    ASSERT_EQ(game.post("activity/signin", test::emptyBody(token))["ok"], 1);
    list = game.post("mission/mission_list", test::emptyBody(token));
    // Copied by value because its mtype is still read after this check. In this list status 0
    // means unfinished, 2 finished and waiting to be collected, 3 collected; the sign-in rows and
    // the level-up awards use the numbers differently.
    const auto mission = missionWithId(list, kSignInMission);
    EXPECT_EQ(mission["status"], 2);
    EXPECT_EQ(list["userdata"]["new_mission"], 1);
    // The total adds the waiting mission to new_award: with one mission finished it is exactly one
    // higher.
    EXPECT_EQ(list["userdata"]["new_award_total"], list["userdata"]["new_award"].get<int>() + 1);

    // The mtype is taken from the row itself, since a collect whose mtype does not match its
    // mission is refused.
    const std::string collect = "mid=5&mtype=" + std::to_string(mission["mtype"].get<int>()) + "&token=" + token;
    auto first = game.post("mission/get_award", collect);
    ASSERT_EQ(first["ok"], 1) << first.dump();
    EXPECT_EQ(first["userdata"]["new_mission"], 0);
    const int silver = first["userdata"]["v_money1"];
    // A repeated collect still answers ok 1, so the unchanged silver is what shows that the award
    // was not paid again.
    auto again = game.post("mission/get_award", collect);
    EXPECT_EQ(again["ok"], 1);
    EXPECT_EQ(again["userdata"]["v_money1"], silver) << "nothing granted twice";
    EXPECT_EQ(missionWithId(game.post("mission/mission_list", test::emptyBody(token)), kSignInMission)["status"], 3);

    // The next day the daily mission starts again.
    game.clock.advance(86400);
    // The clock has moved 86400 seconds, one day, and the list is read through the token of a new
    // login. The mission that stood at 3 is back at 0.
    const std::string tomorrow = game.post("login", test::loginBody("p1", "dev-p1", game.ltokens.of("p1")))["token"];
    EXPECT_EQ(missionWithId(game.post("mission/mission_list", test::emptyBody(tomorrow)), kSignInMission)["status"], 0);
}

// Each action a shop or exchange mission asks for finishes it; a refused or unconfirmed one,
// and an action of the other kind, does not count.
TEST(MissionEndpoints, DrawsAndExchangesCountTowardTheirMissions)
{
    constexpr int kDrawMission = 3;
    constexpr int kExchangeMission = 4;
    struct Case {
        const char* action;
        int mission;  // the mission it finishes
        // Gets the live player of the game's world, so a case can set the balance it needs right
        // before its request instead of earning it.
        std::function<std::string(test::Game&, const std::string& token, Player&)> send;  // the path hit last
    };
    // Sends the request that should count, checks that it was accepted and hands the path back, so
    // a case can end with it. EXPECT is used because the ASSERT macros need a function that
    // returns void.
    const auto post = [](test::Game& game, const std::string& path, const std::string& params,
                         const std::string& token) {
        const auto answer = game.post(path, params + "&token=" + token);
        EXPECT_EQ(answer["ok"], 1) << path << ": " << answer.dump();
        return path;
    };
    const Case cases[] = {
        {"a luck-box draw", kDrawMission,
         [&](test::Game& game, const std::string& token, Player& player) {
             // An empty balance gets kNeedRecharge; topping it up to 100 then lets the same
             // request through.
             player.money2 = 0;
             EXPECT_EQ(game.post("shop/luckly_card", "ver=1.5.0&type=m1&token=" + token)["ok"], GameServer::kNeedRecharge);
             player.money2 = 100;
             return post(game, "shop/luckly_card", "ver=1.5.0&type=m1", token);
         }},
        {"a war-soul exchange in the shop", kExchangeMission,
         [&](test::Game& game, const std::string& token, Player& player) {
             // The path is the same as for the luck-box draw, but type r1 counts toward the
             // exchange mission: the type decides, not the path.
             player.moneyS[0] = 10;
             return post(game, "shop/luckly_card", "ver=1.5.0&type=r1", token);
         }},
        {"a god-card exchange, once confirmed", kExchangeMission,
         [&](test::Game& game, const std::string& token, Player& player) {
             // Type, cid and price are read from the first product on offer, with its ico sent as
             // the cid, so the case does not depend on a particular card.
             const auto first = game.post("shop/product_list_sort_4", "&token=" + token)["product_list"][0];
             const std::string item = "type=" + std::to_string(first["type"].get<int>()) +
                                      "&cid=" + std::to_string(first["ico"].get<int>());
             // The balance is set to exactly the price, just enough for the one exchange that gets
             // confirmed below.
             player.moneyS[3] = first["price"];
             // Without confirm_do=1 the server answers 2, a question rather than a refusal or a
             // success, and the mission must still stand at 0.
             EXPECT_EQ(game.post("shop/exchange_card_sort_4", item + "&token=" + token)["ok"], 2);
             EXPECT_EQ(missionWithId(game.post("mission/mission_list", test::emptyBody(token)), kExchangeMission)["status"], 0)
                 << "asking is not exchanging";
             return post(game, "shop/exchange_card_sort_4", item + "&confirm_do=1", token);
         }},
        {"an old-card exchange", kExchangeMission,
         [&](test::Game& game, const std::string& token, Player&) {
             std::string stuff;
             const auto candidates = game.post("card/choose_stuff_exchange_lc", "&token=" + token)["card_list"];
             // Joins up to four bids with an encoded comma: 7, 8, 9 and 12 become 7%2c8%2c9%2c12.
             // The second bound keeps a shorter candidate list from being read past its end.
             for (std::size_t i = 0; i < 4 && i < candidates.size(); ++i)
                 stuff += (stuff.empty() ? "" : "%2c") + std::to_string(candidates[i]["bid"].get<int>());
             return post(game, "card/do_exchange_lc", "stuff=" + stuff, token);
         }},
    };
    // A new game for each case, so progress from one action cannot finish the mission of the next.
    for (const Case& c : cases) {
        test::Game game;
        const std::string token = game.signUp();
        // The pointer is dereferenced at once, which relies on signUp() without arguments naming
        // its player 小明.
        const std::string path = c.send(game, token, *game.world.findByNickname("小明"));
        const auto list = game.post("mission/mission_list", test::emptyBody(token));
        EXPECT_EQ(missionWithId(list, c.mission)["status"], 2) << c.action << " (" << path << ")";
        // The other mission has to stay at 0 and the badge at 1, so the action counted toward one
        // of the two and not both.
        EXPECT_EQ(missionWithId(list, c.mission == kDrawMission ? kExchangeMission : kDrawMission)["status"], 0) << c.action;
        EXPECT_EQ(list["userdata"]["new_mission"], 1) << c.action;
    }
}

TEST(MissionEndpoints, UnfinishedAndMismatchedCollectsAreRefused)
{
    test::Game game;
    const std::string token = game.signUp();
    // Mission 1 with its own mtype is known but unfinished. With mtype 2 the same id is reported
    // as not existing, so the pair is looked up together. Id 99 is refused as well.
    EXPECT_EQ(game.post("mission/get_award", "mid=1&mtype=1&token=" + token)["msg"], "任务未完成");
    EXPECT_EQ(game.post("mission/get_award", "mid=1&mtype=2&token=" + token)["msg"], "任务不存在");
    EXPECT_EQ(game.post("mission/get_award", "mid=99&mtype=1&token=" + token)["ok"], 0);
}

TEST(MissionEndpoints, TheLoginCarriesTheSignInRowsOnlyWhileTodaysAwardWaits)
{
    test::Game game;
    const std::string created = game.signUp();
    EXPECT_FALSE(game.post("main/index", test::emptyBody(created)).contains("signindata"));

    // The sign-in rows come with a login, not with a home refresh, so the new player has to log in
    // again to get them.
    const auto signIn = game.post("login", test::loginBody("p1", "dev-p1", game.ltokens.of("p1")));
    ASSERT_TRUE(signIn["signindata"].is_array()) << signIn.dump();
    ASSERT_EQ(signIn["signindata"].size(), 7u);
    std::vector<int> statuses;
    for (const auto& day : signIn["signindata"]) statuses.push_back(day["status"]);
    // One row for each of the seven days: 1 marks the award that can be taken today, 0 a day still
    // to come, and 2, seen further down, a day already signed.
    EXPECT_EQ(statuses, (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
    const std::string token = signIn["token"];

    // Read before signing in, so the check is on the gain of 1000 and does not depend on the
    // starting silver.
    const int silver = game.post("main/index", test::emptyBody(token))["userdata"]["v_money1"];
    auto signed_ = game.post("activity/signin", test::emptyBody(token));
    ASSERT_EQ(signed_["ok"], 1);
    EXPECT_EQ(signed_["userdata"]["v_money1"], silver + 1000);
    // Unlike a repeated mission collect, which answers ok 1, a second sign-in on the same day is
    // refused with a message.
    auto twice = game.post("activity/signin", test::emptyBody(token));
    EXPECT_EQ(twice["ok"], 0);
    EXPECT_EQ(twice["msg"], "今日已签到");
    EXPECT_FALSE(game.post("login", test::loginBody("p1", "dev-p1", game.ltokens.of("p1"))).contains("signindata"));

    game.clock.advance(86400);
    // One day later the rows are back and have moved on by one: the first is taken, the second
    // waits and the third is still closed.
    const auto nextDay = game.post("login", test::loginBody("p1", "dev-p1", game.ltokens.of("p1")));
    ASSERT_TRUE(nextDay["signindata"].is_array());
    EXPECT_EQ(nextDay["signindata"][0]["status"], 2);
    EXPECT_EQ(nextDay["signindata"][1]["status"], 1);
    EXPECT_EQ(nextDay["signindata"][2]["status"], 0);
}

TEST(MissionEndpoints, LevelUpAwardsOpenWithTheLevelAndAreCollectedOnce)
{
    test::Game game;
    const std::string token = game.signUp();
    auto list = game.post("award/levelup_award_list", test::emptyBody(token));
    ASSERT_EQ(list["ok"], 1);
    ASSERT_FALSE(list["award_list"].empty());
    for (const auto& award : list["award_list"]) EXPECT_EQ(award["status"], 0);
    // Type 2 selects the level-up awards; the recharge rewards are collected through the same path
    // with type 1. The new player's level does not yet reach award 5.
    EXPECT_EQ(game.post("award/get_award", "aid=5&type=2&token=" + token)["ok"], 0);

    const int uid = game.post("main/index", test::emptyBody(token))["userdata"]["uid"];
    // The level is written straight into the world, so the test needs no fights to open the award;
    // the uid read above is there to find the player.
    game.world.find(uid)->level = 5;
    auto collected = game.post("award/get_award", "aid=5&type=2&token=" + token);
    ASSERT_EQ(collected["ok"], 1) << collected.dump();
    // The collect answer brings the refreshed list. Here 2 means collected, and the next award
    // stays at 0 because level 5 does not reach it.
    EXPECT_EQ(collected["award_list"][0]["status"], 2);
    EXPECT_EQ(collected["award_list"][1]["status"], 0);
    const int crystals = collected["userdata"]["v_money2"];
    // Collecting again must leave the crystals as they were; the balance is compared, not the ok
    // value.
    EXPECT_EQ(game.post("award/get_award", "aid=5&type=2&token=" + token)["userdata"]["v_money2"], crystals);
    EXPECT_EQ(game.post("award/get_award", "aid=7&type=2&token=" + token)["msg"], "该奖励不存在");
}

}  // namespace

namespace {

// Messages with an attachment and plain ones follow different paths: a plain one goes from 0 to 1
// once a list has shown it, one with an attachment stays at 2 until it is collected and then turns
// 3. The badge drops from 3 to 2 after reading, because the two attachments still wait.
TEST(MessageEndpoints, AttachmentsAreCollectedOnceAndListedMessagesCountAsRead)
{
    test::Game game;
    const std::string token = game.signUp();
    EXPECT_EQ(game.post("main/index", test::emptyBody(token))["userdata"]["new_message"], 3);
    auto list = game.post("main/message_list", test::emptyBody(token));
    ASSERT_EQ(list["ok"], 1) << list.dump();
    ASSERT_EQ(list["message_list"].size(), 3u);
    std::vector<int> statuses;
    for (const auto& message : list["message_list"]) {
        statuses.push_back(message["status"]);
        // Five characters for the date, one space and five for the time make 11.
        EXPECT_EQ(message["time"].get<std::string>().size(), 11u) << "MM-dd HH:mm";
    }
    EXPECT_EQ(statuses, (std::vector<int>{2, 0, 2}));
    // Read after the list that showed it: the next list and the badge say so.
    EXPECT_EQ(game.post("main/message_list", test::emptyBody(token))["message_list"][1]["status"], 1);
    EXPECT_EQ(game.post("main/index", test::emptyBody(token))["userdata"]["new_message"], 2);

    auto collected = game.post("award/get_award_message", "mid=1&token=" + token);
    ASSERT_EQ(collected["ok"], 1) << collected.dump();
    ASSERT_EQ(collected["award_card"].size(), 1u);
    EXPECT_EQ(collected["message_list"][0]["status"], 3);
    // The repeat is reported as a success, but award_card is missing from it, so that member tells
    // whether something was granted this time.
    auto again = game.post("award/get_award_message", "mid=1&token=" + token);
    EXPECT_EQ(again["ok"], 1);
    EXPECT_FALSE(again.contains("award_card"));
    // Message 2 is the plain one, which exists but has nothing to collect; message 9 does not
    // exist, and each case has its own text.
    EXPECT_EQ(game.post("award/get_award_message", "mid=2&token=" + token)["msg"], "该信件没有附件");
    EXPECT_EQ(game.post("award/get_award_message", "mid=9&token=" + token)["msg"], "信件不存在");

    const auto helpAnswer = game.post("main/help", test::emptyBody(token));
    ASSERT_GE(helpAnswer["help_list"].size(), 5u);
    EXPECT_TRUE(helpAnswer["help_list"][0]["content"].is_string());
}

}  // namespace
