// The user state's own requests: the pay information after a purchase and logout.

#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "Framework/GXBaseLayer.h"
#include "Framework/GXScene.h"
#include "Framework/GXScreenHooks.h"
#include "Framework/GXUserRequests.h"
#include "ScreenHelpers.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"

using namespace frameworktest;
using engine::HttpReply;

namespace {

// Fixture that records instead of checking: the two observers append one string per notification
// to userInfo and products, so a test can count the announcements and compare their contents in
// order.
class UserRequests : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        GXUserRequests::install();
        GXScreenHooks::setWelcomeScreenFactory([] {
            auto* welcome = GXBaseLayer::create();
            welcome->setName("welcome");
            return welcome;
        });
        scene = GXScene::create();
        director->runWithScene(scene);
        director->tick(0);
        auto& notifications = engine::NotificationCenter::shared();
        // Both observers are registered under this, and their lambdas write into the fixture's
        // vectors. TearDown therefore removes them by the same key before the fixture goes away.
        // The odd spelling of the names is part of the contract, since a notification is matched
        // by its exact name.
        notifications.addObserver(this, "NeedRefresDisplayhUserInfoNOtification", [this](engine::Ref* object) {
            auto* info = static_cast<engine::Dictionary*>(object);
            userInfo.push_back(info->objectForKey<engine::String>("v_money2")->getString() + "/" +
                               info->objectForKey<engine::String>("vip")->getString());
        });
        notifications.addObserver(this, "In_app_get_product_success", [this](engine::Ref* object) {
            auto* info = static_cast<engine::Dictionary*>(object);
            // The level travels as an Integer while the text beside it is a String, unlike the
            // observer above, where both values are Strings. Reading either with the other type
            // would break the lookup.
            products.push_back(info->objectForKey<engine::String>("vipinfo")->getString() + "/" +
                               std::to_string(info->objectForKey<engine::Integer>("vipLelve")->getValue()));
        });
    }
    void TearDown() override {
        engine::NotificationCenter::shared().removeAllObservers(this);
        GXScreenHooks::reset();
        FrameworkTest::TearDown();
    }
    GXScene* scene = nullptr;
    std::vector<std::string> userInfo, products;
};

}  // namespace

TEST_F(UserRequests, APurchaseRefreshesThePayInformation) {
    // The fields deliberately mix forms: a number with trailing letters, a plain number and a
    // number in quotes. The checks below expect 120, 3 and 9000, so the parsing must accept each
    // form.
    server->answerOnce(url("role/getpayinfo"),
                       HttpReply::ok(R"({"ok":1,"userdata":{"v_money2":"120abc","vip":3,"v_money1":"9000"},
                                         "next_vip_info":"再充值100晶石升级VIP4","next_vip":4})"));
    user->setVMoney1(5);
    // The notification alone has to start the request. It goes out during the post itself, which
    // is why one request is already counted below without running the director.
    engine::NotificationCenter::shared().postNotification("NeedRefresDisplayhUserDataNOtification");
    ASSERT_EQ(server->sent().size(), 1u);
    EXPECT_EQ(server->sent()[0].body, "token=tok-secret-42");
    // The pointer doubles as the sign that a request is out: set here before the answer is
    // delivered, and null again once it has been handled.
    EXPECT_NE(user->getUpdateUserInfoHttpRequest(), nullptr);
    run(0.05);
    EXPECT_EQ(user->getVMoney2(), 120);
    EXPECT_EQ(user->getVIP(), 3);
    EXPECT_EQ(user->getVMoney1(), 9000);
    // The observer receives the parsed amount rather than the server's raw text, hence "120" and
    // not "120abc".
    EXPECT_EQ(userInfo, std::vector<std::string>{"120/3"});
    EXPECT_EQ(products, std::vector<std::string>{"再充值100晶石升级VIP4/4"});
    EXPECT_EQ(user->getUpdateUserInfoHttpRequest(), nullptr);

    // Without "userdata" only the product notification comes; without "next_vip" (an expired or
    // failed answer) not even that; a failed transfer is ignored.
    server->answerOnce(url("role/getpayinfo"), HttpReply::ok(R"({"ok":1,"next_vip":0})"));
    user->updateUserInfo();
    run(0.05);
    EXPECT_EQ(userInfo.size(), 1u);
    // A next_vip of 0 still counts as present, so the product notification is posted. The missing
    // next_vip_info arrives as an empty string, which leaves just "/0".
    EXPECT_EQ(products.back(), "/0");
    server->answerOnce(url("role/getpayinfo"), HttpReply::ok(R"({"ok":-1000,"msg":"登录已过期"})"));
    user->updateUserInfo();
    run(0.05);
    EXPECT_EQ(products.size(), 2u);
    server->answerOnce(url("role/getpayinfo"), HttpReply::transferFailure());
    user->updateUserInfo();
    run(0.05);
    EXPECT_EQ(products.size(), 2u);
    // After a failed transfer the pointer stays set, whereas the successful round at the top of
    // this test ended with it null.
    EXPECT_NE(user->getUpdateUserInfoHttpRequest(), nullptr);
    EXPECT_TRUE(alertsOnScreen().empty());
}

TEST_F(UserRequests, RefusedLogoutKeepsTheUserAndSaysSo) {
    server->answerOnce(url("logout"), HttpReply::ok(R"({"ok":0})"));
    // The capture has to exist before logout runs, because the log line checked below is written
    // while the answer is processed.
    engine::LogCapture log;
    user->logout();
    run(0.05);
    EXPECT_TRUE(log.contains("request == userLogoutHttpRequest"));
    auto alerts = alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(titleOf(alerts[0]), "注销失败，请检查网络连接");
    EXPECT_EQ(captionsOf(alerts[0]), std::vector<std::string>{"确定"});
    // A refusal leaves the player signed in: the token survives, and the cleared request pointer
    // below lets logout be called again.
    ASSERT_NE(user->getToken(), nullptr);
    EXPECT_EQ(user->getUserLogoutHttpRequest(), nullptr);
}

TEST_F(UserRequests, AcceptedLogoutForgetsTheSignInAndReturnsToWelcome) {
    user->setVLevel(30);
    server->answerOnce(url("logout"), HttpReply::ok(R"({"ok":1})"));
    user->logout();
    run(0.05);
    EXPECT_EQ(user->getToken(), nullptr);
    EXPECT_EQ(user->getHostName(), nullptr);
    EXPECT_EQ(user->getVLevel(), 30);  // kept until the next login fills it
    auto* root = dynamic_cast<GXScene*>(director->getRunningScene());
    ASSERT_NE(root, nullptr);
    // Logout replaces the whole scene instead of adding a layer to the old one. The welcome layer
    // hangs under tag 10 of the new scene and is recognised by the name given to it in SetUp.
    EXPECT_NE(root, scene);
    ASSERT_NE(root->getChildByTag(10), nullptr);
    EXPECT_EQ(root->getChildByTag(10)->getName(), "welcome");
}

TEST_F(UserRequests, ASecondLogoutWhileTheFirstIsOutIsIgnored) {
    // The delay of one second keeps the first logout out while the second call is made. Running
    // 1.2 seconds later on is enough to deliver the answer.
    server->answerOnce(url("logout"), HttpReply::ok(R"({"ok":1})").after(1));
    user->logout();
    user->logout();
    EXPECT_EQ(server->sentTo(url("logout")).size(), 1u);
    EXPECT_EQ(server->sentTo(url("logout"))[0].body, "token=tok-secret-42");
    run(1.2);
    EXPECT_TRUE(alertsOnScreen().empty());
    auto* root = dynamic_cast<GXScene*>(director->getRunningScene());
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->getChildByTag(10), nullptr);
}

TEST_F(UserRequests, ALogoutThatDoesNotGetThroughSaysSoAndMayBeTriedAgain) {
    server->answerOnce(url("logout"), HttpReply::transferFailure());
    user->logout();
    run(0.05);
    auto alerts = alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(titleOf(alerts[0]), "注销失败，请检查网络连接");
    EXPECT_EQ(user->getUserLogoutHttpRequest(), nullptr);
    ASSERT_NE(user->getToken(), nullptr);
    server->answerOnce(url("logout"), HttpReply::ok(R"({"ok":1})"));
    user->logout();
    // The count is taken straight after the call: the first, failed attempt and this one make two.
    // It would stay at one if the failure had left the request pointer set.
    EXPECT_EQ(server->sentTo(url("logout")).size(), 2u);
}

TEST_F(UserRequests, AnAnswerOfAnEndedSessionReachesNoOne) {
    // A screen's request is out when the player logs out.
    struct Screen : GXBaseLayer {
        GX_CREATE_FUNC(Screen)
        void netJsonDataProcess(JsonValue, engine::HttpResponse*) override { ++handled; }
        int handled = 0;
    };
    // The RefPtr keeps the screen alive after logout has replaced the scene that held it, so its
    // counter and pending state can still be read.
    engine::RefPtr<Screen> screen = Screen::create();
    scene->addChild(screen.get());
    // This answer arrives after a second, when the logout has long been accepted. It carries both
    // a message and a new v_money1, so either one leaking into the new session would show in the
    // checks below.
    server->answerOnce(url("gift/get_gift"),
                       HttpReply::ok(R"({"ok":1,"msg":"领取成功：银币x1000","userdata":{"v_money1":999}})").after(1));
    server->answerOnce(url("logout"), HttpReply::ok(R"({"ok":1})"));
    user->setVMoney1(5);
    screen->postURL("gift/get_gift", "cardno=VIP%2d2024");
    user->logout();
    run(1.5);
    EXPECT_EQ(screen->handled, 0);
    EXPECT_EQ(user->getVMoney1(), 5) << "the envelope of the old session is not applied";
    EXPECT_TRUE(alertsOnScreen().empty()) << "no message over the welcome screen";
    EXPECT_FALSE(screen->isRequestPending());

    // Requests of the new session are answered as usual.
    server->answerOnce(url("gift/get_gift"), HttpReply::ok(R"({"ok":1})"));
    // Logout cleared the host name, so it must be set again before a request can reach the address
    // the test server answers for.
    user->setHostName(engine::String::create(frameworktest::kHost));
    screen->postURL("gift/get_gift", "cardno=");
    run(0.05);
    EXPECT_EQ(screen->handled, 1);
}
