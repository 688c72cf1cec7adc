// The arena on the running server: its paths are routed, its test controls (cooldown, used
// challenges, settlement) reach the ladder, and the ladder outlives a restart in the state file.
#include <gtest/gtest.h>

#include "ServerHarness.h"

namespace {

TEST(ArenaServer, TestControlsReachTheLadderAndTheLadderOutlivesARestart)
{
    ServerOptions options = test::serverOptions();
    // Both servers below get the same options, so the second one reads the file that the first one
    // wrote.
    options.statePath = test::tempPath("arena.db");
    {
        // The block shuts this server down before the next one opens the state file.
        test::RunningServer running(options);
        const std::string token = running.signUp("小明", "p1")["token"];
        // This visit puts the player on the ladder, which the controls below need in order to find
        // a record by nickname.
        auto index = running.post("arena/index", "&token=" + token);
        ASSERT_EQ(index["ok"], 1) << index.dump();
        EXPECT_EQ(index["arena_data"]["my_rank"], 150);

        running.control("arena_lock", {{"nickname", "小明"}, {"seconds", 65}});
        running.control("arena_settle");
        index = running.post("arena/index", "&token=" + token);
        EXPECT_EQ(index["arena_data"]["lock_time"], 65);
        EXPECT_EQ(index["arena_data"]["is_award"], 1);
        EXPECT_EQ(index["arena_data"]["award_no"], 150);

        // The cooldown goes first; otherwise the challenge would be refused with 103, not 102.
        running.control("arena_lock", {{"nickname", "小明"}, {"seconds", 0}});
        running.control("arena_fights", {{"nickname", "小明"}, {"used", 10}});
        // Index 7 of the window 142 to 151 is rank 149.
        const int above = index["rank_list"][7]["uid"];
        const auto refused = running.post("fight/arena_fight", "no=150&tono=149&ruid=" + std::to_string(above) +
                                                                   "&ver=1.5.0&token=" + token);
        EXPECT_EQ(refused["ok"], 102) << refused.dump();
        EXPECT_EQ(running.post("arena/top_list", "&token=" + token)["rank_list"].size(), 20u);
    }
    {
        test::RunningServer restarted(options);
        // The account already exists in the state file, so this is a login with the stored
        // account, not a second sign-up.
        const auto login = restarted.post("login", test::loginBody("p1", "dev-p1", restarted.ltokens->of("p1")));
        const auto index = restarted.post("arena/index", "&token=" + login["token"].get<std::string>());
        EXPECT_EQ(index["arena_data"]["my_rank"], 150);
        EXPECT_EQ(index["arena_data"]["award_no"], 150);
        // Ten from the control; the refused challenge was not added.
        EXPECT_EQ(index["arena_data"]["fight_times"], 10);
    }
    std::filesystem::remove(options.statePath);
}

}  // namespace
