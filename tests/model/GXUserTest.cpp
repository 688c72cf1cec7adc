/*
 * Drives the shared user object by two routes, JSON user data passed through ModelDataTool and
 * direct calls of its one-second clock step, and reads the outcome back through its getters. The
 * object keeps its state between calls, so several tests apply a full update, then a partial one,
 * and check what the second left alone. One test runs the clock on the engine's scheduler instead,
 * and another loads the sound switches from a settings file.
 */
#include <gtest/gtest.h>

#include "../engine/support/TempDirectory.h"
#include "Model/BroadCastInfo.h"
#include "Model/ModelDataTool.h"
#include "Model/Team.h"
#include "ModelTestSupport.h"
#include "engine/base/Dictionary.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/support/NotificationCenter.h"
#include "engine/support/UserDefault.h"

namespace {

// Counts the msgListResp notices posted while a test runs. GoogleTest builds a new fixture object
// for each test, so the count starts at 0 every time.
class ModelUserState : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        engine::NotificationCenter::shared().addObserver(this, "msgListResp",
                                                         [this](engine::Ref*) { ++broadcastPosts; });
    }
    void TearDown() override {
        // The handler captures this fixture, which GoogleTest destroys after the test, while the
        // notification center is shared and lives on. Without the removal a later msgListResp
        // would call into a dead object.
        engine::NotificationCenter::shared().removeAllObservers(this);
        ModelTest::TearDown();
    }
    void apply(const char* userdata) { ModelDataTool::initGXUserWithJsonBoxValue(json(userdata)); }
    static GXUser* user() { return GXUser::sharedInstance(); }
    static const BroadCastInfo* broadcast(size_t index) {
        return static_cast<const BroadCastInfo*>(user()->msgList->objectAtIndex(index));
    }

    int broadcastPosts = 0;
};

// Text and objects start as null, but msgList exists as an empty array. The two non-zero defaults,
// 50 and 12, are also the ceiling and the period that the world-boss clock cases below depend on.
TEST_F(ModelUserState, StartsWithItsDefaults) {
    GXUser* u = user();
    EXPECT_EQ(u, GXUser::sharedInstance());
    EXPECT_EQ(u->getwbb_ap_max(), 50);
    EXPECT_EQ(u->getwbb_ap_return_time(), 12);
    EXPECT_EQ(u->getVMoney1(), 0);
    EXPECT_EQ(u->getsocket_port(), 0);
    EXPECT_EQ(u->getNickname(), nullptr);
    EXPECT_EQ(u->getHostName(), nullptr);
    EXPECT_EQ(u->getTeams(), nullptr);
    ASSERT_NE(u->msgList, nullptr);
    EXPECT_EQ(u->msgList->count(), 0u);
    EXPECT_FALSE(u->effectOff);
    EXPECT_FALSE(u->backGroundMusicOff);
}

TEST_F(ModelUserState, AppliesOnlyPresentNonNullKeys) {
    apply(R"({"v_money1":500,"v_money2":30,"nickname":"星矢","ap_value":80,"part2_limit":4,
              "socket_host":"127.0.0.1","socket_port":8700,"wbb_ap_max":60,"no_guid":1,"login_key":"k"})");
    // In this partial update v_money1 stays 500, ap_value goes from 80 to 81, and v_money2 drops
    // from 30 to 0, because a value of the wrong type counts as present and is still written.
    apply(R"({"v_money1":null,"v_money2":"45","ap_value":81})");

    GXUser* u = user();
    EXPECT_EQ(u->getVMoney1(), 500) << "a null member changes nothing";
    EXPECT_EQ(u->getVMoney2(), 0) << "present but sent as text: the integer read gives 0";
    EXPECT_EQ(u->getActionPointValue(), 81);
    EXPECT_EQ(textOf(u->getNickname()), "星矢") << "absent keys keep their values";
    EXPECT_EQ(u->getpart2Limit(), 4);
    EXPECT_EQ(textOf(u->getsocket_host()), "127.0.0.1");
    EXPECT_EQ(u->getsocket_port(), 8700);
    EXPECT_EQ(u->getwbb_ap_max(), 60);
    EXPECT_EQ(u->getNoGuide(), 1);
    EXPECT_EQ(textOf(u->getloginKey()), "k");
    EXPECT_EQ(u->getbbsUrl(), nullptr);

    ModelDataTool::initGXUserWithJsonBoxValue(JsonValue());  // no "userdata": nothing at all
    EXPECT_EQ(u->getActionPointValue(), 81);
}

TEST_F(ModelUserState, ResetsFightModelAndSetsPresenceFlagsOnEveryUpdate) {
    GXUser* u = user();
    u->setabFightModel(3);
    apply(R"({"ap_remain":120,"new_shop":2})");
    EXPECT_EQ(u->getabFightModel(), 0);
    EXPECT_TRUE(u->getHasApRemindField());
    EXPECT_TRUE(u->getHasNewShopField());
    EXPECT_EQ(u->getActionPointRemain(), 120);

    u->updateApValueSchele(1.0f);
    // The flags describe the latest update alone: ap_remain is absent and new_shop is null, so
    // both turn false, while the stored figures 121 and 2 stay.
    apply(R"({"v_level":5,"new_shop":null})");
    EXPECT_FALSE(u->getHasApRemindField());
    EXPECT_FALSE(u->getHasNewShopField()) << "a null member counts as not carried";
    EXPECT_EQ(u->getActionPointRemain(), 121) << "the clock's value stays when ap_remain is not sent";
    EXPECT_EQ(u->getNewShop(), 2);
}

TEST_F(ModelUserState, DungeonEntriesReplaceTheDictionary) {
    apply(R"({"part2_times":[{"k":3,"v":2},{"k":12,"v":1},null]})");
    engine::Dictionary* times = user()->getPart2Times();
    ASSERT_NE(times, nullptr);
    // Keys are text and come in string order, so "12" stands before "3"; the null entry adds
    // nothing.
    EXPECT_EQ(times->allKeyStrings(), (std::vector<std::string>{"12", "3"}));
    EXPECT_EQ(times->objectForKey<engine::Integer>("3")->getValue(), 2);

    apply(R"({"part2_times":[{"k":5,"v":4}]})");
    // A fresh dictionary replaces the old one, so entries 3 and 12 do not linger. The old pointer
    // is compared by address and not read again.
    EXPECT_NE(user()->getPart2Times(), times);
    EXPECT_EQ(user()->getPart2Times()->allKeyStrings(), (std::vector<std::string>{"5"}));
    apply(R"({"v_level":2})");
    EXPECT_EQ(user()->getPart2Times()->count(), 1u) << "kept when not sent";
}

// Ids are matched both inside one list and against messages kept from earlier updates, and the
// first arrival wins: the third entry repeats id 1, so its title "again" and freq 9 are dropped.
TEST_F(ModelUserState, BroadcastsAreAddedOncePerIdAndAlwaysAnnounced) {
    apply(R"({"msglist":[{"id":"1","title":"欢迎","color":"#ffffff","freq":3},
                         {"id":"2","title":"活动","color":"#ff0000","freq":0},
                         {"id":"1","title":"again","freq":9}]})");
    ASSERT_EQ(user()->msgList->count(), 2u);
    EXPECT_EQ(broadcast(0)->title, "欢迎");
    EXPECT_EQ(broadcast(0)->repeatCount, 3);
    EXPECT_EQ(broadcast(0)->color, "#ffffff");
    EXPECT_EQ(broadcast(1)->repeatCount, 999999) << "freq 0 means shown for ever";
    EXPECT_EQ(broadcast(1)->showing, 0);
    EXPECT_EQ(broadcastPosts, 1);

    apply(R"({"msglist":[{"id":"2","title":"活动","freq":0}]})");
    EXPECT_EQ(user()->msgList->count(), 2u) << "a repeated id is not added twice";
    EXPECT_EQ(broadcastPosts, 2) << "announced even when nothing was new";

    // An empty list still counts as a list and is announced; a missing or null one is not.
    apply(R"({"msglist":[]})");
    EXPECT_EQ(broadcastPosts, 3);
    apply(R"({"v_level":3})");
    apply(R"({"msglist":null})");
    EXPECT_EQ(broadcastPosts, 3) << "no list, no announcement";
}

// One clock step from the given state: ordinary points, world-boss points, both war timers.
struct ClockCase {
    const char* what;
    int remain, value, wbbRemain, wbbValue, warTime, coldTime;
    int expRemain, expValue, expWbbRemain, expWbbValue, expWarTime, expColdTime;
};

// A remain counter counts up and is compared before it is raised: 299 becomes 300 with no point,
// and the step that finds 300 or more restarts it at 1 and adds a point. The world-boss pair does
// the same at 12. At such a step the value is also capped, so 130 becomes 120 and 70 becomes 50.
const ClockCase kClockCases[] = {
    {"counting", 10, 50, 3, 10, 30, 5, 11, 50, 4, 10, 29, 4},
    {"one step short of a point", 299, 50, 11, 10, 1, 1, 300, 50, 12, 10, 0, 0},
    {"a point comes back at 300", 300, 50, 12, 10, 0, 0, 1, 51, 1, 11, -1, -1},
    {"past 300 also gives the point", 301, 50, 20, 10, -1, -1, 1, 51, 1, 11, 0, 0},
    {"the ceiling of 120 holds", 300, 120, 12, 50, -5, 2, 1, 120, 1, 50, 0, 1},
    {"values above the ceiling come down", 300, 130, 12, 70, 0, 0, 1, 120, 1, 50, -1, -1},
};

TEST_F(ModelUserState, ClockStepBringsBackPointsAndCountsWarTimersDown) {
    for (const ClockCase& c : kClockCases) {
        SCOPED_TRACE(c.what);
        GXUser* u = user();
        // The cases share one user object, so all six inputs are set again for each; the
        // world-boss ceiling and period stay at their defaults.
        u->setActionPointRemain(c.remain);
        u->setActionPointValue(c.value);
        u->setwbb_ap_remain(c.wbbRemain);
        u->setwbb_ap_value(c.wbbValue);
        u->setStarWarTime(c.warTime);
        u->setcoldTime(c.coldTime);
        u->updateApValueSchele(1.0f);
        EXPECT_EQ(u->getActionPointRemain(), c.expRemain);
        EXPECT_EQ(u->getActionPointValue(), c.expValue);
        EXPECT_EQ(u->getwbb_ap_remain(), c.expWbbRemain);
        EXPECT_EQ(u->getwbb_ap_value(), c.expWbbValue);
        // War timers count down past zero: 1 gives 0, 0 gives -1, and a negative value such as -1
        // or -5 goes back to 0.
        EXPECT_EQ(u->getStarWarTime(), c.expWarTime);
        EXPECT_EQ(u->getcoldTime(), c.expColdTime);
    }
}

TEST_F(ModelUserState, AtTheCeilingTheClockStillCyclesThroughThreeHundredSeconds) {
    GXUser* u = user();
    u->setActionPointValue(120);
    // The counter starts at 0, so 300 calls bring it to 300 and call 301 wraps it to 1. From 1 the
    // next wrap takes 300 calls: 299 to reach 300, one more to wrap.
    for (int second = 0; second < 300; ++second) u->updateApValueSchele(1.0f);
    EXPECT_EQ(u->getActionPointRemain(), 300);
    u->updateApValueSchele(1.0f);
    EXPECT_EQ(u->getActionPointRemain(), 1);
    EXPECT_EQ(u->getActionPointValue(), 120);
}

TEST_F(ModelUserState, ClockRunsOnTheSchedulerAndStopsWithTheInstance) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::Scheduler& scheduler = director->getScheduler();
    GXUser* u = user();
    u->setActionPointValue(10);
    u->setActionPointRemain(0);
    scheduler.schedule(&GXUser::updateApValueSchele, u, 1.0f);
    // 602 frames of 0.5 seconds make 301 one-second steps: 300 fill the counter and the last one
    // gives the point, 10 to 11. Half a second is exact in binary, so the sum does not drift.
    for (int frame = 0; frame < 2 * 301; ++frame) director->tick(0.5f);
    EXPECT_EQ(u->getActionPointValue(), 11) << "one point after 300 seconds";
    EXPECT_EQ(u->getActionPointRemain(), 1);

    const size_t timers = scheduler.timerCount();
    GXUser::purgeSharedInstance();
    EXPECT_EQ(scheduler.timerCount(), timers - 1) << "the instance takes its clock with it";
    // A timer left behind would now call into the purged instance. From the purge on, u must not
    // be used.
    director->tick(1.0f);
    director->reset();
}

TEST_F(ModelUserState, ResetForgetsTheSignInButKeepsThePlayersFigures) {
    apply(R"({"v_level":12,"v_money1":800,"nickname":"冰河","no_guid":1,"bbs":1,"bbs_url":"u",
              "speed_fight":1,"speed_fight_show":1,"skip_fight":1,"skip_fight_show":1,"speed_fight_msg":"m",
              "skip_fight_msg":"s","sw_info":"圣战","sw_enable":1,"data_version":4,"wbb_ap_value":7,
              "wbb_ap_remain":5,"wbb_ap_max":60,"wbb_ap_return_time":30,"part2_times_max":3,
              "login_key":"k","socket_host":"h","socket_port":8700,"wbb_info":"w",
              "part2_times":[{"k":1,"v":1}],"msglist":[{"id":"1","title":"t"}]})");
    GXUser* u = user();
    u->setHostName(engine::String::create("127.0.0.1:8601"));
    u->setToken(engine::String::create("secret"));
    u->setAccount(engine::String::create("a"));
    u->setTeams(engine::Array::create());
    u->setAwardCard(engine::Array::create());
    u->setLevelUp(LevelUp::create());
    u->setArenaData(Athletics::create());
    u->setServer(Server::create());
    u->setgxSystem(GXSystem::create());
    u->setdialogAward(1);
    u->setStarWarTime(30);
    u->setcoldTime(10);
    // Has to come after the user data, since applying that sets this field to 0 and the check
    // after the reset would then prove nothing.
    u->setabFightModel(2);

    u->reset();

    for (int cleared : {u->getNoGuide(), u->getBBS(), u->getcoldTime(), u->getdialogAward(), u->getspeedFightShow(),
                        u->getspeedFight(), u->getskipFightShow(), u->getskipFight(), u->getabFightModel(),
                        u->getdataVersion(), u->getStarWarTime(), u->getpart2TimesMax()}) {
        EXPECT_EQ(cleared, 0);
    }
    // These two return to their defaults, not to 0: 30 becomes 12 and 60 becomes 50.
    EXPECT_EQ(u->getwbb_ap_return_time(), 12);
    EXPECT_EQ(u->getwbb_ap_max(), 50);
    for (const engine::Ref* released :
         {static_cast<engine::Ref*>(u->getsocket_host()), static_cast<engine::Ref*>(u->getgxSystem()),
          static_cast<engine::Ref*>(u->getwbb_info()), static_cast<engine::Ref*>(u->getloginKey()),
          static_cast<engine::Ref*>(u->getbbsUrl()), static_cast<engine::Ref*>(u->getTeams()),
          static_cast<engine::Ref*>(u->getToken()), static_cast<engine::Ref*>(u->getPart2Times()),
          static_cast<engine::Ref*>(u->getAwardCard()), static_cast<engine::Ref*>(u->getLevelUp()),
          static_cast<engine::Ref*>(u->getArenaData()), static_cast<engine::Ref*>(u->getHostName()),
          static_cast<engine::Ref*>(u->getAccount()), static_cast<engine::Ref*>(u->getspeedFightMsg()),
          static_cast<engine::Ref*>(u->getskipFightMsg()), static_cast<engine::Ref*>(u->getServer())}) {
        EXPECT_EQ(released, nullptr);
    }

    // Kept until the next login's user data overwrites them.
    EXPECT_EQ(u->getVLevel(), 12);
    EXPECT_EQ(u->getVMoney1(), 800);
    EXPECT_EQ(textOf(u->getNickname()), "冰河");
    EXPECT_EQ(u->msgList->count(), 1u);
    EXPECT_EQ(textOf(u->getswInfo()), "圣战");
    EXPECT_EQ(u->getsw_enable(), 1);
    // The port stays although the host is released, and the world-boss value and counter stay
    // although their ceiling and period were put back.
    EXPECT_EQ(u->getsocket_port(), 8700);
    EXPECT_EQ(u->getwbb_ap_value(), 7);
    EXPECT_EQ(u->getwbb_ap_remain(), 5);
}

TEST_F(ModelUserState, SoundSwitchesComeFromTheStoredSettings) {
    TempDirectory dir;
    engine::UserDefault::resetForTests(dir.path("settings.sqlite"));
    // Stored before loading, because loadSoundSwitches takes the settings over into the user's
    // fields. The music switch is not stored here and reads false.
    engine::UserDefault::shared().setBoolForKey("effectOff", true);
    user()->loadSoundSwitches();
    EXPECT_TRUE(user()->effectOff);
    EXPECT_FALSE(user()->backGroundMusicOff);
    engine::UserDefault::resetForTests();
}

}  // namespace
