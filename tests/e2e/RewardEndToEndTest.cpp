// The awards played for real: a new player comes back, signs in for the first day on the
// sign-in float, closes it, opens the awards screen from the home screen, collects the
// collectable game award and sees the card it gave. On the next start the player collects
// the welcome mail's card, opens the help, leaves slow game awards for the recharge tab,
// collects the sign-in mission, looks at the atlas, claims gift codes and switches the music
// off; after a restart of the client the music is still off, and two quick taps on switch
// account log out once, back to the welcome screen. Last, a story win that reaches level 5
// opens the level-up awards, and the level's award is collected.
#include <cmath>
#include <string>

#include "EndToEnd.h"

namespace {

using RewardEndToEnd = e2e::EndToEndTest;
using nlohmann::json;

const std::string kNickname = "奖励测试";
const std::string kWelcomeMail = "欢迎来到圣域！这是送给你的见面礼，请领取附件中的辉铠使";
const std::string kSignInMail = "每日签到可获得丰厚奖励，连续签到七天还有额外惊喜";

// From the welcome screen to the hub of the player signed up before (the day's sign-in done).
std::string comeBackScript() {
    return e2e::script({
        "expect-text 一区 星辰 30",
        "tap-image welcome/buttonStar0.png",
        "expect-text --outside-fields " + kNickname + " 15",
    });
}

// Opens the settings (a new, empty field: a script cannot delete characters), claims the code
// (an empty code: the field left empty) and waits for the answer's alert.
std::string claimGiftScript(const std::string& code, const std::string& answer) {
    std::string text = e2e::script({"tap-image homeImage/ico_main_set.png", "expect-text 设 置 10", "wait 1"});
    if (!code.empty()) text += e2e::script({"tap 210 812", "type " + code});
    return text + e2e::script({"tap-text 领取奖励", "expect-text " + answer + " 10"});
}

bool isShown(const json& node) { return node.value("visible", false) && node.value("opacity", 0) > 0; }

// The table row holding a label of this text: the node with such a direct child.
const json* rowWithText(const json& root, const std::string& text) {
    return e2e::findNode(root, [&](const json& node) {
        const auto children = node.find("children");
        if (children == node.end()) return false;
        return std::any_of(children->begin(), children->end(),
                           [&](const json& child) { return child.value("text", "") == text; });
    });
}

bool showsImage(const json* root, const std::string& image) {
    return root && e2e::findNode(*root, [&](const json& node) { return isShown(node) && node.value("image", "") == image; });
}

bool showsText(const json* root, const std::string& text) {
    return root && e2e::findNode(*root, [&](const json& node) { return isShown(node) && node.value("text", "") == text; });
}

// The picture shown by a check box whose centre is at design x (the world x of its nodes).
std::string boxImageAt(const json& root, float x) {
    const json* box = e2e::findNode(root, [&](const json& node) {
        const std::string image = node.value("image", "");
        return isShown(node) && image.rfind("cardImage/shenji/ico_box", 0) == 0 && node.contains("world") &&
               std::abs(node["world"][0].get<float>() - x) < 40;
    });
    return box ? box->value("image", "") : "";
}

TEST_F(RewardEndToEnd, ANewPlayerCollectsAwardsMailAndGiftsAndSwitchesAccount) {
    const e2e::fs::path log = dir_ / "requests.jsonl";
    e2e::ServerProcess server(dir_ / "world.sqlite", log);
    const int port = server.httpPort();
    ASSERT_GT(port, 0) << "gxserver did not report its ports";
    const e2e::ClientRun signUp = play(port, "sign-up", e2e::signUpScript(kNickname) + e2e::script({"quit"}));
    ASSERT_EQ(signUp.exitCode, 0) << signUp.output;
    const e2e::ClientRun run = play(port, "awards",
                                    e2e::script({
                                        "expect-text 一区 星辰 30",
                                        "tap-image welcome/buttonStar0.png",
                                        "expect-text 签到奖励 15",
                                        "expect-text 第7天：水晶x100 5",
                                        "tap-image cardImage/button_get_award.png",
                                        "expect-image cardImage/ico_finish_end.png 5",
                                        "shot signed-in",
                                        "tap 576 1064",
                                        "wait 0.5",
                                        "tap-image homeImage/button_main_award.png",
                                        "expect-text 首次登录奖励：青铜辉铠使一名 10",
                                        "expect-text 新手礼包：银币x5000 5",
                                        // The screen slides in; its collect button is tapped once inside.
                                        "expect-image cardImage/button_get_award.png 10",
                                        "wait 1",
                                        "tap-image cardImage/button_get_award.png",
                                        "expect-text 获得到卡牌 10",
                                        "shot presented",
                                        "quit",
                                    }));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(shotExists("presented"));

    const std::string mailMissionsAtlas = comeBackScript() + e2e::script({
        "tap-image homeImage/ico_main_message.png",
        "expect-text 信 件 10",
        "expect-text " + kSignInMail + " 10",
        "wait 1",
        "shot mailbox",
        "tap 540 852",  // the first row's 领取: the welcome mail's hero
        "expect-text 获得到卡牌 10",
        "wait 3",
        "tap 320 300",
        "expect-text 信 件 10",
        "dump mailbox-collected",
        "tap-image cardImage/button2_back.png",
        "wait 1",
        "tap-image homeImage/ico_main_help.png",
        "expect-text 帮 助 10",
        "wait 1",
        "shot help",
        "tap-image cardImage/button2_back.png",
        "wait 1",
        // The game awards are slow (2 s): the recharge tab is chosen before they come.
        "tap-image homeImage/button_main_award.png",
        "expect-text 充值奖励 10",
        "wait 1",
        "tap-text 充值奖励",
        "expect-text 首次充值任意金额：水晶x100 10",
        "wait 10",
        "dump recharge-tab",
        "tap-text 任务奖励",
        "expect-text 通关3个剧情关卡 10",
        "wait 0.5",
        "shot missions",
        // The signed-in day's mission is the last of five rows.
        "drag 320 300 320 1000 0.5",
        "wait 1",
        "expect-text 签到1次 5",
        "tap-image homeImage/jjc_button_1.png",
        "expect-text 抽取1次潘多拉宝盒 10",
        "wait 0.5",
        "dump missions-collected",
        "tap-image cardImage/button2_back.png",
        "wait 1",
        "tap-image homeImage/button_main_tj.png",
        "expect-text 圣衣 10",
        "wait 1",
        "shot atlas",
        "tap 80 880",  // the first hero, never owned: nothing opens
        "wait 0.5",
        "tap-image cardImage/button2_back.png",
        "wait 1",
    });
    // The settings layer's top sits under the top bar (128 high): the field at y 1008 - 196.
    const std::string gifts =
        claimGiftScript("AB C&1_x", "礼包码无效") +
        e2e::script({"tap-text 确定", "tap-image cardImage/button2_back.png", "wait 1"}) +
        claimGiftScript("VIP-2024", "领取成功：银币x1000") +
        e2e::script({
            "expect-text 9000 5",  // the top bar's silver: 8000 before
            "shot gift-claimed",
            "tap-text 确定",
            "tap-image cardImage/button2_back.png",
            "wait 1",
        }) +
        claimGiftScript("", "请输入礼包码") +
        e2e::script({"tap-text 确定", "tap 240 648" /* music off */, "wait 0.5", "shot settings-music-off", "quit"});
    ASSERT_TRUE(e2e::postTestControl(port, "fault", R"({"path":"award/index","kind":"delay","ms":2000})"));
    const e2e::ClientRun next = play(port, "mail-missions-gifts", mailMissionsAtlas + gifts, kOrderAndContent);
    ASSERT_EQ(next.exitCode, 0) << next.output;

    const json mailbox = dump("mailbox-collected");
    const json* welcomeMail = rowWithText(mailbox, kWelcomeMail);
    EXPECT_TRUE(showsImage(welcomeMail, "cardImage/ico_finish_end.png")) << "the collected mail shows its done mark";
    EXPECT_FALSE(showsText(welcomeMail, "领取"));
    EXPECT_TRUE(showsImage(rowWithText(mailbox, kSignInMail), "cardImage/ico_message_unread.png"));
    const json rechargeTab = dump("recharge-tab");
    EXPECT_TRUE(showsText(&rechargeTab, "首次充值任意金额：水晶x100"));
    EXPECT_FALSE(showsText(&rechargeTab, "新手礼包：银币x5000")) << "the late game awards stay out of the recharge tab";
    const json missions = dump("missions-collected");
    EXPECT_TRUE(showsText(&missions, "抽取1次潘多拉宝盒"));
    EXPECT_FALSE(showsText(&missions, "签到1次")) << "the collected mission's row is gone";
    EXPECT_EQ(boxImageAt(dump("settings-music-off"), 240), "cardImage/shenji/ico_box.png");

    // The same data directory: the sound switches were stored. The logout is slow, and the
    // second tap while it is out sends nothing.
    ASSERT_TRUE(e2e::postTestControl(port, "fault", R"({"path":"logout","kind":"delay","ms":1000})"));
    const e2e::ClientRun restarted = play(port, "restart-and-logout",
                                          comeBackScript() + e2e::script({
                                              "tap-image homeImage/ico_main_set.png",
                                              "expect-text 设 置 10",
                                              "wait 1",
                                              "dump settings-after-restart",
                                              "tap 320 468",
                                              "tap 320 468",
                                              "expect-text 一区 星辰 10",
                                              "wait 1",
                                              "shot logged-out",
                                              "tap-image welcome/buttonStar0.png",
                                              "expect-text --outside-fields " + kNickname + " 15",
                                              "quit",
                                          }));
    ASSERT_EQ(restarted.exitCode, 0) << restarted.output;
    const json settings = dump("settings-after-restart");
    EXPECT_EQ(boxImageAt(settings, 240), "cardImage/shenji/ico_box.png") << "music stays off";
    EXPECT_EQ(boxImageAt(settings, 520), "cardImage/shenji/ico_box_yea.png") << "effects stay on";
    const json loggedOut = dump("logged-out");
    int welcomeScreens = 0;
    e2e::forEachNode(loggedOut, [&](const json& node) { welcomeScreens += node.value("text", "") == "一区 星辰"; });
    EXPECT_EQ(welcomeScreens, 1) << "one welcome screen";
    EXPECT_FALSE(showsText(&loggedOut, "注销失败，请检查网络连接"));

    // One experience point short of level 5: the first story stage's win reaches it, and back on
    // the stage list the level-up awards float opens; its level-5 award is collected.
    ASSERT_TRUE(e2e::postTestControl(port, "level", R"({"nickname":")" + kNickname + R"(","value":4,"exp":399})"));
    const std::string tapMiddle = "tap 320 560";
    const e2e::ClientRun levelUp = play(port, "level-up",
                                        comeBackScript() + e2e::script({
                                            "tap-image homeImage/nav_button_3_0.png",
                                            "expect-text 银河擂台赛-天马篇（开篇） 10",
                                            "wait 0.3",
                                            "tap-text 银河擂台赛-天马篇（开篇）",
                                            "expect-text 出发吧，少年！ 10",
                                            "wait 0.4",
                                            "tap-text 出发吧，少年！",
                                            "expect-image homeImage/talk_line.png 10",
                                            "wait 0.3",
                                            tapMiddle, "wait 0.3", tapMiddle, "wait 0.3", tapMiddle, "wait 0.3", tapMiddle,
                                            "expect-image fightImage/fight_skip.png 15",
                                            "tap-image fightImage/fight_skip.png",
                                            "expect-image fightImage/fight_all_success.png 10",
                                            "wait 1.5",
                                            tapMiddle,
                                            "expect-text 升级奖励 15",
                                            "wait 1",
                                            "shot level-up-awards",
                                            "tap-image cardImage/button_get_award.png",
                                            "expect-image cardImage/ico_finish_end.png 5",
                                            "quit",
                                        }),
                                        kOrderAndContent);
    ASSERT_EQ(levelUp.exitCode, 0) << levelUp.output;

    // What went out, as gxserver logged it (before the token; the gift codes masked).
    EXPECT_EQ(e2e::loggedBodies(log, "award/pay_award_list"), std::vector<std::string>{""});
    EXPECT_EQ(e2e::loggedBodies(log, "main/message_list").size(), 1u);
    EXPECT_EQ(e2e::loggedBodies(log, "award/get_award_message"), std::vector<std::string>{"mid=1"});
    EXPECT_EQ(e2e::loggedBodies(log, "main/help"), std::vector<std::string>{""});
    EXPECT_EQ(e2e::loggedBodies(log, "mission/get_award"), std::vector<std::string>{"mid=5&mtype=1"});
    EXPECT_EQ(e2e::loggedBodies(log, "card/card_list_all"), std::vector<std::string>{"type=1"});
    EXPECT_TRUE(e2e::loggedBodies(log, "card/card_info").empty());
    EXPECT_EQ(e2e::loggedBodies(log, "gift/get_gift"),
              (std::vector<std::string>{"pfid=desktop&sid=1&cardno=***", "pfid=desktop&sid=1&cardno=***",
                                        "pfid=desktop&sid=1&cardno="}));
    EXPECT_EQ(e2e::loggedBodies(log, "logout"), std::vector<std::string>{"token=***"}) << "one logout for two taps";
    EXPECT_EQ(e2e::loggedBodies(log, "award/levelup_award_list"), std::vector<std::string>{""});
    const auto collects = e2e::loggedBodies(log, "award/get_award");
    EXPECT_EQ(collects.empty() ? "" : collects.back(), "aid=5&type=2");
    for (const char* shot : {"mailbox", "help", "missions", "atlas", "gift-claimed", "logged-out", "level-up-awards"})
        EXPECT_TRUE(shotExists(shot)) << shot;
}

}  // namespace
