// The bridge facade: what reaches the host, the platform key's cache, the logout order, the
// purchase hand-over and the payment kits' settings.

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "Framework/GXBaseLayer.h"
#include "Framework/GXBuildSettings.h"
#include "Framework/GXScene.h"
#include "Framework/GXUserRequests.h"
#include "Framework/GXTools.h"
#include "Platform/FollowWXLayer.h"
#include "Platform/GXPendingReceipts.h"
#include "Platform/MxWebView.h"
#include "PlatformFixture.h"
#include "RecordingHost.h"
#include "engine/base/Crypto.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/Label.h"
#include "engine/layers/Layer.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"

using namespace platformtest;
using engine::HttpReply;

namespace {

// Puts a RecordingHost behind the GXNavite facade and compares the calls it notes with what the
// facade was asked to do. Calls towards the host arrive at once, except for the delayed platform
// logout. Reports from the host, such as a finished purchase, wait for the next director tick, so
// those tests first check that nothing has happened, then tick and look again. Hooks set by a test
// take the place of the main scene, and with none set a receipt is stored for later.
class Navite : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        auto recording = std::make_unique<RecordingHost>(calls);
        // The plain pointer is taken before ownership passes to GXNavite. It lets a test change
        // the host's answers, and it must not be used after another host has been set.
        host = recording.get();
        GXNavite::setHost(std::move(recording));
        navite = GXNavite::getInstance();
    }
    std::vector<std::string> calls;
    RecordingHost* host = nullptr;
    GXNavite* navite = nullptr;
};

}  // namespace

TEST_F(Navite, OperationsReachTheHostWithTheirArguments) {
    const std::vector<std::pair<std::function<void()>, std::vector<std::string>>> cases = {
        {[&] { navite->login(); }, {"login()"}},
        {[&] { navite->exit(); }, {"exit()"}},
        {[&] { navite->delay(0); }, {"logout()"}},
        {[&] { navite->updateVersionWithURL("http://up.test/c.apk"); }, {"openUrl(http://up.test/c.apk)"}},
        {[&] { navite->openBBS(); }, {"openBBS()"}},
        {[&] { navite->openWeixin(); }, {"openWXinApp()"}},
        {[&] { navite->uMengPayEvent(30, "月卡"); }, {"umengEventAdd(pay_30)", "umengEventAdd(月卡_30)"}},
        {[&] { navite->pay(3, "com.gx.p6"); }, {"sdkPay(3,com.gx.p6)"}},
        {[&] { navite->iapProductWithProductId(4, "6", "60晶石", "order-9", "x"); },
         {"startPayProduct(4,6,60晶石,order-9,x)"}},
    };
    for (const auto& [call, expected] : cases) {
        // Emptied before each operation, so the expected list is all that the operation may send,
        // neither fewer calls nor more.
        calls.clear();
        call();
        EXPECT_EQ(calls, expected);
    }
    EXPECT_EQ(navite->udid(), "dev-1");
    EXPECT_EQ(navite->userPrimaryKey(), "puid-2");
    EXPECT_EQ(navite->getToken(), "ltoken-3");
    // The text comes back percent-encoded: %3D is the equals sign, so this stands for a=b.
    EXPECT_EQ(navite->getUrlEncodeExtra(), "a%3Db");
    EXPECT_EQ(navite->mmsubChannelId(), "chid-4");
    EXPECT_FALSE(navite->canStartGame());
    // Changed on the host after a first answer, which shows that canStartGame() asks again and
    // keeps no earlier result.
    host->startAllowed = true;
    EXPECT_TRUE(navite->canStartGame());
}

TEST_F(Navite, TheFirstNonEmptyPlatformKeyStaysForTheProcess) {
    // The host gives these answers in turn. The empty one is not kept, so the second call asks
    // again and gets pf-7; the third is answered from the cache. That makes two calls to the host,
    // and pf-8 is not reached.
    host->platformKeys = {"", "pf-7", "pf-8"};
    EXPECT_EQ(navite->getPlatformKey(), "");
    EXPECT_EQ(navite->getPlatformKey(), "pf-7");
    EXPECT_EQ(navite->getPlatformKey(), "pf-7");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "getPlatformKey()"), 2);
}

TEST_F(Navite, AHostThatOffersNothingLetsThePlayerStartWithEmptyTexts) {
    // The facade has to cope with having no host: texts come back empty, operations do nothing,
    // and starting is allowed so that the game isn't held up at sign-in.
    GXNavite::setHost(nullptr);
    EXPECT_TRUE(navite->canStartGame());
    EXPECT_EQ(navite->udid(), "");
    EXPECT_EQ(navite->getPlatformKey(), "");
    navite->pay(1, "p");  // nothing to call, nothing breaks
    navite->uMengPayEvent(6, "x");
}

TEST_F(Navite, LogoutShowsTheWelcomeScreenFirstAndLogsThePlatformOut03sLater) {
    GXUserRequests::install();
    // The factory returns a bare layer with a name, which is enough to recognise the screen after
    // the switch.
    GXScreenHooks::setWelcomeScreenFactory([] {
        auto* welcome = GXBaseLayer::create();
        welcome->setName("welcome");
        return welcome;
    });
    bool mainSceneDestroyed = false;
    GXNavite::setMainSceneHooks({.destroyMainScene = [&] { mainSceneDestroyed = true; }, .postIAPValidateData = {}});
    auto* hub = GXScene::create();
    hub->setName("hub");
    director->runWithScene(hub);
    director->tick(0);
    server->answer(url("logout"), HttpReply::ok(R"({"ok":1})"));

    navite->logout();
    director->tick(1.0f / 60);  // the answer arrives
    ASSERT_EQ(server->sentTo(url("logout")).size(), 1u);
    director->tick(1.0f / 60);  // the scene switch
    engine::Scene* running = director->getRunningScene();
    ASSERT_NE(running, hub);
    EXPECT_NE(running->getChildByName("welcome"), nullptr);
    // A count of one shows that the hub was replaced and not merely covered by the new scene.
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_TRUE(mainSceneDestroyed);
    // The game's own session is already cleared at this point, while the platform has not been
    // called yet. This order is what the test protects.
    EXPECT_EQ(user->getToken(), nullptr);
    EXPECT_TRUE(calls.empty());

    // 0.25 s stays below the delay of 0.3 s, and 0.06 s more brings the total to 0.31 s. The full
    // second after that shows that the logout is not repeated.
    run(0.25);
    EXPECT_TRUE(calls.empty());
    run(0.06);
    EXPECT_EQ(calls, std::vector<std::string>{"logout()"});
    run(1);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Navite, AFinishedPurchaseReachesValidationEncodedAndUnlogged) {
    std::vector<std::pair<int, std::string>> validated;
    GXNavite::setMainSceneHooks(
        {.destroyMainScene = {}, .postIAPValidateData = [&](int kind, const std::string& receipt) {
             validated.emplace_back(kind, receipt);
         }});
    const std::string receipt = R"({"signature":"ab+/c=","order":"gx-77 ü"})";
    engine::LogCapture log;
    // Two kinds are sent with the same text, because the kind decides the encoding: kind 2 becomes
    // Base64 and is then percent-encoded, kind 1 is passed on unchanged.
    GXNavite::hostTransactionFinished(receipt, 2);
    GXNavite::hostTransactionFinished(receipt, 1);
    EXPECT_TRUE(validated.empty());  // delivered on the main thread, at the next frame
    director->tick(1.0f / 60);

    ASSERT_EQ(validated.size(), 2u);
    EXPECT_EQ(validated[0].first, 2);
    EXPECT_EQ(validated[0].second, GXTools::UrlEncode(engine::base64Encode(receipt)));
    EXPECT_EQ(validated[0].second.find_first_of("+/="), std::string::npos);
    EXPECT_EQ(validated[1], std::make_pair(1, receipt));
    EXPECT_TRUE(log.contains("type=2"));
    EXPECT_TRUE(log.contains("type=1"));
    // The kind may be logged, but neither the plain receipt, recognised by its "signature" field,
    // nor the encoded form may show up in a line.
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("signature"), std::string::npos) << line;
        EXPECT_EQ(line.find(validated[0].second), std::string::npos) << line;
    }
}

TEST_F(Navite, APurchaseWithoutAMainSceneIsKeptForTheNextSignIn) {
    engine::LogCapture log;
    // No main scene hooks are set in this test, so there is nobody to validate the receipt when
    // the tick delivers it.
    GXNavite::hostTransactionFinished("r", 2);
    director->tick(1.0f / 60);
    EXPECT_TRUE(log.contains("it is sent after the next sign-in"));
    const auto kept = GXPendingReceipts::all();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].kind, 2);
    // The receipt is stored in the form that its kind calls for, so it can be sent later without
    // being encoded again.
    EXPECT_EQ(kept[0].encoded, GXNavite::encodeReceipt(2, "r"));
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(kept[0].encoded), std::string::npos) << line;
}

TEST_F(Navite, HostNotificationsArePostedAtTheNextFrame) {
    std::vector<std::string> heard;
    auto& notifications = engine::NotificationCenter::shared();
    for (const char* name : {"In_app_parchase_Error", "NeedRefresDisplayhUserDataNOtification"}) {
        // The name is captured by value because it changes with each round of the loop; heard is
        // shared by both observers, which keeps the order across the two names.
        notifications.addObserver(this, name, [&heard, name](engine::Ref* object) {
            EXPECT_EQ(object, nullptr);
            heard.push_back(name);
        });
    }
    GXNavite::hostPostNotification("In_app_parchase_Error");
    // A successful payment is announced through the notification that refreshes the user data.
    // Names are matched as text, so the odd spelling has to be the same wherever it is used.
    GXNavite::hostPaySucceeded();
    EXPECT_TRUE(heard.empty());
    director->tick(1.0f / 60);
    EXPECT_EQ(heard, (std::vector<std::string>{"In_app_parchase_Error", "NeedRefresDisplayhUserDataNOtification"}));
    // The callbacks refer to the local vector heard, so they must be gone before this function
    // returns.
    notifications.removeAllObservers(this);
}

TEST_F(Navite, ClearAllCacheEmptiesTheFightCaches) {
    auto& settings = engine::UserDefault::shared();
    settings.setStringForKey("gx_fight_cache_data", "{\"fight\":1}");
    settings.setStringForKey("gx_fight_cache_copy", "{\"copy\":2}");
    settings.setStringForKey("lastselserver", "3");
    navite->clearAllCache();
    engine::UserDefault::resetForTests(dataDir + "/settings.sqlite");  // a restart: the flush kept it
    auto& reopened = engine::UserDefault::shared();
    // The default "absent" tells an emptied key from a missing one: the keys are still there,
    // holding empty text.
    EXPECT_EQ(reopened.getStringForKey("gx_fight_cache_data", "absent"), "");
    EXPECT_EQ(reopened.getStringForKey("gx_fight_cache_copy", "absent"), "");
    // A key that has nothing to do with the fight caches must come through the clearing.
    EXPECT_EQ(reopened.getStringForKey("lastselserver"), "3");
}

TEST(NavitePaymentKits, KindsOneAndFourHaveTheirFormatsAndOthersAreEmpty) {
    // This test has no fixture, so it loads the settings afresh in case an earlier test has
    // changed them.
    GXBuildSettings::reload();
    // regex_match needs the whole text to fit, so the pattern asks for exactly twelve digits and
    // not for twelve somewhere inside.
    EXPECT_TRUE(std::regex_match(GXNavite::appId(1), std::regex("[0-9]{12}"))) << GXNavite::appId(1);
    EXPECT_TRUE(std::regex_match(GXNavite::appKey(1), std::regex("[0-9A-F]{16}")));
    EXPECT_TRUE(std::regex_match(GXNavite::appId(4), std::regex("[0-9]{7}"))) << GXNavite::appId(4);
    EXPECT_TRUE(std::regex_match(GXNavite::appKey(4), std::regex("[0-9A-F]{32}")));
    for (int kind : {0, 2, 3, 5, -1}) {
        EXPECT_EQ(GXNavite::appId(kind), "") << kind;
        EXPECT_EQ(GXNavite::appKey(kind), "") << kind;
    }
}

TEST_F(Navite, TheWebViewGoesToTheHostWithWholeUnits) {
    auto* page = MxWebView::create();
    // The fractions are cut off, not rounded: 69.76 becomes 69 and 650.9 becomes 650. Showing a
    // page takes two host calls, one that places the view and one that loads the address.
    page->showWebView("http://entry.test/notice", 69.76f, 159.6f, 500, 650.9f);
    page->updateURL("http://entry.test/notice?2");
    page->removeWebView();
    EXPECT_EQ(calls, (std::vector<std::string>{"displayWebView(69,159,500,650)", "updateURL(http://entry.test/notice)",
                                               "updateURL(http://entry.test/notice?2)", "removeWebView()"}));
}

TEST_F(Navite, TheFollowPanelOpensWeChatOrCloses) {
    // Stored before the layer is created; the label checked below shows this text between
    // quotation marks.
    engine::UserDefault::shared().setStringForKey("wechat_tips", "关注公众号领礼包");
    auto* scene = GXScene::create();
    director->runWithScene(scene);
    auto* follow = FollowWXLayer::create();
    ASSERT_NE(follow, nullptr);
    scene->addChild(follow);
    director->tick(0);

    engine::Sprite* panel = follow->getPanel();
    EXPECT_EQ(panel->getPosition(), director->getWinCenter());
    // The lookups by kind stop the test unless there is exactly one match, because element 0 is
    // read straight afterwards.
    auto shades = follow->childrenOfKind<engine::LayerColor>();
    ASSERT_EQ(shades.size(), 1u);
    EXPECT_EQ(shades[0]->getOpacity(), 177);
    auto labels = panel->childrenOfKind<engine::Label>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), "“关注公众号领礼包”");
    EXPECT_EQ(labels[0]->getPosition(), engine::Point(50, 42));
    auto menus = panel->childrenOfKind<engine::Menu>();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->getTouchPriority(), -130);
    engine::Node* followButton = menus[0]->getChildByTag(FollowWXLayer::kFollowTag);
    engine::Node* closeButton = menus[0]->getChildByTag(FollowWXLayer::kCloseTag);
    ASSERT_NE(followButton, nullptr);
    ASSERT_NE(closeButton, nullptr);
    EXPECT_EQ(followButton->getPosition(), engine::Point(panel->getContentSize().width * 0.5f, 120));

    // Taps the middle of a button through the dispatcher, so the menu handles it as a player's
    // touch and no callback is called directly.
    const auto tap = [](engine::Node* node) {
        const engine::Size size = node->getContentSize();
        engine::TouchDispatcher::current().tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
    };
    tap(followButton);
    EXPECT_EQ(calls, std::vector<std::string>{"openWXinApp()"});
    // Opening WeChat leaves the panel in place; it takes the close button to remove it.
    EXPECT_EQ(follow->getParent(), scene);
    tap(closeButton);
    EXPECT_EQ(follow->getParent(), nullptr);
}
