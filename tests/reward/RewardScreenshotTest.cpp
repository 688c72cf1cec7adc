// What the player sees of the awards: the awards screen with a collectable, a pending and a
// collected row, the atlas with dimmed cards, and the arena award float. Compared with the
// checked-in pictures bit for bit (GX_UPDATE_REFERENCE=1 writes new ones to look at).
#include <gtest/gtest.h>

#include "Reward/GXAtlasLayer.h"
#include "Reward/GXFloatAwardLayer.h"
#include "RewardTestSupport.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/ReferenceImage.h"

using engine::HttpReply;
using frameworktest::url;
using namespace rewardtest;

namespace {

class RewardScreenshotTest : public AwardScreenTest {
protected:
    void SetUp() override {
        AwardScreenTest::SetUp();
        frame = useSoftwareWindow(640, 1136);
    }
    void expectLooksLike(const char* name) {
        director->tick(0);
        director->tick(0);
        testsupport::expectFrameMatchesReference(*frame, GX_REWARD_REFERENCE_DIR, name);
    }
    engine::SdlRenderer* frame = nullptr;
};

TEST_F(RewardScreenshotTest, AwardsWithCollectablePendingAndCollectedRows) {
    server->answer(url("award/index"), HttpReply::ok(R"({"ok":1,"userdata":{"new_award":1,"new_mission":3},"award_list":[
      {"id":1,"title":"首次登录奖励：青铜辉铠使一名","type":1,"sort":1,"ico":15,"status":1,"light":1},
      {"id":2,"title":"新手礼包：银币x5000","type":4,"sort":1,"ico":101,"status":2},
      {"id":3,"title":"通关第一个剧情关卡：水晶x50","type":4,"sort":1,"ico":102,"status":0},
      {"id":4,"title":"玩家等级达到5级：银币x20000，并获得一张稀有辉铠使卡牌作为额外奖励","type":4,"sort":1,"ico":101,"status":0}]})"));
    open<GXRewardLayer>({"游戏奖励", "充值奖励", "任务奖励"});
    expectLooksLike("awards-three-states.png");
}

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

TEST_F(RewardScreenshotTest, AtlasWithUncollectedCardsDimmed) {
    std::string list;
    for (int i = 0; i < 11; ++i) {
        if (!list.empty()) list += ",";
        const char* owned = i < 7 ? "1" : "0";
        list += R"({"type":1,"sort":)" + std::to_string(1 + i % 3) + R"(,"ico":)" + std::to_string(i + 1) +
                R"(,"star":)" + std::to_string(1 + i % 3) + R"(,"open":)" + owned + R"(,"state":)" + owned + "}";
    }
    server->answer(url("card/card_list_all"), HttpReply::ok(R"({"ok":1,"list":[)" + list + "]}"));
    open<GXAtlasLayer>({"辉铠使", "圣衣"});
    expectLooksLike("atlas-heroes.png");
}

TEST_F(RewardScreenshotTest, ArenaAwardFloat) {
    GXFloatAwardLayer* awards = GXFloatAwardLayer::create();
    showOnStage({awards});
    EXPECT_EQ(awards->getTitleLabel()->getString(), "竞技场奖励规则");
    EXPECT_EQ(awards->getTableView()->getCellCount(), 10u);
    expectLooksLike("arena-award-float.png");
}

}  // namespace
