// The request cycle of a screen against the in-process server: what is sent, what the player
// sees, and what the user state keeps.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "Framework/GXBaseLayer.h"
#include "Framework/GXBuildSettings.h"
#include "Framework/GXLayerDelegate.h"
#include "Framework/GXScene.h"
#include "Framework/GXScreenHooks.h"
#include "Framework/GXTools.h"
#include "ScreenHelpers.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpResponse.h"
#include "engine/spinner/ActivityIndicator.h"
#include "engine/support/NotificationCenter.h"
#include "engine/support/UserDefault.h"

using namespace frameworktest;
using engine::HttpReply;

namespace {

// A screen that notes every answer it is handed.
class JournalScreen : public GXBaseLayer {
public:
    GX_CREATE_FUNC(JournalScreen)
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override {
        // The compact form puts the keys in alphabetical order, so an answer sent as
        // {"ok":1,"n":2} is noted as {"n":2,"ok":1}. Expected strings in the tests must be written
        // in that order.
        handled.push_back(value.toCompactString());
        // The tag comes from the request, not from the answer, so a test can tell which send an
        // answer belongs to, also after a retry.
        tags.push_back(response->getRequest()->getTag());
    }
    std::vector<std::string> handled;
    std::vector<std::string> tags;
};

// Puts one JournalScreen into a running GXScene and counts the notifications and the recharge
// openings that its requests lead to. The counters start at zero for each test, since gtest builds
// a new fixture object per test.
class RequestCycle : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // The hooks are shared state outside the fixture, so whatever was registered before is
        // dropped first.
        GXScreenHooks::reset();
        GXScreenHooks::setWelcomeScreenFactory([] {
            auto* welcome = GXBaseLayer::create();
            welcome->setName("welcome");
            return welcome;
        });
        // The opener captures the fixture. TearDown resets the hooks, so that no later call
        // reaches a fixture that has been destroyed.
        GXScreenHooks::setRechargeOpener([this] { ++rechargeOpened; });
        scene = GXScene::create();
        screen = JournalScreen::create();
        scene->addChild(screen);
        director->runWithScene(scene);
        // A tick of zero seconds brings the scene on stage without moving the clock, so the delays
        // in the tests count from their own sends.
        director->tick(0);
        engine::NotificationCenter::shared().addObserver(this, "unlockNotificationIdentifier",
                                                         [this](engine::Ref*) { ++unlocks; });
        engine::NotificationCenter::shared().addObserver(this, "GX_KEY_UPDATE_USER_DATE_NOTIFICATION",
                                                         [this](engine::Ref*) { ++userDataPosts; });
        engine::NotificationCenter::shared().addObserver(this, "UPDATE_TEMS_NOTIFICATION",
                                                         [this](engine::Ref*) { ++teamPosts; });
    }
    void TearDown() override {
        GXScreenHooks::reset();
        FrameworkTest::TearDown();
    }

    // Posts the path from the screen with the answer given, and lets it arrive.
    void exchange(const std::string& path, const std::string& answer, const std::string& params = "") {
        // The answer has to be queued before the post. It has no delay of its own, so the 0.05 s
        // below are enough for it to arrive.
        server->answerOnce(url(path), HttpReply::ok(answer));
        screen->postURL(path, params);
        run(0.05);
    }
    bool indicatorShown() const { return scene->getLoadingIndicator()->isVisible(); }

    GXScene* scene = nullptr;
    JournalScreen* screen = nullptr;
    int unlocks = 0, userDataPosts = 0, teamPosts = 0, rechargeOpened = 0;
};

}  // namespace

// Four posts lead to two sends. The second and third from the first screen are refused while its
// URL is outstanding, even with other parameters, and the post of the second screen goes out
// because the registry belongs to the screen.
TEST_F(RequestCycle, BodyCarriesTheTokenAndTheRegistryRefusesAnOutstandingUrl) {
    // A standing answer rather than a single one, since the same URL is sent three times in this
    // test. The delay of one second keeps the first request outstanding while the others are
    // tried.
    server->answer(url("main/index"), HttpReply::ok(R"({"ok":1})").after(1));
    screen->postURL("main/index", "");
    screen->postURL("main/index", "");
    screen->postURL("main/index", "other=1");  // the registry compares URLs only
    auto* other = JournalScreen::create();
    scene->addChild(other);
    other->postURL("main/index", "a=1");
    ASSERT_EQ(server->sent().size(), 2u);
    // The token is appended as "&token=...", so a body without parameters begins with the
    // ampersand.
    EXPECT_EQ(server->sent()[0].body, "&token=tok-secret-42");
    EXPECT_EQ(server->sent()[1].body, "a=1&token=tok-secret-42");
    EXPECT_TRUE(screen->isRequestPending());

    // Passes the delay of 1 s. The answer to the second screen lands in that screen's own journal,
    // hence one entry here and not two.
    run(1.1);
    EXPECT_EQ(screen->handled.size(), 1u);
    EXPECT_FALSE(screen->isRequestPending());
    EXPECT_EQ(screen->getRequesetURLs()->count(), 0u);
    screen->postURL("main/index", "");  // answered: the URL may be asked again
    EXPECT_EQ(server->sent().size(), 3u);
}

// Sending a request arms a show that fires after 1.5 s. An answer arriving earlier cancels it, so
// a quick exchange does not flash the indicator.
TEST_F(RequestCycle, IndicatorShowsOnlyForSlowAnswers) {
    server->answerOnce(url("main/index"), HttpReply::ok(R"({"ok":1})").after(1.4));
    screen->postURL("main/index", "");
    // The answer comes at 1.4 s, just before the show would have fired at 1.5 s.
    run(1.45);
    EXPECT_FALSE(indicatorShown());
    EXPECT_EQ(screen->handled.size(), 1u);

    server->answerOnce(url("main/help"), HttpReply::ok(R"({"ok":1})").after(3));
    server->answerOnce(url("main/sync"), HttpReply::ok(R"({"ok":1})").after(5));
    screen->postURL("main/help", "");
    run(1.0);
    // The show was due 1.5 s after the first send and now moves to 1.0 + 1.5 = 2.5 s. At 2.0 s the
    // indicator is therefore still hidden, and at 2.55 s it is visible.
    screen->postURL("main/sync", "");  // a second send re-arms the show
    run(1.0);
    EXPECT_FALSE(indicatorShown());
    run(0.55);
    EXPECT_TRUE(indicatorShown());
    EXPECT_TRUE(scene->getLoadingIndicator()->isAnimating());
    // The clock goes from 2.55 s to 3.05 s and passes the first answer, due at 3 s. The second was
    // sent at 1.0 s with a delay of 5 s and is due at 6 s.
    run(0.5);  // the first answer stops it even though the second is still out
    EXPECT_FALSE(indicatorShown());
    // One unlock for main/index and one for main/help; main/sync has not been answered yet.
    EXPECT_EQ(unlocks, 2);
}

// Only the integer 1 hands the answer to the screen. A msg is shown with 1, with 0 and with a
// value that is not an integer, while the codes 2, 3, 102 and 103 keep it back. An unknown code
// without a msg, a missing ok, a body that is not JSON and a JSON array pass without an alert.
TEST_F(RequestCycle, StatusCodesDecideWhatThePlayerSees) {
    struct Case {
        const char* answer;
        bool handled;
        const char* alertTitle;  // nullptr: no alert
    } cases[] = {
        {R"({"ok":1,"msg":"领取成功"})", true, "领取成功"},
        {R"({"ok":1})", true, nullptr},
        {R"({"ok":0,"msg":"卡牌不存在"})", false, "卡牌不存在"},
        {R"({"ok":1.0,"msg":"double"})", false, "double"},  // 1.0 is not the integer 1
        {R"({"ok":2,"msg":"silent"})", false, nullptr},
        {R"({"ok":3,"msg":"silent"})", false, nullptr},
        {R"({"ok":102,"msg":"silent"})", false, nullptr},
        {R"({"ok":103,"msg":"silent"})", false, nullptr},
        {R"({"ok":7})", false, nullptr},
        {R"({"msg":"no ok"})", false, nullptr},
        {"<html>502</html>", false, nullptr},
        {R"([1,2])", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // One screen serves the whole table, so the journal is emptied per case. Otherwise a
        // handled answer from an earlier row would count for the next.
        screen->handled.clear();
        exchange("main/index", c.answer);
        EXPECT_EQ(screen->handled.size(), c.handled ? 1u : 0u);
        auto alerts = alertsOnScreen();
        if (!c.alertTitle) {
            EXPECT_TRUE(alerts.empty());
            continue;
        }
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(titleOf(alerts[0]), c.alertTitle);
        EXPECT_EQ(captionsOf(alerts[0]), std::vector<std::string>{"确定"});
        EXPECT_EQ(alerts[0]->getParent(), scene);  // in the running scene
        // Closing the alert is part of the check and also clears the scene. A leftover alert would
        // break the count of the next case.
        ASSERT_TRUE(tapButton(alerts[0], "确定"));
        EXPECT_TRUE(alertsOnScreen().empty());
    }
    // Every row posts one unlock, the unreadable bodies included, so the total equals the number
    // of rows.
    EXPECT_EQ(unlocks, int(std::size(cases)));
    EXPECT_FALSE(indicatorShown());
}

// A failed transfer keeps its request, and the button of the alert sends that same request again
// with the URL, body and tag it had.
TEST_F(RequestCycle, TransferFailureOffersReconnectWithTheIdenticalRequest) {
    // Two single answers for one URL are used up in the order they were queued: first the failure,
    // then the success for the retry.
    server->answerOnce(url("card/bag_list"), HttpReply::transferFailure());
    server->answerOnce(url("card/bag_list"), HttpReply::ok(R"({"ok":1,"n":2})"));
    screen->postURLWithTag("card/bag_list", "type=2", "2");
    run(0.05);
    EXPECT_TRUE(screen->handled.empty());
    auto alerts = alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(titleOf(alerts[0]), "网络不给力!");
    EXPECT_EQ(captionsOf(alerts[0]), std::vector<std::string>{"重新连接"});
    // The tag tells the reconnect alert from the purchase prompts, which carry their status code,
    // such as 101.
    EXPECT_EQ(alerts[0]->getTag(), -1);
    ASSERT_NE(screen->getFailedRequest(), nullptr);

    user->setToken(engine::String::create("tok-new"));  // the retry still carries the old one
    ASSERT_TRUE(tapButton(alerts[0], "重新连接"));
    EXPECT_TRUE(alertsOnScreen().empty());
    // The tap sends at once, so the request is pending before the clock moves.
    EXPECT_TRUE(screen->isRequestPending());
    // The retry is not registered: the screen may post the same URL meanwhile.
    EXPECT_EQ(screen->getRequesetURLs()->count(), 0u);
    run(0.05);
    ASSERT_EQ(server->sent().size(), 2u);
    EXPECT_EQ(server->sent()[1].url, server->sent()[0].url);
    EXPECT_EQ(server->sent()[1].body, "type=2&token=tok-secret-42");
    EXPECT_EQ(screen->handled, std::vector<std::string>{R"({"n":2,"ok":1})"});
    // The tag given to the first send survives the retry, so a screen that sorts answers by tag
    // needs no special case for it.
    EXPECT_EQ(screen->tags, std::vector<std::string>{"2"});
    EXPECT_NE(screen->getFailedRequest(), nullptr);  // a successful retry does not clear it
}

// An answer above the size bound is treated like a failed transfer: the screen is not handed it,
// and the player gets the same alert with the same button.
TEST_F(RequestCycle, AnAnswerOverTheBoundIsALostAnswerWithItsRetry) {
    const size_t bound = engine::HttpClient::shared().getMaxResponseBytes();
    // With a bound of zero the padding would be empty and the first answer an ordinary one, which
    // would test nothing.
    ASSERT_GT(bound, 0u);
    // Trailing spaces leave the JSON valid, so the size is the sole reason to refuse it. The body
    // is the bound plus the 14 bytes of the object.
    const std::string padding(bound, ' ');
    server->answerOnce(url("card/bag_list"), HttpReply::ok(R"({"ok":1,"n":1})" + padding));
    server->answerOnce(url("card/bag_list"), HttpReply::ok(R"({"ok":1,"n":2})"));
    screen->postURL("card/bag_list", "type=2");
    run(0.05);
    EXPECT_TRUE(screen->handled.empty()) << "the oversized answer reached the screen";
    auto alerts = alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(titleOf(alerts[0]), "网络不给力!");
    ASSERT_TRUE(tapButton(alerts[0], "重新连接"));
    run(0.05);
    // The value of n tells the two answers apart: 2 belongs to the retry, 1 would be the oversized
    // one.
    EXPECT_EQ(screen->handled, std::vector<std::string>{R"({"n":2,"ok":1})"});
}

// Status -1000 replaces the whole scene stack. The request comes from a pushed scene, so that both
// that scene and the one below it have to go.
TEST_F(RequestCycle, ReloginFromAPushedSceneLeavesOnlyANewWelcomeScreen) {
    auto* fightScene = GXScene::create();
    auto* fight = JournalScreen::create();
    fightScene->addChild(fight);
    director->pushScene(fightScene);
    director->tick(0);
    ASSERT_EQ(director->getSceneCount(), 2u);

    server->answerOnce(url("fight/part_normal"), HttpReply::ok(R"({"ok":-1000,"msg":"登录超时"})"));
    fight->postURL("fight/part_normal", "part_id=3&ver=1.5.0");
    run(0.05);
    ASSERT_EQ(director->getSceneCount(), 1u);
    auto* root = dynamic_cast<GXScene*>(director->getRunningScene());
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root, scene);
    // The screen made by the welcome factory hangs under the new root with tag 10. The name set by
    // the factory in SetUp shows that it came from there.
    ASSERT_NE(root->getChildByTag(10), nullptr);
    EXPECT_EQ(root->getChildByTag(10)->getName(), "welcome");
    // The answer carries a msg, but the return to the welcome screen takes the place of an alert.
    EXPECT_TRUE(alertsOnScreen().empty());
}

// Status 101 offers to buy action points and 100 offers the recharge screen. Both prompts hang on
// the screen that sent the request, unlike the plain message alerts, which go to the running
// scene.
TEST_F(RequestCycle, PurchasePromptsAndTheirButtons) {
    exchange("fight/part_normal", R"({"ok":101,"msg":"行动力不足"})");
    auto alerts = alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->getParent(), screen);
    EXPECT_EQ(alerts[0]->getTag(), 101);
    EXPECT_EQ(titleOf(alerts[0]), "行动力不足");
    EXPECT_EQ(captionsOf(alerts[0]), (std::vector<std::string>{"购买", "取消"}));
    server->answerOnce(url("shop/buy_actionpoint"), HttpReply::ok(R"({"ok":1})"));
    ASSERT_TRUE(tapButton(alerts[0], "购买"));
    run(0.05);
    ASSERT_EQ(server->sent().size(), 2u);
    EXPECT_EQ(server->sent()[1].url, url("shop/buy_actionpoint"));
    EXPECT_EQ(server->sent()[1].body, "&token=tok-secret-42");
    // The purchase request uses the status code as its tag. The refused first answer is not in the
    // journal, so this is its one entry.
    EXPECT_EQ(screen->tags, std::vector<std::string>{"101"});

    exchange("shop/luckly_card", R"({"ok":100,"msg":"晶石不足"})");
    alerts = alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(captionsOf(alerts[0]), (std::vector<std::string>{"去充值", "取消"}));
    ASSERT_TRUE(tapButton(alerts[0], "取消"));
    // Cancel closes the prompt without calling the opener. The same refusal is then provoked again
    // to try the other button.
    EXPECT_EQ(rechargeOpened, 0);
    exchange("shop/luckly_card", R"({"ok":100,"msg":"晶石不足"})");
    ASSERT_TRUE(tapButton(alertsOnScreen().at(0), "去充值"));
    EXPECT_EQ(rechargeOpened, 1);
    EXPECT_TRUE(alertsOnScreen().empty());

    // Without a recharge screen in the build the button says so in the log.
    GXScreenHooks::setRechargeOpener({});
    // The capture has to exist before the tap, since the message is written while the tap is
    // handled.
    engine::LogCapture log;
    exchange("shop/luckly_card", R"({"ok":100,"msg":"晶石不足"})");
    ASSERT_TRUE(tapButton(alertsOnScreen().at(0), "去充值"));
    EXPECT_TRUE(log.contains("recharge screen is not available"));
}

TEST_F(RequestCycle, EnvelopeUpdatesTheUserStateBeforeTheScreenSeesTheAnswer) {
    // The value of v_money1 is text where a number belongs. The checks below show that such a
    // field does not keep the rest of the envelope from being applied.
    exchange("main/index", R"({"ok":1,
        "userdata":{"v_money1":"x","v_money2":77,"nickname":"星矢","v_level":12},
        "team":[{"position":1,"card":{"bid":5}}],
        "award_card":[{"cid":3},{"cid":4}],
        "levelup":{"level":13},
        "dialog_award":1})");
    EXPECT_EQ(user->getVMoney2(), 77);
    EXPECT_EQ(user->getVLevel(), 12);
    EXPECT_EQ(user->getNickname()->getString(), "星矢");
    ASSERT_NE(user->getTeams(), nullptr);
    EXPECT_EQ(user->getTeams()->count(), 1u);
    EXPECT_EQ(user->getAwardCard()->count(), 2u);
    EXPECT_NE(user->getLevelUp(), nullptr);
    EXPECT_EQ(user->getdialogAward(), 1);
    // Each kind of change is posted once per answer, however many fields of userdata have changed.
    EXPECT_EQ(userDataPosts, 1);
    EXPECT_EQ(teamPosts, 1);
    EXPECT_EQ(screen->handled.size(), 1u);

    // A refused answer still applies the envelope, and its arena summary replaces the old one.
    Athletics* before = user->getArenaData();
    exchange("arena/index", R"({"ok":0,"arena_data":{"no":9},"userdata":{"v_level":13}})");
    EXPECT_EQ(user->getVLevel(), 13);
    ASSERT_NE(user->getArenaData(), nullptr);
    EXPECT_NE(user->getArenaData(), before);
    EXPECT_EQ(screen->handled.size(), 1u);
}

TEST_F(RequestCycle, DataVersionChangeEmptiesTheCachesOnce) {
    auto& settings = engine::UserDefault::shared();
    // The stored version equals the one in the first answer, so that answer leaves the caches
    // alone.
    settings.setIntegerForKey("data_version", 4);
    settings.setStringForKey("gx_fight_cache_data", "{old list}");
    // With this switch on, the screen stores the answer under its full URL. The text is kept as it
    // was sent: ok still comes first, unlike in the journal.
    screen->setCacheResponse(true);
    exchange("game/part_normal_list", R"({"ok":1,"partdata":[],"system":{"data_version":4}})");
    EXPECT_EQ(settings.getStringForKey("gx_fight_cache_data"), "{old list}");
    EXPECT_EQ(settings.getStringForKey(url("game/part_normal_list")),
              R"({"ok":1,"partdata":[],"system":{"data_version":4}})");

    // The version belongs to the envelope, so a refused answer with ok 0 also moves it from 4 to 5
    // and empties the caches.
    exchange("main/index", R"({"ok":0,"system":{"data_version":5}})");
    EXPECT_EQ(settings.getIntegerForKey("data_version"), 5);
    EXPECT_EQ(settings.getStringForKey("gx_fight_cache_data"), "");
    EXPECT_EQ(settings.getStringForKey("gx_fight_cache_copy"), "");
    EXPECT_FALSE(settings.hasKey(url("game/part_normal_list")));  // the URL-keyed copy goes too

    settings.setStringForKey("gx_fight_cache_data", "{new list}");
    // Version 5 is now the stored one. The same number again must not empty the list that was just
    // saved.
    exchange("main/index", R"({"ok":1,"system":{"data_version":5}})");
    EXPECT_EQ(settings.getStringForKey("gx_fight_cache_data"), "{new list}");
}

// Runs a sign-in, a plain request, a failing payment and a request built by GXTools directly, then
// searches the captured log for the secrets they carried.
TEST_F(RequestCycle, NoSecretReachesTheLogFromSignInToRequest) {
    const std::string udid = "dev-0042";
    const std::string ltoken = "LTOKEN-a1b2c3";
    const std::string extra = "EXTRA%3Dz9y8";
    const std::string receipt = "UkVDRUlQVC1kYXRh";
    server->answer(url("login"), HttpReply::ok(R"({"ok":1})"));
    server->answer(url("main/sync"), HttpReply::ok(R"({"ok":1})"));
    // The payment fails on purpose, so that what is logged on the failure path is searched as
    // well.
    server->answer(url("pay/order_1/"), HttpReply::transferFailure());
    server->answer(url("role/getpayinfo"), HttpReply::ok(R"({"ok":1})"));

    // Starts before getSc, so lines written while the value is derived are captured too.
    engine::LogCapture log;
    const std::string sc = GXTools::getSc(udid);
    screen->postURLWithTag("login",
                           "ver=1.5.0&pfid=pf&puid=pu&udid=" + udid + "&chid=&ltoken=" + ltoken + "&extra=" + extra,
                           "2");
    run(0.05);
    screen->postURL("main/sync", "ver=1.5.0&pfid=pf");
    screen->postURLWithTag("pay/order_1/", "receiptData=" + receipt + "&pfid=pf&payChannel=iap&ver=1.5.0", "10");
    GXTools::createHttpRequest("role/getpayinfo", "", engine::HttpRequest::Type::Post, screen,
                               [](engine::HttpClient*, engine::HttpResponse*) {});
    run(0.05);
    // With an empty log the search below would pass without having looked at anything.
    ASSERT_FALSE(log.lines().empty());
    for (const std::string& secret : {std::string(kToken), ltoken, extra, receipt, sc, GXBuildSettings::shared().getSignSalt()}) {
        for (const auto& line : log.lines()) EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
    }
}

TEST_F(RequestCycle, AScreenKeptAliveByItsRequestForgetsAHubThatIsGone) {
    struct Hub : GXLayerDelegate {
        void tableViewCellTouch(int, int, engine::Ref*) override {}
        void backClick(GXBaseLayer*) override {}
    };
    // The unique_ptr lets the test end the hub's life while the screen is still there.
    auto hub = std::make_unique<Hub>();
    screen->setLayerDelegate(hub.get());
    EXPECT_EQ(screen->getLayerDelegate(), hub.get());
    hub.reset();  // e.g. the hub destroyed at logout while an answer is still on its way
    // The screen must notice the end of the hub and return null. Callers can then test for null
    // instead of using an address that is gone.
    EXPECT_EQ(screen->getLayerDelegate(), nullptr);
    screen->setLayerDelegate(nullptr);
    EXPECT_EQ(screen->getLayerDelegate(), nullptr);
}

// The bands are 0, 1, 2 to 5 and 6 to 20; 21 and the negative rank share the last strip. Both
// edges of the middle bands are in the table, since a shifted comparison would show there.
TEST_F(RequestCycle, RankLabelsUseTheStripOfTheirBand) {
    struct Case {
        int rank;
        const char* text;
        const char* image;
        float width, height;
    } cases[] = {
        {0, "0", "homeImage/jjc_ico_norank.png", 128, 46}, {1, "1", "numeric/ranknum_1.png", 48, 64},
        {2, "2", "numeric/ranknum_2.png", 48, 64},         {5, "5", "numeric/ranknum_2.png", 48, 64},
        {6, "6", "numeric/ranknum_3.png", 48, 64},         {20, "20", "numeric/ranknum_3.png", 96, 64},
        {21, "21", "numeric/ranknum_4.png", 80, 54},       {-3, "-3", "numeric/ranknum_4.png", 80, 54},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        engine::LabelAtlas* label = GXBaseLayer::createLelveLabelWithNumber(c.rank);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getTexture()->getName(), c.image);
        // Apart from the picture for rank 0, the width is the number of characters times the width
        // of one: "20" is 2 x 48 = 96, "21" is 2 x 40 = 80. The minus sign counts as a character,
        // so "-3" is 80 wide too.
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(label->getContentSize().height, c.height);
    }
}

// Closing does not call requests back. Their answers still update the user state and end the
// pending mark, but the screen and the player see nothing of them.
TEST_F(RequestCycle, AClosedScreenKeepsOnlyTheEnvelopeOfLateAnswers) {
    server->answerOnce(url("wbb/index"), HttpReply::ok(R"({"ok":1,"msg":"欢迎","userdata":{"v_money2":5}})").after(1.0));
    server->answerOnce(url("wbb/attack"), HttpReply::ok(R"({"ok":0,"msg":"冷却中"})").after(1.0));
    server->answerOnce(url("wbb/rank"), HttpReply::transferFailure().after(1.0));
    // Three different URLs, because the registry would refuse a repeated one. They cover a success
    // with a msg, a refusal and a failed transfer, each of which would raise an alert on an open
    // screen.
    for (const char* path : {"wbb/index", "wbb/attack", "wbb/rank"}) screen->postURL(path, "");
    EXPECT_TRUE(screen->markClosed());
    EXPECT_FALSE(screen->markClosed()) << "closing twice does nothing the second time";
    // Passes the answers, which were due at 1.0 s, while the screen is already closed.
    run(1.5);
    EXPECT_EQ(user->getVMoney2(), 5);
    EXPECT_EQ(userDataPosts, 1);
    EXPECT_TRUE(screen->handled.empty());
    EXPECT_TRUE(alertsOnScreen().empty());
    EXPECT_FALSE(screen->isRequestPending());
    EXPECT_FALSE(indicatorShown());
}
