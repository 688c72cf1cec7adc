// The world boss lobby: what it asks for and shows from "wbb/index", the countdown to the
// opening with its one refetch, the action-point label, what each member of a "wbb" push
// changes, the out-of-points alert and its purchase, the close button with a late answer,
// and how the lobby looks before and during the event (compared with the checked-in pictures
// bit for bit; GX_UPDATE_REFERENCE=1 writes new ones).
#include "Boss/GXBossScene.h"

#include <gtest/gtest.h>

#include "../framework/ScreenHelpers.h"
#include "Boss/BossCell1.h"
#include "Boss/BossCell2.h"
#include "Boss/GXBossFightScene.h"
#include "Fight/GXFightClock.h"
#include "Fight/GXGetCardLayer.h"
#include "Framework/GXScreenHooks.h"
#include "Framework/GXScene.h"
#include "Framework/GXTableView.h"
#include "Model/GXFightRecord.h"
#include "Net/GXSocketManager.h"
#include "Net/SocketMessage.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/NotificationCenter.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/ControlSlider.h"
#include "support/ReferenceImage.h"
#include "support/StageTest.h"

namespace {

using engine::HttpReply;
using frameworktest::url;

// The numbers here return in the checks below: the blood of 600000 out of 1000000 puts the bar at
// 600, so the bar works in thousandths of the maximum. The last world line is the one with scale
// 1.5.
constexpr const char* kLiveBoss = R"({"ok":1,"data":{"boss_blood":600000,"boss_blood_max":1000000,"card_id":7,
    "position_x":0,"position_y":0,"boss_state":1,"boss_start_countdown":0,"boss_name":1,"card_name":"冥王哈迪斯",
    "info_one":"普通攻击","info_three":"全力一击","award_info":"1.对BOSS造成伤害即可获得银币。\n2.击杀BOSS额外获得水晶石 x100。",
    "my_atk_total":1200,
    "my_atk_record":[{"title":"你对BOSS造成了 500 点伤害","color":"FFFF00","scale":1},
                     {"title":"你对BOSS造成了 700 点伤害","color":"FFFF00","scale":1}],
    "top_record":[{"title":"第1名 星矢 90000","color":"FF4040","scale":1},
                  {"title":"第2名 紫龙 70000","color":"FF8000","scale":1},
                  {"title":"第3名 冰河 50000","color":"FFFF00","scale":1}],
    "fight_record":[{"title":"星矢 对BOSS造成了 3000 点伤害","color":"FFFFFF","scale":1},
                    {"title":"紫龙 对BOSS造成了 9000 点伤害","color":"FF8000","scale":1.5}]}})";

// The title is pasted in without escaping, so it must not contain quotes or backslashes.
std::string line(const std::string& title, const char* color = "FFFFFF") {
    return R"({"title":")" + title + R"(","color":")" + color + R"(","scale":1})";
}
// Both ends are included: 1 to 3 gives three lines ending in 1, 2 and 3. When from is greater than
// to, the result is an empty array.
std::string lines(const std::string& prefix, int from, int to) {
    std::string text = "[";
    for (int i = from; i <= to; ++i) text += (i > from ? "," : "") + line(prefix + std::to_string(i));
    return text + "]";
}

class BossSceneTest : public testsupport::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        useWindow(640, 1136);
    }
    void TearDown() override {
        // The lobby reference is dropped first, before the socket manager is purged and the base
        // takes the stage down, so the fixture does not keep the screen alive through either step.
        lobby = nullptr;
        GXSocketManager::purgeSharedManager();
        StageTest::TearDown();
    }

    // Opens the lobby as the hub does, with the index answer given.
    void open(const std::string& indexAnswer) {
        // The answer has to be in place before the scene starts and asks for its index. A test
        // that expects a refetch with other content registers the new answer after this call.
        server->answer(url("wbb/index"), HttpReply::ok(indexAnswer));
        engine::Scene* root = GXBossScene::sceneNode();
        director->runWithScene(root);
        lobby = frameworktest::findAll<GXBossScene>(root).front();
        run(0.1);
    }
    // The cell is looked up at each call and not stored, because a new index answer may change
    // what the table holds. It can be null, so tests check it before first use.
    BossCell1* cell() const { return lobby->bossCell(); }
    void push(const std::string& data) {
        JsonValue message = JsonValue::parse(R"({"cmd":"wbb","data":)" + data + "}");
        // The push is posted as a notification under the name the socket manager gives for "wbb",
        // so the lobby receives it without a socket connection. The data argument must be a
        // complete JSON object.
        engine::NotificationCenter::shared().postNotification(GXSocketManager::notificationName("wbb"),
                                                              SocketMessage::create(message));
    }
    // The argument is a pointer to one of the cell's line getters, such as
    // &BossCell1::getWorldLine, and hides the helper function line() in here. The result has
    // kLineCount entries whatever was sent; unused lines come back as empty strings.
    std::vector<std::string> texts(engine::Label* (BossCell1::*line)(int) const) const {
        std::vector<std::string> shown;
        for (int i = 0; i < BossCell1::kLineCount; ++i) shown.push_back((cell()->*line)(i)->getString());
        return shown;
    }

    // Taps the attack button with this answer waiting and plays the fight over the lobby to its
    // end screen; nullptr when no fight reached it.
    GXBossFightLayer* attackAndPlay(const std::string& answer, int button, int endType) {
        server->answer(url("fight/wbb_fight"), HttpReply::ok(answer));
        frameworktest::tapNode(cell()->getAttackButton(button));
        run(0.6);
        auto fights = frameworktest::findAll<GXBossFightScene>(director->getRunningScene());
        // Anything but one fight scene means that the attack did not lead to a playback. Callers
        // assert on the returned pointer before using it.
        if (fights.size() != 1) return nullptr;
        GXBossFightLayer* playback = fights[0]->getBossLayer();
        // The loop stops at the wanted end phase or after 60 seconds. The phase is then compared
        // again, so a timeout or the other result gives nullptr.
        for (double t = 0; t < 60 && playback->getFloatType() != endType; t += 0.1) run(0.1);
        return playback->getFloatType() == endType ? playback : nullptr;
    }

    // A counted reference, because some tests read the lobby after its scene has been popped, for
    // example to see that a late answer left it without a boss.
    engine::RefPtr<GXBossScene> lobby;
};

TEST_F(BossSceneTest, IndexAnswerFillsTheBossRowAndTheRules) {
    // The second of delay makes the state before the answer visible: the table is checked at 0.1
    // seconds, and the next run takes the clock to 1.1.
    server->answer(url("wbb/index"), HttpReply::ok(kLiveBoss).after(1));
    engine::Scene* root = GXBossScene::sceneNode();
    director->runWithScene(root);
    lobby = frameworktest::findAll<GXBossScene>(root).front();
    run(0.1);
    EXPECT_EQ(lobby->getTableView()->getCellCount(), 0u) << "no rows before the answer";
    const auto sent = server->sentTo(url("wbb/index"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "ver=1.5.0&token=tok-secret-42");

    run(1);
    // Two rows are expected, the boss at index 0 and the rules at index 1.
    ASSERT_EQ(lobby->getTableView()->getCellCount(), 2u);
    ASSERT_TRUE(cell());
    EXPECT_EQ(cell()->getAttackCaption(0)->getString(), "普通攻击");
    EXPECT_EQ(cell()->getAttackCaption(1)->getString(), "全力一击");
    EXPECT_EQ(cell()->getBloodLabel()->getString(), "600000/1000000");
    EXPECT_TRUE(cell()->getBloodBar()->isVisible());
    EXPECT_FLOAT_EQ(cell()->getBloodBar()->getValue(), 600);
    EXPECT_FALSE(cell()->getCountdownPanel()->isVisible());
    EXPECT_EQ(cell()->getBossSprite()->imageName(), "cardjiaosebody/card_role_body_7.png");
    EXPECT_EQ(cell()->getMyTotalLabel()->getString(), "1200");
    // Own lines go to the front one by one: the array's last shows first.
    EXPECT_EQ(cell()->getMyLine(0)->getString(), "你对BOSS造成了 700 点伤害");
    EXPECT_EQ(cell()->getMyLine(1)->getString(), "你对BOSS造成了 500 点伤害");
    EXPECT_EQ(cell()->getTopLine(0)->getColor(), (engine::Color3B{0xFF, 0x40, 0x40}));
    EXPECT_EQ(cell()->getWorldLine(1)->getString(), "紫龙 对BOSS造成了 9000 点伤害");
    // An empty array gives 0 here, so the check fails with a readable value instead of
    // dereferencing null.
    EXPECT_FLOAT_EQ(lobby->getWordAttackArray()->lastObject() ? static_cast<GXFightRecord*>(lobby->getWordAttackArray()->lastObject())->getscale() : 0, 1.5f);
    auto* rules = dynamic_cast<BossCell2*>(lobby->getTableView()->cellAtIndex(1));
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->getAwardLabel()->getString(), "1.对BOSS造成伤害即可获得银币。\n2.击杀BOSS额外获得水晶石 x100。");

    // A second index answer is a snapshot: nothing shows twice.
    lobby->postURLWithTag("wbb/index", "ver=1.5.0", GXBossScene::kIndexTag);
    // The index answer still carries its delay of one second, so the run has to be longer than
    // that. Appended lines would give counts of 4 instead of 2.
    run(1.1);
    EXPECT_EQ(lobby->getWordAttackArray()->count(), 2u);
    EXPECT_EQ(lobby->getmyAttackArray()->count(), 2u);
}

TEST_F(BossSceneTest, CountdownShowsTheOpeningAndRefetchesOnceWhenItRunsOut) {
    server->answer(url("wbb/index"), HttpReply::ok(R"({"ok":1,"data":{"boss_blood":1000,"boss_blood_max":1000,
        "card_id":7,"boss_state":0,"boss_start_countdown":2}})"));
    open(R"({"ok":1,"data":{"boss_blood":1000,"boss_blood_max":1000,"card_id":7,"boss_state":0,"boss_start_countdown":2}})");
    ASSERT_TRUE(cell());
    EXPECT_TRUE(cell()->getCountdownPanel()->isVisible());
    EXPECT_FALSE(cell()->getBloodBar()->isVisible());
    EXPECT_EQ(cell()->getBossSprite()->getOpacity(), BossCell1::kDimmedOpacity);
    // The shown time is one second more than the countdown, then it counts down.
    EXPECT_EQ(cell()->getCountdownLabel()->getString(), "00小时 00 分钟 03 秒");
    // open() has already run 0.1 seconds, so the label is read at about 0.1, 1.1 and 2.1 seconds:
    // 03, 03 again, then 02. The refetch is expected by about 3.1.
    run(1);
    EXPECT_EQ(cell()->getCountdownLabel()->getString(), "00小时 00 分钟 03 秒");
    run(1);
    EXPECT_EQ(cell()->getCountdownLabel()->getString(), "00小时 00 分钟 02 秒");
    EXPECT_EQ(server->sentTo(url("wbb/index")).size(), 1u);

    // Open now: the next index answer says so.
    server->answer(url("wbb/index"), HttpReply::ok(kLiveBoss));
    // The live answer was registered just before this run, so the refetch that happens in it finds
    // the boss open.
    run(1);
    // One request comes from opening the lobby and one from the countdown running out. The five
    // seconds that follow must add none.
    EXPECT_EQ(server->sentTo(url("wbb/index")).size(), 2u);
    run(5);
    EXPECT_EQ(server->sentTo(url("wbb/index")).size(), 2u) << "one refetch per opening";
    ASSERT_TRUE(cell());
    EXPECT_FALSE(cell()->getCountdownPanel()->isVisible());
    EXPECT_TRUE(cell()->getBloodBar()->isVisible());
}

TEST_F(BossSceneTest, AnOpeningPushedBeforeTheCountdownRunsOutIsStillOneRefetch) {
    open(R"({"ok":1,"data":{"boss_blood":1000,"boss_blood_max":1000,"card_id":7,"boss_state":0,"boss_start_countdown":5}})");
    run(1);
    // The new index answer is registered before the push, because the change to state 1 makes the
    // lobby fetch again.
    server->answer(url("wbb/index"), HttpReply::ok(kLiveBoss));
    push(R"({"boss_blood":1000,"boss_state":1})");
    run(1);
    EXPECT_EQ(server->sentTo(url("wbb/index")).size(), 2u);
    // Eight more seconds go well past the countdown of 5. A countdown still running after the push
    // would send a third request in that time.
    run(8);
    EXPECT_EQ(server->sentTo(url("wbb/index")).size(), 2u) << "the countdown stopped with the opening";
    ASSERT_TRUE(cell());
    EXPECT_FALSE(cell()->getCountdownPanel()->isVisible());
}

TEST_F(BossSceneTest, ReturnToTheForegroundRefetchesWhatTheStoppedTimersMissed) {
    open(kLiveBoss);
    // The name is matched as text, so its unusual capital letters have to stay exactly as the
    // lobby listens for them.
    engine::NotificationCenter::shared().postNotification("ApplicationWillEnterForegroundNOtification");
    run(0.1);
    EXPECT_EQ(server->sentTo(url("wbb/index")).size(), 2u);
    EXPECT_EQ(lobby->getWordAttackArray()->count(), 2u) << "the snapshot replaces the lines";
}

TEST_F(BossSceneTest, ActionPointLabelFollowsTheUserClock) {
    user->setwbb_ap_value(3);
    user->setwbb_ap_max(5);
    user->setwbb_ap_return_time(60);
    // The remaining time is the return time less this value: 60 - 15 = 45. Raising it to 16 below
    // gives 44.
    user->setwbb_ap_remain(15);
    open(kLiveBoss);
    ASSERT_TRUE(cell());
    EXPECT_EQ(cell()->getActionPointLabel()->getString(), "行动力 : 3/5  恢复时间 45");
    user->setwbb_ap_remain(16);
    run(1);
    EXPECT_EQ(cell()->getActionPointLabel()->getString(), "行动力 : 3/5  恢复时间 44");
    // At 5 of 5 the points are full, and the label drops the recovery time.
    user->setwbb_ap_value(5);
    run(1);
    EXPECT_EQ(cell()->getActionPointLabel()->getString(), "行动力 : 5/5");
}

TEST_F(BossSceneTest, EachPushMemberChangesOnlyItsPart) {
    open(kLiveBoss);
    ASSERT_TRUE(cell());
    const std::vector<std::string> ownBefore = texts(&BossCell1::getMyLine);

    // Blood alone: the bar moves, nothing else.
    push(R"({"boss_blood":250000})");
    // The push carries no maximum, so the one from the index answer stays: 250000 of 1000000 puts
    // the bar at 250.
    EXPECT_EQ(cell()->getBloodLabel()->getString(), "250000/1000000");
    EXPECT_FLOAT_EQ(cell()->getBloodBar()->getValue(), 250);
    EXPECT_EQ(texts(&BossCell1::getMyLine), ownBefore);
    EXPECT_EQ(lobby->getWordAttackArray()->count(), 2u);
    EXPECT_EQ(cell()->getMyTotalLabel()->getString(), "1200");

    // Twelve world lines leave the last ten; the last one pulses.
    push(R"({"fight_record":)" + lines("甲", 1, 12) + "}");
    // World lines are added at the end. The 2 from the index answer and 12 new ones make 14, and
    // the last ten run from 甲3 to 甲12.
    std::vector<std::string> world = texts(&BossCell1::getWorldLine);
    EXPECT_EQ(world.front(), "甲3");
    EXPECT_EQ(world.back(), "甲12");
    // Index 9 is the newest line, and it has a running action while its older neighbour has none.
    EXPECT_GT(cell()->getWorldLine(9)->numberOfRunningActions(), 0u);
    EXPECT_EQ(cell()->getWorldLine(8)->numberOfRunningActions(), 0u);

    // Larger lines take taller rows: the newest that fit, none running into the next.
    std::string big = "[";
    for (int i = 1; i <= 10; ++i) big += std::string(i > 1 ? "," : "") + R"({"title":"乙)" + std::to_string(i) + R"(","color":"FF8000","scale":1.5})";
    push(R"({"fight_record":)" + big + "]}");
    world = texts(&BossCell1::getWorldLine);
    // Seven of the ten large lines are shown, 乙4 to 乙10 at indices 0 to 6, and the lines after
    // them are blank. The newest is kept and the oldest are dropped.
    EXPECT_EQ(world[6], "乙10");
    EXPECT_EQ(world[7], "");
    EXPECT_EQ(world[0], "乙4");
    // Neighbouring lines are 34 * 1.5 = 51 apart, so the distance grows with the scale of the
    // text.
    for (int i = 0; i + 1 < 7; ++i)
        EXPECT_FLOAT_EQ(cell()->getWorldLine(i)->getPositionY() - cell()->getWorldLine(i + 1)->getPositionY(), 34 * 1.5f);

    // Five own lines on two: the five new ones first, newest first; cut to ten.
    push(R"({"my_atk_total":5000,"my_atk_record":)" + lines("我", 1, 5) + "}");
    // Own lines are put in front one at a time, so 我5, sent last, ends up first. Five new and two
    // old ones fill indices 0 to 6, which leaves index 7 blank.
    std::vector<std::string> own = texts(&BossCell1::getMyLine);
    EXPECT_EQ(own[0], "我5");
    EXPECT_EQ(own[4], "我1");
    EXPECT_EQ(own[5], "你对BOSS造成了 700 点伤害");
    EXPECT_EQ(own[7], "");
    push(R"({"my_atk_record":)" + lines("再", 1, 8) + "}");
    // Seven lines and eight new ones would be 15. After the cut to ten, the order is 再8 down to
    // 再1, then 我5 and 我4.
    EXPECT_EQ(lobby->getmyAttackArray()->count(), 10u);
    EXPECT_EQ(cell()->getMyLine(9)->getString(), "我4");
    // The last push had no my_atk_total, so the 5000 from the push before it stays.
    EXPECT_EQ(cell()->getMyTotalLabel()->getString(), "5000");

    // The ranking: replaced by five, then by three (no stale names), kept by an empty one.
    push(R"({"top_record":)" + lines("名", 1, 5) + "}");
    EXPECT_EQ(cell()->getTopLine(4)->getString(), "名5");
    push(R"({"top_record":)" + lines("次", 1, 3) + "}");
    EXPECT_EQ(cell()->getTopLine(2)->getString(), "次3");
    EXPECT_EQ(cell()->getTopLine(3)->getString(), "");
    EXPECT_EQ(cell()->getTopLine(4)->getString(), "");
    // An empty ranking is not taken as a clearing of the list, unlike a shorter one, which blanks
    // the lines it no longer fills.
    push(R"({"top_record":[]})");
    EXPECT_EQ(cell()->getTopLine(0)->getString(), "次1");

    // The kill: greyed boss and the stamp; the bob does not stack on another state change.
    push(R"({"boss_blood":0,"boss_state":2})");
    EXPECT_TRUE(cell()->getBossSprite()->isGreyscale());
    ASSERT_TRUE(cell()->getStateStamp());
    EXPECT_EQ(cell()->getStateStamp()->imageName(), "boss/killboss1.png");
    // The bob has stopped on the killed boss. The change to state 3 afterwards swaps the stamp for
    // the other picture.
    EXPECT_EQ(cell()->getBossSprite()->numberOfRunningActions(), 0u);
    push(R"({"boss_state":3})");
    EXPECT_EQ(cell()->getStateStamp()->imageName(), "boss/nokill.png");
}

TEST_F(BossSceneTest, ALargeWorldLineTooLongForTheRowIsMadeSmallerToFit) {
    open(kLiveBoss);
    push(R"({"fight_record":[{"title":"斗士 对BOSS造成了 45100 点伤害，击败了BOSS！","color":"FF4040","scale":1.5},
                             {"title":"短","color":"FFFFFF","scale":1.5}]})");
    // Two lines from the index answer come first, so the long line is at index 2 and the short one
    // at index 3.
    engine::Label* killLine = cell()->getWorldLine(2);
    ASSERT_EQ(killLine->getString(), "斗士 对BOSS造成了 45100 点伤害，击败了BOSS！");
    ASSERT_EQ(killLine->getLayout().lines.size(), 1u);
    EXPECT_LT(killLine->getScale(), 1.5f);
    // The line's laid-out width times its scale must fit the label's width; the 0.01 allows for
    // rounding in the float product.
    EXPECT_LE(killLine->getLayout().lines[0].width * killLine->getScale(), killLine->getDimensions().width + 0.01f);
    EXPECT_FLOAT_EQ(cell()->getWorldLine(3)->getScale(), 1.5f) << "a short line keeps its scale";
}

TEST_F(BossSceneTest, WithoutAMaximumTheBarIsEmpty) {
    open(R"({"ok":1,"data":{"boss_blood":500,"boss_blood_max":0,"card_id":7,"boss_state":1}})");
    ASSERT_TRUE(cell());
    // A maximum of 0 must not be divided by. The bar goes to 0 while the label still shows the 500
    // that was sent.
    EXPECT_FLOAT_EQ(cell()->getBloodBar()->getValue(), 0) << "nothing to divide by";
    EXPECT_EQ(cell()->getBloodLabel()->getString(), "500/0");
}

TEST_F(BossSceneTest, ColourTextOfAnotherLengthGivesWhiteAndSaysSo) {
    open(kLiveBoss);
    // The capture starts before the push, so it is listening when the colour is parsed. The colour
    // sent has five characters instead of the six used elsewhere, yet its line is still shown, in
    // white.
    engine::LogCapture log;
    push(R"({"my_atk_record":[{"title":"坏颜色","color":"#FF00","scale":1}]})");
    EXPECT_TRUE(log.contains("error length"));
    EXPECT_TRUE(log.contains("recive title"));
    EXPECT_EQ(cell()->getMyLine(0)->getColor(), engine::Color3B::white());
}

TEST_F(BossSceneTest, OutOfPointsOffersToBuyAndPlaysNoFight) {
    open(kLiveBoss);
    // An answer with ok 2 leads to the purchase alert, with the server's msg as its title, and not
    // to a fight.
    server->answer(url("fight/wbb_fight"), HttpReply::ok(R"({"ok":2,"msg":"行动力不足，是否花费 20 水晶石购买？"})"));
    server->answer(url("shop/buy_wbb_ap"), HttpReply::ok(R"({"ok":1,"userdata":{"wbb_ap_value":50,"wbb_ap_max":50}})"));
    frameworktest::tapNode(cell()->getAttackButton(BossCell1::kAttackThreeTag));
    run(0.1);
    const auto attacks = server->sentTo(url("fight/wbb_fight"));
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(attacks[0].body, "type=3&token=tok-secret-42");
    auto alerts = frameworktest::alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(frameworktest::titleOf(alerts[0]), "行动力不足，是否花费 20 水晶石购买？");
    EXPECT_EQ(frameworktest::captionsOf(alerts[0]), (std::vector<std::string>{"购买", "取消"}));
    ASSERT_TRUE(frameworktest::tapButton(alerts[0], "购买"));
    run(0.1);
    const auto buys = server->sentTo(url("shop/buy_wbb_ap"));
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].body, "&token=tok-secret-42");
    // The purchase answer's userdata raises the points to 50 of 50. The label follows within a
    // second, without a recovery time because the points are full.
    run(1);
    EXPECT_EQ(cell()->getActionPointLabel()->getString(), "行动力 : 50/50");
    EXPECT_EQ(director->getRunningScene(), lobby->getParent()) << "no fight was pushed";

    // The two attack buttons differ in the type they send: 3 for the earlier tap, 1 for this one.
    frameworktest::tapNode(cell()->getAttackButton(BossCell1::kAttackOneTag));
    run(0.1);
    EXPECT_EQ(server->sentTo(url("fight/wbb_fight")).back().body, "type=1&token=tok-secret-42");
}

TEST_F(BossSceneTest, CloseOnceThenLateAnswersChangeNothing) {
    engine::Scene* hub = engine::Scene::create();
    director->runWithScene(hub);
    run(0.1);
    // The answer is due after 2 seconds, but the lobby is closed after 0.1. The run of 3 seconds
    // below therefore passes the moment it arrives.
    server->answer(url("wbb/index"), HttpReply::ok(kLiveBoss).after(2));
    engine::Scene* root = GXBossScene::sceneNode();
    director->pushScene(root);
    lobby = frameworktest::findAll<GXBossScene>(root).front();
    run(0.1);
    frameworktest::tapNode(lobby->getCloseButton());
    frameworktest::tapNode(lobby->getCloseButton());
    run(0.1);
    EXPECT_EQ(director->getRunningScene(), hub) << "the second tap does not pop the hub";
    run(3);
    EXPECT_EQ(lobby->getBoss(), nullptr) << "the late answer is not shown";
    // A push that arrives after the close must also leave the hub as the running scene.
    push(R"({"boss_blood":1})");
    EXPECT_EQ(director->getRunningScene(), hub);
}

TEST_F(BossSceneTest, TheRechargePromptOpensRechargeAndClosesTheLobby) {
    int rechargesOpened = 0;
    // The opener refers to a local counter; the reset() on the last line of the test drops it
    // before the counter goes out of scope.
    GXScreenHooks::setRechargeOpener([&] { ++rechargesOpened; });
    engine::Scene* hub = engine::Scene::create();
    director->runWithScene(hub);
    server->answer(url("wbb/index"), HttpReply::ok(kLiveBoss));
    server->answer(url("fight/wbb_fight"), HttpReply::ok(R"({"ok":2,"msg":"行动力不足"})"));
    // The prompts form a chain: the attack answers ok 2 and offers the purchase, and the purchase
    // answers ok 100 and offers the recharge.
    server->answer(url("shop/buy_wbb_ap"), HttpReply::ok(R"({"ok":100,"msg":"水晶石不足，是否前往充值？"})"));
    engine::Scene* root = GXBossScene::sceneNode();
    director->pushScene(root);
    lobby = frameworktest::findAll<GXBossScene>(root).front();
    run(0.1);
    frameworktest::tapNode(cell()->getAttackButton(BossCell1::kAttackOneTag));
    run(0.1);
    // at(0) throws when no alert is up, so a missing alert fails the test instead of reading past
    // the end.
    ASSERT_TRUE(frameworktest::tapButton(frameworktest::alertsOnScreen().at(0), "购买"));
    run(0.1);
    auto alerts = frameworktest::alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(frameworktest::titleOf(alerts[0]), "水晶石不足，是否前往充值？");
    ASSERT_TRUE(frameworktest::tapButton(alerts[0], "去充值"));
    run(0.1);
    EXPECT_EQ(rechargesOpened, 1);
    EXPECT_EQ(director->getRunningScene(), hub) << "the lobby closed over the recharge";
    EXPECT_FALSE(lobby->isLoggedIn());
    GXScreenHooks::reset();
}

// One bout of the player against the boss; the answer's "data" is the lobby's.
std::string attackAnswer(int bloodBefore, bool killed) {
    const std::string v = killed ? "1" : "0";
    // The parts have to agree with each other: 300 + 35 = 335 is the damage in c and in the title,
    // and the index's total of 1200 + 335 = 1535. A survived attack on 600000 leaves 599665; a
    // kill sends blood 0 and state 2.
    return R"({"ok":1,"boss_blood":)" + std::to_string(bloodBefore) + R"(,"boss_blood_max":1000000,
        "data":{"my_atk_total":1535,"my_atk_record":[{"title":"你对BOSS造成了 335 点伤害","color":"FFFF00","scale":1}],
                "boss_blood":)" + std::to_string(killed ? 0 : bloodBefore - 335) + R"(,"boss_state":)" + (killed ? "2" : "1") + R"(},
        "fight":{"a":[{"L":{"name":"星矢","sort":2,"ico":3,"level":10,"star":2,"atk":300,"unv":0,"unvact":0},
                       "R":{"name":"冥王哈迪斯","sort":4,"ico":7,"level":60,"star":5,"atk":0,"unv":0,"unvact":0},"V":)" + v + R"(}],
                 "b":{"V":1,"l_rate":100,"r_rate":0,"add_atk":35},"c":{"V":)" + v + R"(,"L":335,"R":0},
                 "info":{"L":"小明","R":"冥王哈迪斯"},"award":{"money1":5000,"exp":50}}})";
}

TEST_F(BossSceneTest, AnAttackAppliesItsDataThenPlaysItsFightOverTheLobby) {
    // The fight clock is held at 0, so the picture does not depend on the time of the run. The
    // test gives nullptr back at its end, so later tests do not inherit the fixed clock.
    GXFightClock::setClock([] { return 0; });
    engine::SdlRenderer* frame = useSoftwareWindow(640, 1136);
    open(kLiveBoss);
    GXBossFightLayer* playback =
        attackAndPlay(attackAnswer(600000, false), BossCell1::kAttackOneTag, GXFightFloatLayer1::kTypeLose);
    ASSERT_TRUE(playback);
    // The lobby's data is already applied although the fight still covers it, so the new total and
    // blood can be read before anyone leaves the playback.
    EXPECT_EQ(lobby->getMyAtkTotal(), 1535);
    EXPECT_EQ(lobby->getBoss()->getbossBlood(), 599665);
    EXPECT_EQ(playback->getLeftTotalLabel()->getString(), "335") << "the counter counts what the record says";
    run(1);
    testsupport::expectFrameMatchesReference(*frame, GX_BOSS_REFERENCE_DIR, "boss-fight-survived.png");
    GXFightClock::setClock(nullptr);
}

TEST_F(BossSceneTest, AKillingAttackEndsWithTheKillBanner) {
    GXFightClock::setClock([] { return 0; });
    engine::SdlRenderer* frame = useSoftwareWindow(640, 1136);
    open(kLiveBoss);
    // The fight starts from the 100 blood in its own answer, not from the 600000 the lobby was
    // opened with, so 335 damage is enough for the kill.
    GXBossFightLayer* playback =
        attackAndPlay(attackAnswer(100, true), BossCell1::kAttackThreeTag, GXFightFloatLayer1::kTypeWin);
    ASSERT_TRUE(playback);
    EXPECT_EQ(playback->getBloodLabel()->getString(), "0/1000000");
    run(1);
    testsupport::expectFrameMatchesReference(*frame, GX_BOSS_REFERENCE_DIR, "boss-fight-kill.png");
    GXFightClock::setClock(nullptr);
}

TEST_F(BossSceneTest, TheCardAKillWinsIsShownThenTheLobbyAgain) {
    open(kLiveBoss);
    std::string answer = attackAnswer(100, true);
    // rfind finds the closing brace of the whole answer, so the card list becomes its last
    // top-level member, next to fight and not inside it.
    answer.insert(answer.rfind('}'), R"(,"award_card":[{"type":1,"cid":1,"ico":1,"sort":3,"star":2,"name":"白羊座"}])");
    GXBossFightLayer* playback = attackAndPlay(answer, BossCell1::kAttackOneTag, GXFightFloatLayer1::kTypeWin);
    ASSERT_TRUE(playback);
    playback->goOn();
    run(0.1);
    auto presentations = frameworktest::findAll<GXGetCardLayer>(director->getRunningScene());
    ASSERT_EQ(presentations.size(), 1u) << "the acquisition screen replaces the fight";
    run(2);  // the card has grown
    presentations[0]->goOn();
    run(0.1);
    EXPECT_EQ(director->getRunningScene(), lobby->getParent()) << "back to the lobby, not the hub";
}

TEST_F(BossSceneTest, AnAttackAnswerWithoutABoutOnlyRefreshes) {
    open(kLiveBoss);
    // The list of bouts is empty, so no fight is pushed, but the data part is still applied and
    // the total becomes 9.
    server->answer(url("fight/wbb_fight"), HttpReply::ok(R"({"ok":1,"data":{"my_atk_total":9},"fight":{"a":[]}})"));
    frameworktest::tapNode(cell()->getAttackButton(BossCell1::kAttackOneTag));
    run(1);
    EXPECT_EQ(lobby->getMyAtkTotal(), 9);
    EXPECT_TRUE(frameworktest::findAll<GXBossFightScene>(director->getRunningScene()).empty());
}

TEST_F(BossSceneTest, LobbyDuringTheEventLooksAsChecked) {
    engine::SdlRenderer* frame = useSoftwareWindow(640, 1136);
    open(kLiveBoss);
    // The newest world line pulses when the answer arrives. Waiting until it is still keeps its
    // changing size out of the picture.
    run(0.5);  // the pulse is over
    director->tick(0);
    testsupport::expectFrameMatchesReference(*frame, GX_BOSS_REFERENCE_DIR, "boss-lobby-live.png");
}

TEST_F(BossSceneTest, LobbyBeforeTheOpeningLooksAsChecked) {
    engine::SdlRenderer* frame = useSoftwareWindow(640, 1136);
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, and the label shows one second more, 6.
    // open() runs only 0.1 seconds and the tick adds none, so the picture holds that first value.
    open(R"({"ok":1,"data":{"boss_blood":1000000,"boss_blood_max":1000000,"card_id":7,"boss_state":0,
        "boss_start_countdown":3725,"info_one":"普通攻击","info_three":"全力一击","award_info":"活动开启后可攻击BOSS。"}})");
    director->tick(0);
    testsupport::expectFrameMatchesReference(*frame, GX_BOSS_REFERENCE_DIR, "boss-lobby-countdown.png");
}

}  // namespace
