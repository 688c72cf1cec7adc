// The world boss played for real, with the event's schedule shortened and its simulated
// attackers held back by the server's test controls, which the test also posts while the
// client plays, each once the request log shows the client got that far.
//
// The first run (at the game's own pace, since the server's clock counts the opening): the
// lobby counts down to the opening with one refetch, pushed world lines are trimmed to the last
// ten and a shorter ranking leaves no stale names, the strong attack is skipped to its damage
// and back in the lobby the player's own line and total show it; two quick taps on the close
// button leave the hub, and the lobby opens again. The second run (faster): out of boss points
// the attack offers to buy them, a dropped socket logs in again by itself and pushes resume,
// the killing attack ends with its banner and the won card, back in the lobby the boss shows
// killed and refuses another attack.
#include <atomic>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "EndToEnd.h"

namespace {

using BossEndToEnd = e2e::EndToEndTest;
using nlohmann::json;

const std::string kNickname = "斗士";
const std::string kBossButton = "世界BOSS 每日20:00开启";
// From the welcome screen of a signed-up player into the lobby. Closed, the sign-in awards come
// again with every login of the day.
const std::string kToTheLobby = e2e::script({
    "expect-text 一区 星辰 30",
    "tap-image welcome/buttonStar0.png",
    "expect-text 签到奖励 15",
    "tap 576 1064",
    "expect-text " + kBossButton + " 15",
    "tap-text " + kBossButton,
    "expect-text 世界BOSS战 10",
});

// The request log's lines so far (HTTP requests and the frames clients sent on the socket).
std::vector<json> logLines(const e2e::fs::path& file) {
    std::vector<json> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        json line = json::parse(text, nullptr, false);
        if (line.is_object()) lines.push_back(std::move(line));
    }
    return lines;
}

bool isLoginFrame(const json& line) {
    return line.value("method", "") == "SOCKET" && line.value("body", "").find(R"("cmd":"login")") != std::string::npos;
}
bool isRequest(const json& line, const std::string& path) { return line.value("path", "") == "/" + path; }

int count(const std::vector<json>& lines, const std::function<bool(const json&)>& pred) {
    return int(std::count_if(lines.begin(), lines.end(), pred));
}

// Posts test controls while a client plays: each step once, in order, when the request log
// meets its condition.
class Conductor {
  public:
    struct Step {
        std::function<bool(const std::vector<json>&)> when;
        std::function<void(const std::vector<json>&)> act;
    };
    Conductor(e2e::fs::path log, std::vector<Step> steps)
        : thread_([this, log = std::move(log), steps = std::move(steps)] {
              for (std::size_t next = 0; next < steps.size() && !stop_;) {
                  const std::vector<json> lines = logLines(log);
                  if (steps[next].when(lines))
                      steps[next++].act(lines);
                  else
                      std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          }) {}
    ~Conductor() {
        stop_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

std::string record(const std::string& title) { return R"({"title":")" + title + R"(","color":"FFFFFF","scale":1})"; }
std::string ranking(const std::vector<std::string>& names) {
    std::string top;
    for (std::size_t i = 0; i < names.size(); ++i)
        top += (i ? "," : "") + record("第" + std::to_string(i + 1) + "名 " + names[i] + " " + std::to_string(100 * (i + 1)));
    return R"({"uid":0,"message":{"cmd":"wbb","data":{"top_record":[)" + top + "]}}}";
}

bool shows(const json& scene, const std::string& text) {
    return e2e::findNode(scene, [&](const json& n) { return n.value("visible", false) && n.value("text", "") == text; });
}
bool showsImage(const json& scene, const std::string& image) {
    return e2e::findNode(scene, [&](const json& n) { return n.value("visible", false) && n.value("image", "") == image; });
}
// The first number a visible label shows in the form of pattern (one group), or -1.
long long shownNumber(const json& scene, const std::regex& pattern) {
    long long number = -1;
    e2e::forEachNode(scene, [&](const json& n) {
        std::smatch match;
        const std::string text = n.value("text", "");
        if (number < 0 && n.value("visible", false) && std::regex_match(text, match, pattern)) number = std::stoll(match[1]);
    });
    return number;
}

TEST_F(BossEndToEnd, CountdownPushesAndAnAttackThenBuyingPointsAReconnectAndTheKill) {
    const e2e::fs::path requestLog = dir_ / "requests.jsonl";
    e2e::ServerProcess server(dir_ / "world.sqlite", requestLog);
    const int port = server.httpPort();
    ASSERT_GT(port, 0) << "gxserver did not report its ports";
    const e2e::ClientRun signUp = play(port, "sign-up", e2e::signUpScript(kNickname) + e2e::script({"quit"}));
    ASSERT_EQ(signUp.exitCode, 0) << signUp.output;

    // The boss opens 10 s from now: time to sign in and open the lobby three seconds or more before.
    ASSERT_TRUE(e2e::postTestControl(port, "boss", R"({"schedule":{"wait":10,"run":600,"rest":60},"npc":false})"));
    {
        // Once the lobby has logged in on the socket and asked again at the opening: twelve
        // world lines, then a ranking of five and one of three.
        Conductor conductor(requestLog, {{[](const auto& lines) {
                                              return count(lines, isLoginFrame) >= 1 &&
                                                     count(lines, [](const json& l) { return isRequest(l, "wbb/index"); }) >= 2;
                                          },
                                          [&](const auto&) {
                                              e2e::postTestControl(port, "boss_world_lines", R"({"count":12})");
                                              e2e::postTestControl(port, "push", ranking({"甲一", "甲二", "甲三", "甲四", "甲五"}));
                                              e2e::postTestControl(port, "push", ranking({"乙一", "乙二", "乙三"}));
                                          }}});
        const e2e::ClientRun lobby = play(port, "lobby",
                                          kToTheLobby + e2e::script({
                                              "expect-text 开启倒计时 10",
                                              "expect-text 00小时 00 分钟 03 秒 10",
                                              "shot before",
                                              "expect-text 1000000/1000000 15",
                                              // The world lines are named "流云 向BOSS发起了挑战（1）" on.
                                              "expect-text 白夜 向BOSS发起了挑战（12） 15",
                                              "expect-text 第3名 乙三 300 10",
                                              "dump pushes",
                                              "tap-text 全力一击",
                                              "expect-image fightImage/fight_skip.png 15",
                                              "tap-image fightImage/fight_skip.png",
                                              "expect-image fightImage/text_continue.png 15",
                                              "shot fight",
                                              "tap 320 568",
                                              "expect-text 世界BOSS战 10",
                                              "wait 1",
                                              "shot during",
                                              "tap 607 1103",
                                              "wait 0.05",
                                              "tap 607 1103",
                                              "expect-text " + kNickname + " 10",
                                              "tap-text " + kBossButton,
                                              "expect-text 世界BOSS战 10",
                                              "wait 2",
                                              "quit",
                                          }));
        ASSERT_EQ(lobby.exitCode, 0) << lobby.output;
    }
    std::vector<json> lines = logLines(requestLog);

    // The countdown asked twice, once at the start and once at the opening.
    const auto firstAttack = std::find_if(lines.begin(), lines.end(), [](const json& l) { return isRequest(l, "fight/wbb_fight"); });
    ASSERT_NE(firstAttack, lines.end());
    std::vector<json> indexes;
    std::copy_if(lines.begin(), firstAttack, std::back_inserter(indexes), [](const json& l) { return isRequest(l, "wbb/index"); });
    ASSERT_EQ(indexes.size(), 2u);
    for (const json& index : indexes) EXPECT_EQ(index["body"], "ver=1.5.0&token=***");
    EXPECT_EQ((*firstAttack)["body"], "type=3&token=***");
    const auto skip = std::find_if(lines.begin(), lines.end(), [](const json& l) { return isRequest(l, "shop/use_skip_fight"); });
    ASSERT_NE(skip, lines.end());
    EXPECT_EQ((*skip)["body"], "&token=***");
    // The login frame is the login key as the server gave it; the lobby opened again logs in again.
    std::vector<json> logins;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(logins), isLoginFrame);
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_NE(logins[0]["query"], logins[1]["query"]) << "a connection of its own";
    const json loginFrame = json::parse(logins[0]["body"].get<std::string>());
    EXPECT_EQ(loginFrame["key"], "***");
    const int uid = loginFrame["uid"];

    // Only the last ten world lines; the ranking of three left no name of the five.
    const json pushes = dump("pushes");
    for (int k = 1; k <= 12; ++k) {
        const std::string ending = " 向BOSS发起了挑战（" + std::to_string(k) + "）";
        const bool shown = e2e::findNode(pushes, [&](const json& n) {
            const std::string text = n.value("text", "");
            return n.value("visible", false) && text.size() > ending.size() &&
                   text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
        });
        EXPECT_EQ(shown, k >= 3) << "world line " << k;
    }
    EXPECT_FALSE(shows(pushes, "第4名 甲四 400"));
    EXPECT_FALSE(shows(pushes, "第5名 甲五 500"));

    // The skipped fight shows the whole damage at once, and the blood less it; no banner.
    const json fight = dump("fight");
    const long long blood = shownNumber(fight, std::regex("([0-9]+)/1000000"));
    ASSERT_GE(blood, 0) << "the blood label";
    const long long damage = 1000000 - blood;
    ASSERT_GT(damage, 0);
    EXPECT_TRUE(shows(fight, std::to_string(damage))) << "the counter";
    EXPECT_FALSE(showsImage(fight, "fightImage/jiesuan_1.png"));
    EXPECT_FALSE(showsImage(fight, "fightImage/fight_all_fail.png"));
    // The column: the player's cards on the left, one a bout, and the one boss card on the right.
    int leftCards = 0, bossCards = 0;
    e2e::forEachNode(fight, [&](const json& n) {
        if (n.value("kind", "") != "GXCardBt" || !n.value("visible", false)) return;
        if (n["anchor"] == json::array({0, 1})) ++leftCards;
        if (n["anchor"] == json::array({1, 1})) ++bossCards;
    });
    EXPECT_GE(leftCards, 1);
    EXPECT_EQ(bossCards, 1);
    // Back in the lobby: the player's own line heads its list, the total is that damage.
    const json during = dump("during");
    EXPECT_TRUE(shows(during, "你对BOSS造成了 " + std::to_string(damage) + " 点伤害"));
    EXPECT_TRUE(shows(during, std::to_string(damage))) << "my total";
    EXPECT_TRUE(shotExists("before"));

    // Out of boss points before the second run.
    ASSERT_TRUE(e2e::postTestControl(port, "boss_action_points", R"({"nickname":")" + kNickname + R"(","value":0})"));
    const std::string buyMessage = "行动力不足，是否花费 20 水晶石补满行动力？";
    {
        // Once the points are bought: the socket dropped. Once the lobby has logged in again: the
        // boss down to 100 blood and a world line.
        const std::size_t before = lines.size();
        Conductor conductor(requestLog,
                            {{[&](const auto& now) {
                                  return std::any_of(now.begin() + long(before), now.end(),
                                                     [](const json& l) { return isRequest(l, "shop/buy_wbb_ap"); });
                              },
                              [&](const auto&) {
                                  e2e::postTestControl(port, "socket_drop", R"({"uid":)" + std::to_string(uid) + "}");
                              }},
                             {[](const auto& now) { return count(now, isLoginFrame) >= 4; },
                              [&](const auto&) {
                                  e2e::postTestControl(port, "boss", R"({"blood":100})");
                                  e2e::postTestControl(port, "boss_world_lines", R"({"count":1})");
                              }}});
        const e2e::ClientRun kill = play(port, "kill",
                                         kToTheLobby + e2e::script({
                                             "expect-text 普通攻击 10",
                                             "dump out-of-points",
                                             "tap-text 普通攻击",
                                             "expect-text " + buyMessage + " 10",
                                             "tap-text 购买",
                                             "expect-text 行动力 : 50/50 10",
                                             "dump bought",
                                             // The heartbeat finds the socket down within a minute.
                                             "expect-text 流云 向BOSS发起了挑战（1） 90",
                                             "expect-text 100/1000000 10",
                                             "tap-text 普通攻击",
                                             "expect-text 0/1000000 30",
                                             "expect-image boss/killboss.png 30",
                                             "expect-text 获得银币 +5000 10",
                                             "wait 1",
                                             "shot kill",
                                             "tap 320 568",
                                             "expect-text 获得到卡牌 10",
                                             "wait 2",
                                             "shot acquisition",
                                             "tap 320 568",
                                             "expect-text 世界BOSS战 10",
                                             "expect-image boss/killboss1.png 10",
                                             "shot killed",
                                             "tap-text 普通攻击",
                                             "expect-text BOSS已被击败 10",
                                             "quit",
                                         }),
                                         kOrderAndContent);
        ASSERT_EQ(kill.exitCode, 0) << kill.output;
    }
    lines = logLines(requestLog);
    const auto buy = std::find_if(lines.begin(), lines.end(), [](const json& l) { return isRequest(l, "shop/buy_wbb_ap"); });
    ASSERT_NE(buy, lines.end());
    EXPECT_EQ((*buy)["body"], "&token=***");
    EXPECT_EQ(count(lines, isLoginFrame), 4) << "the lobby and its login after the drop";
    EXPECT_EQ(count(lines, [](const json& l) { return isRequest(l, "fight/wbb_fight") && l["body"] == "type=1&token=***"; }), 3)
        << "refused, the kill, refused";
    const json outOfPoints = dump("out-of-points");
    EXPECT_TRUE(e2e::findNode(outOfPoints, [](const json& n) { return n.value("text", "").rfind("行动力 : 0/50", 0) == 0; }));
    EXPECT_EQ(e2e::findNode(dump("bought"), [](const json& n) { return n.value("kind", "") == "GXBossFightScene"; }), nullptr)
        << "no fight without points";
    for (const char* shot : {"fight", "during", "kill", "acquisition", "killed"}) EXPECT_TRUE(shotExists(shot)) << shot;
}

}  // namespace
