// Attacks in the sanctuary contest from several players at once, over real HTTP, while the
// ticker runs the simulated fights: no fight is lost (the two totals add up to every fight
// fought), and each player's record counts only its own wins.
#include <gtest/gtest.h>

#include <future>

#include "ServerHarness.h"

namespace {

constexpr int kPlayers = 4;
constexpr int kAttacksEach = 5;
constexpr int kNpcFights = 20;

TEST(WarAttacks, PlayersAttackingAtOnceWithSimulatedFightsLoseNoFight)
{
    test::RunningServer running;
    std::vector<std::string> tokens;
    for (int i = 0; i < kPlayers; ++i) tokens.push_back(running.signUp("战将" + std::to_string(i), "w" + std::to_string(i))["token"]);
    // Running for ten minutes, without a cooldown.
    running.control("war", {{"kind", 2}, {"state", 1}, {"countdown", 600}, {"cooldown", 0}});
    const auto before = running.post("sywar/index", "&token=" + tokens[0]);
    const int fightsBefore = before["data"]["total_1"].get<int>() + before["data"]["total_2"].get<int>();

    std::vector<std::future<int>> players;
    for (const std::string& token : tokens) {
        players.push_back(std::async(std::launch::async, [&running, token] {
            httplib::Client client("127.0.0.1", running.server->httpPort());
            client.set_read_timeout(10, 0);
            int wins = 0;
            for (int i = 0; i < kAttacksEach; ++i) {
                auto result = client.Post("/fight/sywar_fight", "&token=" + token, "application/x-www-form-urlencoded");
                if (!result) continue;
                const auto answer = nlohmann::json::parse(result->body, nullptr, false);
                EXPECT_EQ(answer.value("ok", 0), 1) << result->body;
                if (answer.value("ok", 0) == 1 && answer["fight"]["c"]["V"] == 1) ++wins;
            }
            return wins;
        }));
    }
    auto npcs = std::async(std::launch::async, [&running] {
        for (int i = 0; i < kNpcFights; ++i) running.control("war_npc_fight", {{"kind", 2}, {"times", 1}});
    });
    std::vector<int> wins;
    for (auto& player : players) wins.push_back(player.get());
    npcs.get();

    // The ticker's own fights may have come meanwhile: they are in both counts alike.
    const auto after = running.post("sywar/index", "&token=" + tokens[0]);
    const int fights = after["data"]["total_1"].get<int>() + after["data"]["total_2"].get<int>() - fightsBefore;
    EXPECT_GE(fights, kPlayers * kAttacksEach + kNpcFights);
    for (int i = 0; i < kPlayers; ++i)
        EXPECT_EQ(running.post("sywar/index", "&token=" + tokens[static_cast<size_t>(i)])["data"]["my_data"]["win_total"], wins[static_cast<size_t>(i)]);
}

}  // namespace
