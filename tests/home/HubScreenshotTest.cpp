// What the player sees of the hub after login, with a full and with a partial line-up: the
// top bar with its figures and countdown, the home screen with its grid, icons and feature
// column, the tab bar with a broadcast on its way. Rendered headless and compared with the
// checked-in pictures bit for bit; after a deliberate change of the look, run the suite with
// GX_UPDATE_REFERENCE=1 to write the new pictures, look at them, and check them in.
#include "HubTestSupport.h"


#include "Model/BroadCastInfo.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/ReferenceImage.h"

using namespace hubtest;

namespace {

class HubScreenshot : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        useWindow(640, 1136);
        auto renderer = std::make_unique<engine::SdlRenderer>(640, 1136);
        frame = renderer.get();
        director->setRenderer(std::move(renderer));

        user->setNickname(engine::String::create("星矢"));
        user->setVLevel(23);
        user->setIExp(64);
        user->setVMoney1(128500);
        user->setVMoney2(360);
        user->setActionPointValue(87);
        user->setActionPointRemain(185);
        user->setAtkMin(5230);
        user->setAtkMax(6410);
        user->setVIP(3);
        user->setNewMessage(2);
        user->setsw_enable(1);
        user->setswInfo(engine::String::create("星座战 每日21:00开启"));
        user->setwbb_info(engine::String::create("世界BOSS 每日20:00开启"));
        BroadCastInfo* news = BroadCastInfo::create();
        news->title = "恭喜玩家<color#FFD700>紫龙</color>获得四星辉铠使！";
        news->repeatCount = 1;
        user->msgList->addObject(news);
    }
    void TearDown() override {
        director->setRenderer(nullptr);
        HubTest::TearDown();
    }

    void expectLooksLike(const std::string& name) {
        testsupport::expectFrameMatchesReference(*frame, GX_HOME_REFERENCE_DIR, name);
    }

    engine::SdlRenderer* frame = nullptr;
};

TEST_F(HubScreenshot, FullLineUp) {
    std::vector<Slot> slots;
    for (int i = 0; i < 10; ++i) slots.push_back({1, 1 + i % 5, 1 + i, 10 + 3 * i, 1 + i % 4});
    user->setTeams(teamsOf(slots));
    showHubAfterLogin();
    run(2.5);
    expectLooksLike("hub-full-lineup.png");
}

TEST_F(HubScreenshot, PartialLineUp) {
    user->setTeams(teamsOf({{1, 3, 5, 18, 3}, {1, 2, 8, 9, 1}, {1, 4, 12, 25, 4}, {0}, {-1}, {-1}, {-1}, {-1}, {-1}, {-1}}));
    showHubAfterLogin();
    run(2.5);
    expectLooksLike("hub-partial-lineup.png");
}

}  // namespace

TEST_F(HubScreenshot, PlayerCardOverTheHub) {
    user->setTeams(teamsOf({{1, 3, 5, 18, 3}, {1, 2, 8, 9, 1}, {0}, {-1}}));
    showHubAfterLogin();
    server->answerOnce(url("main/userinfo"), engine::HttpReply::ok(R"({"ok":1,
      "user_info":{"uid":42,"nickname":"紫龙","face":7,"sort":3,"star":2,"v_level":31,"vip":3,
                   "atk_min":5100,"atk_max":6200,"no":2,"no_sort":2,"info":"庐山升龙霸"},
      "team_list":[
        {"active":1,"bid":501,"ico":7,"sort":3,"star":2,"level":31,"name":"紫龙","atk_min":900,"atk_max":1100,
         "unv_crirate":"12","unv_damrate":"30","skill":[{"title":"庐山升龙霸：","content":"造成伤害","active":1},
         {"title":"龙之盾：","content":"减少伤害","active":0}],
         "relation":[{"title":"同门：攻击+5%","color":"00FF00"}],
         "equip1":{"bid":601,"ico":4,"sort":2,"star":1,"level":5,"type":2},"equip2":null},
        {"active":1,"bid":502,"ico":9,"sort":4,"star":4,"level":40,"name":"一辉","atk_min":1500,"atk_max":1900,
         "unv_crirate":"20","unv_damrate":"45","skill":[],"relation":[],
         "equip1":null,"equip2":{"bid":701,"ico":3,"sort":1,"star":1,"level":1,"type":3}},
        {"active":-1,"bid":0,"ico":0,"sort":0,"star":0,"level":0,"name":""}]})"));
    main->goUserinfo(42);
    run(0.5);
    expectLooksLike("hub-player-card.png");
}
