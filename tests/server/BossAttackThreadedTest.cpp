// Attacks on the world boss from several players at once, over real HTTP: every attack takes
// its damage from the one shared blood (no damage is lost and no two attacks start from the
// same blood), and each player spends only its own boss points.
#include <gtest/gtest.h>

#include <future>
#include <set>

#include "ServerHarness.h"

namespace {

constexpr int kPlayers = 4;
constexpr int kAttacksEach = 5;
constexpr int kBlood = 50'000'000;

struct Hit {
    int bloodBefore;
    int damage;
};

TEST(BossAttacks, PlayersAttackingAtOnceShareTheBloodAndSpendTheirOwnPoints)
{
    test::RunningServer running;
    std::vector<std::string> tokens;
    for (int i = 0; i < kPlayers; ++i) tokens.push_back(running.signUp("攻击者" + std::to_string(i), "b" + std::to_string(i))["token"]);
    running.control("boss", {{"state", 1}, {"blood_max", kBlood}, {"blood", kBlood}});

    std::vector<std::future<std::vector<Hit>>> players;
    for (const std::string& token : tokens) {
        players.push_back(std::async(std::launch::async, [&running, token] {
            httplib::Client client("127.0.0.1", running.server->httpPort());
            client.set_read_timeout(10, 0);
            std::vector<Hit> hits;
            for (int i = 0; i < kAttacksEach; ++i) {
                auto result = client.Post("/fight/wbb_fight", "type=1&token=" + token, "application/x-www-form-urlencoded");
                if (!result) continue;
                const auto answer = nlohmann::json::parse(result->body, nullptr, false);
                if (answer.value("ok", 0) == 1) hits.push_back({answer["boss_blood"], answer["fight"]["c"]["L"]});
            }
            return hits;
        }));
    }
    std::set<int> starts;
    long long dealt = 0;
    int count = 0;
    for (auto& player : players) {
        for (const Hit& hit : player.get()) {
            starts.insert(hit.bloodBefore);
            dealt += hit.damage;
            ++count;
        }
    }
    ASSERT_EQ(count, kPlayers * kAttacksEach);
    EXPECT_EQ(starts.size(), std::size_t(count)) << "each attack starts from the blood the one before left";
    const auto index = running.post("wbb/index", "ver=1.5.0&token=" + tokens[0]);
    EXPECT_EQ(index["data"]["boss_blood"].get<long long>(), kBlood - dealt);
    for (const std::string& token : tokens)
        EXPECT_EQ(running.post("wbb/index", "ver=1.5.0&token=" + token)["userdata"]["wbb_ap_value"],
                  BossActionPoints::kCeiling - kAttacksEach);
}

}  // namespace
