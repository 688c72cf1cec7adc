// The tutorial played for real by a new player, in one run: the guide leads through three
// story fights, the line-up change, a level-up with four materials, a dungeon fight, the
// armour and the last fight, each step tapped where its highlight is. On the way it checks the
// pointing discipline (at step 1 a tap beside the highlight and a tap on the tab bar do
// nothing), a refusal while a step waits (the card detail's first answer is refused: the same
// step shows again), the back key (ignored at step 2) and a tap on the hidden overlay after
// the first fight (ignored). The server's request log shows the tutorial's requests in order.
// Then the same player comes back and opens every tab and every entry of the home screen once:
// each shows its own screen.
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "EndToEnd.h"

namespace {

using GuideEndToEnd = e2e::EndToEndTest;
using nlohmann::json;

struct Request {
    std::string path;
    std::string body;  // without the token
};

// The tutorial's requests of the log, in order: the stage lists, the fights and the card paths
// (the hub's own refreshes and the fight skips left out).
std::vector<Request> tutorialRequests(const e2e::fs::path& log) {
    std::vector<Request> requests;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        const json entry = json::parse(line, nullptr, false);
        if (!entry.is_object()) continue;
        const std::string path = entry.value("path", "").substr(1);
        if (path.rfind("game/", 0) != 0 && path.rfind("fight/", 0) != 0 && path.rfind("card/", 0) != 0) continue;
        std::string body = entry.value("body", "");
        const size_t token = body.find("token=");
        body = body.substr(0, token == std::string::npos ? body.size() : token);
        if (!body.empty() && body.back() == '&') body.pop_back();
        requests.push_back({path, body});
    }
    return requests;
}

const std::string kTapAnywhere = "tap 320 560";
const std::string kArea = "银河擂台赛-天马篇（开篇）";
const std::string kAreaTitle = "闯关-" + kArea;

// A fight skipped to its result and left (dialogue lines before it are tapped through first).
std::vector<std::string> skippedFight() {
    return {"expect-image fightImage/fight_skip.png 20", "tap-image fightImage/fight_skip.png",
            "expect-image fightImage/fight_all_success.png 15", "wait 1.5", kTapAnywhere};
}
// A fight watched to its win and left (the player's skips are used up).
std::vector<std::string> watchedFight() {
    return {"expect-image fightImage/fight_all_success.png 100", "wait 1.5", kTapAnywhere};
}
// The card acquisition screen: its animation is over within 2 s, and one tap leaves it (a
// second one would already be the next step's).
std::vector<std::string> acquisition() {
    return {"expect-image cardImage/get_card_title2.png 15", "wait 2", kTapAnywhere};
}
// The two lines of an area's opening dialogue: each is shown whole, then goes on.
std::vector<std::string> openingDialogue() {
    return {"expect-image homeImage/talk_line.png 15", kTapAnywhere, "wait 0.3", kTapAnywhere,
            "wait 0.3",                               kTapAnywhere, "wait 0.3", kTapAnywhere};
}

std::string join(std::initializer_list<std::vector<std::string>> parts) {
    std::string text;
    for (const auto& part : parts)
        for (const std::string& line : part) text += line + "\n";
    return text;
}

TEST_F(GuideEndToEnd, ANewPlayerIsLedThroughTheWholeTutorial) {
    const e2e::fs::path log = dir_ / "requests.jsonl";
    e2e::ServerProcess server(dir_ / "world.sqlite", log, /*tutorial=*/true);
    const int port = server.httpPort();
    ASSERT_GT(port, 0) << "gxserver did not report its ports";
    // The card detail of step 10 is refused once.
    ASSERT_TRUE(e2e::postTestControl(port, "fault", R"({"path":"card/card_info","kind":"status","ok":0,"times":1})"));

    const std::string script = e2e::signUpScript("引导") + join({
        {"expect-text 银河擂台赛又开启了，我们一起去看看吧 15", "wait 0.5", "shot text-step", kTapAnywhere,
         // Step 1: beside the highlight and on the card tab nothing happens.
         "expect-image homeImage/arrow.png 10", "expect-text " + kArea + " 10", "wait 0.5", "shot pointing-step",
         "tap 320 100", "tap 169 60", "wait 0.5", "expect-image homeImage/arrow.png 2", "dump discipline",
         "tap 320 856",
         // Step 2: the back key leaves the area's stages where they are.
         "expect-text " + kAreaTitle + " 10", "expect-text 出发吧，少年！ 10", "wait 0.6", "key back", "wait 0.5",
         "expect-text " + kAreaTitle + " 2", "expect-image homeImage/arrow.png 2", "dump back-key", "tap 320 876"},
        openingDialogue(),
        skippedFight(),
        // Back at the list the overlay is hidden for a moment: a tap on the row does nothing.
        {"expect-text " + kAreaTitle + " 15", "tap 320 876",
         "expect-text 每人打出自己的战斗力，最终比总战力的大小，这就是战斗的规则。 10", kTapAnywhere,
         "expect-text 我们巩固一下，再战斗一次吧！ 5", kTapAnywhere, "expect-image homeImage/arrow.png 5",
         "tap 320 876"},
        skippedFight(),
        {"expect-text 小boss来袭，打败大熊座可以获得青铜辉铠使卡牌！ 15", kTapAnywhere,
         "expect-image homeImage/arrow.png 5", "tap 320 876"},
        skippedFight(),
        acquisition(),
        {"expect-text 我们换上刚获得的青铜辉铠使大熊座吧！ 15", kTapAnywhere,
         // Step 9: the card tab; step 10: the companion's card, refused the first time.
         "expect-image homeImage/arrow.png 5", "tap 169 60", "expect-text 阵容 10", "wait 0.6", "tap 104 568",
         "expect-text 测试状态 0 10", "tap-text 确定", "expect-image homeImage/arrow.png 5", "dump refused",
         "tap 104 568",
         // Step 11: change the hero; step 12: the new bear, on top of the chooser.
         "expect-image cardImage/button_detail_change.png 10", "expect-image homeImage/arrow.png 10", "tap 539 170",
         "expect-text 选择上阵 - 辉铠使 10", "expect-image homeImage/arrow.png 10", "wait 0.4", "tap 540 832",
         "expect-text 我们实力还不够强，学习下如何升级吧 10", kTapAnywhere,
         // Step 14: the gold hero's card; step 15: its level-up.
         "expect-image homeImage/arrow.png 5", "tap 104 810", "expect-image cardImage/button_detail_upgrade.png 10",
         "expect-image homeImage/arrow.png 10", "tap 120 170"},
    });
    const std::string fromLevelUp = join({
        {// Steps 16 to 19: four materials; step 20: the level-up.
         "expect-image cardImage/button_big_update.png 10", "expect-image homeImage/arrow.png 10", "wait 0.4",
         "tap 160 676", "wait 0.2", "tap 471 676", "wait 0.2", "tap 160 566", "wait 0.2", "tap 471 566", "wait 0.2",
         "tap 510 170", "expect-text 打副本，可以获得圣衣 10", kTapAnywhere,
         // Step 22: the stage tab; step 23: the dungeons; step 24: the first dungeon.
         "expect-image homeImage/arrow.png 5", "tap 269 60", "expect-text " + kArea + " 10", "wait 0.6",
         "tap 225 976", "expect-text （精英）大熊座 10", "expect-image homeImage/arrow.png 10", "wait 0.3",
         "tap 320 856"},
        watchedFight(),
        acquisition(),
        {"expect-text 我们穿上刚获得的大熊座圣衣吧！ 15", kTapAnywhere,
         // Step 26: the card tab; step 27: the empty armour slot; step 28: the new armour.
         "expect-image homeImage/arrow.png 5", "tap 169 60", "expect-text 阵容 10", "wait 0.6", "tap 454 616",
         "expect-text 选择装备 - 圣衣 10", "expect-image homeImage/arrow.png 10", "wait 0.4", "tap 540 832",
         "expect-text 新手教程到此结束，我们继续战斗吧！ 10", kTapAnywhere,
         // Step 30: the area opens by itself; its last stage, and the guide is over.
         "expect-text " + kAreaTitle + " 10", "expect-image homeImage/arrow.png 10", "wait 0.3", "tap 320 876"},
        watchedFight(),
        // The area's closing line, then the areas; the tab bar works again.
        {"expect-image homeImage/talk_line.png 15", kTapAnywhere, "wait 0.3", kTapAnywhere, "wait 1",
         "dump over", "tap-image homeImage/nav_button_2_0.png", "expect-text 阵容 10", "quit"},
    });
    const e2e::ClientRun run = play(port, "guide", script + fromLevelUp, kOrderAndContent);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(shotExists("text-step"));
    EXPECT_TRUE(shotExists("pointing-step"));

    // At step 1 the card tab's tap switched nothing; at the end no arrow is left.
    auto shows = [&](const std::string& dumpName, const std::string& image) {
        return e2e::findNode(dump(dumpName), [&](const json& node) {
                   return node.value("image", "") == image && node.value("visible", false);
               }) != nullptr;
    };
    auto hasKind = [&](const std::string& dumpName, const std::string& kind) {
        return e2e::findNode(dump(dumpName), [&](const json& node) { return node.value("kind", "") == kind; }) != nullptr;
    };
    EXPECT_FALSE(hasKind("discipline", "GXCardLayer"));
    EXPECT_TRUE(shows("discipline", "homeImage/arrow.png"));
    EXPECT_TRUE(hasKind("back-key", "GXFightSecLevelLayer"));
    EXPECT_TRUE(shows("refused", "homeImage/arrow.png"));
    EXPECT_FALSE(hasKind("over", "GXLeadLayer"));

    const std::vector<Request> requests = tutorialRequests(log);
    std::vector<std::string> paths;
    for (const Request& request : requests) paths.push_back(request.path);
    const std::vector<std::string> expected = {
        "game/part_normal_list", "fight/part_normal",  "fight/part_normal",  "fight/part_normal",
        "card/card_info",        "card/card_info",     "card/choose_role",   "card/active_role",
        "card/choose_role",      "card/card_info",     "card/card_update_info", "card/card_update_do",
        "game/part_copy_list",   "fight/part_copy",    "card/choose_equip_1", "card/active_equip_1",
        "card/choose_equip_1",   "fight/part_normal"};
    ASSERT_EQ(paths, expected);
    auto body = [&](size_t i) { return requests[i].body; };
    auto bidIn = [](const std::string& text) {
        std::smatch match;
        return std::regex_search(text, match, std::regex("bid=([0-9]+)")) ? match[1].str() : std::string();
    };
    const std::string version = "&ver=1.5.0";
    EXPECT_EQ(body(1), "part_id=101" + version);
    EXPECT_EQ(body(2), "part_id=102" + version);
    EXPECT_EQ(body(3), "part_id=103" + version);
    // The companion's detail, refused and asked again, then the chooser of its position.
    EXPECT_TRUE(std::regex_match(body(4), std::regex("type=1&bid=[0-9]+"))) << body(4);
    EXPECT_EQ(body(5), body(4));
    EXPECT_EQ(body(6), "position=1");
    EXPECT_TRUE(std::regex_match(body(7), std::regex("position=2&bid=[0-9]+"))) << body(7);
    EXPECT_NE(bidIn(body(7)), bidIn(body(4)));
    EXPECT_EQ(body(8), "position=1");
    // The gold hero's detail and level-up, with four materials.
    EXPECT_TRUE(std::regex_match(body(9), std::regex("type=1&bid=[0-9]+"))) << body(9);
    EXPECT_EQ(body(10), body(9));
    EXPECT_TRUE(std::regex_match(body(11), std::regex(body(9) + "&stuff=([0-9]+,){4}"))) << body(11);
    // The dungeon, then the bear's armour onto its position.
    EXPECT_EQ(body(12), "");
    EXPECT_EQ(body(13), "part_id=801" + version);
    EXPECT_EQ(body(14), "");
    EXPECT_TRUE(std::regex_match(body(15), std::regex("position=2&bid=[0-9]+"))) << body(15);
    EXPECT_EQ(body(16), "");
    EXPECT_EQ(body(17), "part_id=104" + version);

    // Every tab and home entry, as a newcomer tries them after the tutorial: each shows its
    // own screen (its shot is looked at by the layout check like every other).
    struct Entry {
        std::string tap;    // the script line that opens it
        std::string shown;  // the screen's kind in the shot's dump
        std::string leave;  // the script line that goes back ("" for a tab)
    };
    const std::vector<Entry> entries = {
        {"tap-image homeImage/nav_button_2_0.png", "GXCardLayer", ""},
        {"tap-image homeImage/nav_button_3_0.png", "GXFightLayer", ""},
        {"tap-image homeImage/nav_button_4_0.png", "GXArenaLayer", ""},
        {"tap-image homeImage/nav_button_5_0.png", "GXSignRankListLayer", ""},
        {"tap-image homeImage/nav_button_6_0.png", "GXMall", ""},
        {"tap-image homeImage/nav_button_1_0.png", "GXHomeLayer", ""},
        {"tap-image homeImage/button_main_award.png", "GXRewardLayer", "key back"},
        {"tap-image homeImage/button_main_tj.png", "GXAtlasLayer", "key back"},
        {"tap-image homeImage/button_main_zb.png", "GXConWarLayer", "tap 600 1104"},
        {"tap-image homeImage/ico_main_message.png", "GXMessageLayer", "key back"},
        {"tap-image homeImage/ico_main_set.png", "GXSetLayer", "key back"},
        {"tap-image homeImage/ico_main_help.png", "GXHelpLayer", "key back"},
        {"tap-text 世界BOSS 每日20:00开启", "GXBossScene", "tap 607 1103"},
    };
    std::string tour = e2e::script({
        "expect-text 一区 星辰 30",
        "tap-image welcome/buttonStar0.png",
        "expect-text 签到奖励 15",
        "tap 576 1064",
        "expect-text 世界BOSS 每日20:00开启 15",
    });
    for (size_t i = 0; i < entries.size(); ++i) {
        tour += entries[i].tap + "\nwait 1\nshot tour-" + std::to_string(i) + "\n";
        if (!entries[i].leave.empty()) tour += entries[i].leave + "\nwait 0.5\n";
    }
    const e2e::ClientRun toured = play(port, "tour", tour + "quit\n", kOrderAndContent);
    ASSERT_EQ(toured.exitCode, 0) << toured.output;
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_TRUE(hasKind("tour-" + std::to_string(i), entries[i].shown)) << entries[i].tap;
    EXPECT_EQ(toured.output.find("not in the game"), std::string::npos);
}

}  // namespace
