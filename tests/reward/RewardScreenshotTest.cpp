// What the player sees of the awards: the awards screen with a collectable, a pending and a
// collected row, the atlas with dimmed cards, and the arena award float. Compared with the
// checked-in pictures bit for bit (GX_UPDATE_REFERENCE=1 writes new ones to look at).
#include <gtest/gtest.h>

#include "Reward/GXAtlasLayer.h"
#include "Model/Award.h"
#include "Reward/GXFloatAwardLayer.h"
#include "Reward/GXHelpLayer.h"
#include "Reward/GXMessageLayer.h"
#include "Reward/GXSetLayer.h"
#include "Reward/GXSignInLayer.h"
#include "engine/textinput/CursorTextField.h"
#include "RewardTestSupport.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/ReferenceImage.h"

using engine::HttpReply;
using frameworktest::url;
using namespace rewardtest;

namespace {

// Draws the reward screens in a software window so that the pixels can be compared. Each test
// fills a screen with fixed data, puts it on the stage and hands the name of its picture to
// expectLooksLike, which must come last because it draws the state it finds.
class RewardScreenshotTest : public AwardScreenTest {
protected:
    void SetUp() override {
        AwardScreenTest::SetUp();
        // Comes after the base SetUp, which asks for a window of its own; in the other order that
        // one would take the place of this.
        frame = useSoftwareWindow(640, 1136);
    }
    // Both ticks pass zero time, so frames are drawn while animations stay at the moment where the
    // test left them. Running real time here would make the picture depend on it.
    void expectLooksLike(const char* name) {
        director->tick(0);
        director->tick(0);
        testsupport::expectFrameMatchesReference(*frame, GX_REWARD_REFERENCE_DIR, name);
    }
    engine::SdlRenderer* frame = nullptr;
};

// The fourth title is long enough to wrap, so the picture also holds a row that is higher than the
// minimum.
TEST_F(RewardScreenshotTest, AwardsWithCollectablePendingAndCollectedRows) {
    server->answer(url("award/index"), HttpReply::ok(R"({"ok":1,"userdata":{"new_award":1,"new_mission":3},"award_list":[
      {"id":1,"title":"首次登录奖励：青铜辉铠使一名","type":1,"sort":1,"ico":15,"status":1,"light":1},
      {"id":2,"title":"新手礼包：银币x5000","type":4,"sort":1,"ico":101,"status":2},
      {"id":3,"title":"通关第一个剧情关卡：水晶x50","type":4,"sort":1,"ico":102,"status":0},
      {"id":4,"title":"玩家等级达到5级：银币x20000，并获得一张稀有辉铠使卡牌作为额外奖励","type":4,"sort":1,"ico":101,"status":0}]})"));
    open<GXRewardLayer>({"游戏奖励", "充值奖励", "任务奖励"});
    expectLooksLike("awards-three-states.png");
}

// The award list is empty and the missions come with their own answer when the tab is chosen. The
// four rows cover the states 1, 0, 2 and 3, the second one with a target card beside its own.
TEST_F(RewardScreenshotTest, MissionsOverTheAwards) {
    server->answer(url("award/index"), HttpReply::ok(R"({"ok":1,"award_list":[]})"));
    server->answer(url("mission/mission_list"), HttpReply::ok(R"({"ok":1,"userdata":{"new_award":0,"new_mission":1},"mission_list":[
      {"mid":11,"mtype":1,"type":1,"sort":1,"ico":3,"status":1,"award_ico":101,"award_value":500,"title":"通关3个剧情关卡","content":"今日已通关1个剧情关卡，再通关2个即可领取奖励"},
      {"mid":12,"mtype":2,"type":1,"sort":2,"ico":4,"target_type":1,"target_sort":3,"target_ico":5,"status":0,"award_ico":101,"award_value":800,"title":"升级任意卡牌","content":"将目标卡牌升级一次"},
      {"mid":13,"mtype":1,"type":0,"ico":0,"status":2,"award_ico":102,"award_value":50,"title":"抽取1次潘多拉宝盒","content":"已完成"},
      {"mid":15,"mtype":1,"type":0,"ico":0,"status":3,"award_ico":101,"award_value":100,"title":"签到1次","content":"已领取"}]})"));
    GXRewardLayer* awards = open<GXRewardLayer>({"游戏奖励", "充值奖励", "任务奖励"});
    awards->setDidSelectedSegmentIndex(GXRewardLayer::kMissions);
    run(0.05);
    expectLooksLike("awards-missions.png");
}

// Builds eleven cards, of which the first seven are owned and the last four are dimmed.
TEST_F(RewardScreenshotTest, AtlasWithUncollectedCardsDimmed) {
    std::string list;
    // The sort and the stars run 1, 2, 3 and start again, while ico counts on. For i = 7 this
    // gives sort 2, ico 8, star 2, and open and state 0, the first card that is not owned.
    for (int i = 0; i < 11; ++i) {
        // The comma goes before every entry but the first, because JSON allows none at the end of
        // a list.
        if (!list.empty()) list += ",";
        const char* owned = i < 7 ? "1" : "0";
        list += R"({"type":1,"sort":)" + std::to_string(1 + i % 3) + R"(,"ico":)" + std::to_string(i + 1) +
                R"(,"star":)" + std::to_string(1 + i % 3) + R"(,"open":)" + owned + R"(,"state":)" + owned + "}";
    }
    server->answer(url("card/card_list_all"), HttpReply::ok(R"({"ok":1,"list":[)" + list + "]}"));
    open<GXAtlasLayer>({"辉铠使", "圣衣"});
    expectLooksLike("atlas-heroes.png");
}

// The four messages have the states 2, 0, 1 and 3. The first carries a highlighted card and the
// others items, and the second text is long enough to show how a message wraps.
TEST_F(RewardScreenshotTest, MailboxWithEachState) {
    server->answer(url("main/message_list"), HttpReply::ok(R"({"ok":1,"message_list":[
      {"mid":21,"text":"恭喜你获得一张青铜辉铠使，请领取附件","time":"12-24 20:15","type":1,"sort":1,"ico":15,"level":1,"star":1,"status":2,"light":1},
      {"mid":22,"text":"欢迎来到圣域，每日签到可获得丰厚奖励，连续签到七天还有额外惊喜","time":"12-24 18:00","type":4,"ico":101,"status":0},
      {"mid":23,"text":"系统维护补偿","time":"12-24 08:00","type":4,"ico":101,"status":1},
      {"mid":24,"text":"充值成功，水晶已到账","time":"12-23 09:30","type":4,"ico":102,"status":3}]})"));
    auto* mail = GXMessageLayer::create();
    mail->setContentSize({640, kScreenHeight});
    mail->initLayer();
    showOnStage({mail});
    // Asked for once the layer is built and on the stage; the run after it lets the answer fill
    // the rows before the picture is taken.
    mail->postURL("main/message_list", "");
    run(0.05);
    expectLooksLike("mailbox.png");
}

// The entries differ in length, so their heights differ too. The line break in the second one is
// written as an escape inside a raw string: C++ leaves it alone and the JSON parser turns it into
// a real break.
TEST_F(RewardScreenshotTest, HelpWithALongEntry) {
    server->answer(url("main/help"), HttpReply::ok(R"({"ok":1,"help_list":[
      {"title":"如何获得辉铠使","content":"通关剧情关卡、抽取潘多拉宝盒、完成任务都可以获得辉铠使。"},
      {"title":"行动力","content":"挑战关卡需要消耗行动力，行动力每五分钟恢复一点，最多一百二十点。\n也可以在商城购买行动力。"},
      {"title":"竞技场","content":"在竞技场挑战其他玩家提升排名，每天定时按排名发放奖励。排名越高奖励越丰厚，挑战后需要等待冷却时间才能再次挑战。"}]})"));
    auto* help = GXHelpLayer::create();
    help->setContentSize({640, kScreenHeight});
    help->initLayer();
    showOnStage({help});
    help->postURL("main/help", "");
    run(0.05);
    expectLooksLike("help.png");
}

// Needs no server, as the seven days are built here and handed to the float directly.
TEST_F(RewardScreenshotTest, SignInFloatOnDayThree) {
    engine::RefPtr<engine::Array> days = engine::Array::create();  // held past the frames drawn
    for (int day = 1; day <= 7; ++day) {
        Award* award = Award::create();
        award->setAwardId(day);
        award->setTitle(engine::String::create("第" + std::to_string(day) + "天：银币x" + std::to_string(1000 * day)));
        award->setType(4);
        award->setIco(101);
        // Days before the third are collected (2), the third can be collected (1) and later ones
        // are pending (0), so days 1 to 7 give 2, 2, 1, 0, 0, 0, 0.
        award->setStatus(day < 3 ? 2 : day == 3 ? 1 : 0);
        days->addObject(award);
    }
    GXSignInLayer* signIn = GXSignInLayer::create();
    signIn->getTitleLabel()->setString("签到奖励");
    showOnStage({signIn});
    signIn->initDataWithArray(days.get());
    expectLooksLike("sign-in-float.png");
}

TEST_F(RewardScreenshotTest, SettingsWithMusicOff) {
    // Set before the screen is created, so that the music box is drawn from the switch without a
    // tap.
    user->backGroundMusicOff = true;
    auto* settings = GXSetLayer::create();
    settings->setContentSize({640, kScreenHeight});
    settings->initLayer();
    showOnStage({settings});
    // Puts text straight into the field, which makes the picture show a code that has been
    // entered.
    settings->getGiftCodeField()->setString("VIP-2024");
    expectLooksLike("settings.png");
}

TEST_F(RewardScreenshotTest, ArenaAwardFloat) {
    GXFloatAwardLayer* awards = GXFloatAwardLayer::create();
    showOnStage({awards});
    // The title and the ten rows are checked before the picture, so a wrong table fails with a
    // readable value and not just with differing pixels. The test sets no answer for this float.
    EXPECT_EQ(awards->getTitleLabel()->getString(), "竞技场奖励规则");
    EXPECT_EQ(awards->getTableView()->getCellCount(), 10u);
    expectLooksLike("arena-award-float.png");
}

}  // namespace
