// The simulated store against the real stand-in server: a confirmed purchase on the desktop
// is validated by the hub at "pay/order_1/" over HTTP, and the server credits it.

#include <gtest/gtest.h>

#include <chrono>
#include <httplib.h>

#include "../framework/ScreenHelpers.h"
#include "Framework/GXScene.h"
#include "GxServer.h"
#include "Home/GXMainScene.h"
#include "Model/JsonValue.h"
#include "Platform/GXDesktopNavite.h"
#include "Platform/GXStoreConfirmLayer.h"
#include "PlatformFixture.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/menu/MenuItem.h"
#include "engine/network/CurlHttpTransport.h"

using namespace platformtest;

namespace {

// Buys crystals through the desktop host and checks the balance that the server reports back.
// SetUp starts a server in the test process, points the client at it over real HTTP, creates a
// role for the buyer and puts the hub on stage. The test then calls pay, taps the confirm button
// in the panel that opens, and runs frames until the success notification arrives. The fixture's
// user carries the host name and token that tie client and server together, so both must be set
// before the first purchase.
class StorePurchase : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ServerOptions options;
        // Port 0 lets the system choose a free port, so runs side by side do not collide; the real
        // number is read back through httpPort().
        options.httpPort = 0;
        options.socketPort = 0;
        options.rangesPath = GX_RANGES_FILE;
        std::string error;
        server = GxServer::start(options, error);
        ASSERT_TRUE(server) << error;
        engine::HttpClient::resetShared(std::make_unique<engine::CurlHttpTransport>());
        const std::string host = "127.0.0.1:" + std::to_string(server->httpPort());
        user->setHostName(engine::String::create(host));

        httplib::Client http("127.0.0.1", server->httpPort());
        // The sign-in token and the role request must name the same platform user, "desk-buyer".
        const std::string ltoken = server->game().platform().signIn("desk-buyer", "").token;
        auto created = http.Post("/login/createrole",
                                 "nickname=buyer&cid=1&puid=desk-buyer&udid=dev-1&chid=&pfid=&ltoken=" + ltoken + "&token=",
                                 "application/x-www-form-urlencoded");
        ASSERT_TRUE(created);
        const JsonValue answer = JsonValue::parse(created->body);
        ASSERT_EQ(answer["ok"].getInt(), 1) << created->body;
        user->setToken(engine::String::create(answer["token"].getString()));
        // The starting balance comes from the server's answer, so the test does not depend on what
        // a new role is given.
        crystalsAtStart = answer["userdata"]["v_money2"].getInt();

        // The hub on stage, as the login flow leaves it.
        engine::AudioEngine::setShared(std::make_unique<engine::NullAudioEngine>());
        scene = GXScene::create();
        scene->addChild(GXMainScene::sharedInstance());
        director->runWithScene(scene);
        director->tick(0);
    }
    void TearDown() override {
        // The client side goes first: hub, audio, then the HTTP client, and the server stops last,
        // so the client is gone before its server. The server pointer is checked because TearDown
        // also runs after a failed start in SetUp.
        GXMainScene::destroyMainScene();
        engine::AudioEngine::setShared(nullptr);
        engine::HttpClient::destroyShared();
        if (server) server->stop();
        PlatformTest::TearDown();
    }

    // Runs frames until the answer came (real transfers: bounded by the wall clock).
    void runUntil(const bool& done) {
        // The flag is passed by reference, so a callback inside tick() can end the loop. After 10
        // s the loop gives up and the caller's assertion reports it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline) director->tick(1.0f / 60);
    }

    std::unique_ptr<GxServer> server;
    GXScene* scene = nullptr;
    int crystalsAtStart = 0;
};

}  // namespace

TEST_F(StorePurchase, AConfirmedPurchaseIsCreditedByTheServer) {
    GXNavite::setHost(std::make_unique<GXDesktopNavite>(GXDesktopNavite::Options{}));
    GXNavite::getInstance()->login();
    bool confirmed = false;
    // The callback writes to a local variable, so the observer must be removed before the test
    // returns.
    engine::NotificationCenter::shared().addObserver(this, "In_app_get_product_success",
                                                     [&](engine::Ref*) { confirmed = true; });

    // The first order brings 300 × 2 = 600 and the second 300 more, so the balance stands 600 and
    // then 900 above the start. A doubling applied twice would show in round two.
    for (int purchase = 1; purchase <= 2; ++purchase) {
        confirmed = false;
        GXNavite::getInstance()->pay(30, "1");
        // The panel is looked up without a tick in between, so pay() has to put it on the scene
        // before it returns.
        engine::Node* panel = scene->getChildByName(GXStoreConfirmLayer::kName);
        ASSERT_NE(panel, nullptr);
        engine::MenuItemLabel* confirm = nullptr;
        for (auto* item : frameworktest::findAll<engine::MenuItemLabel>(panel))
            if (item->getString() == "确认支付") confirm = item;
        ASSERT_NE(confirm, nullptr);
        frameworktest::tapNode(confirm);
        runUntil(confirmed);
        ASSERT_TRUE(confirmed) << "purchase " << purchase;
        // Each order credited: 300 crystals (the first doubled), as the answer's user data tells
        // the client.
        EXPECT_EQ(user->getVMoney2(), crystalsAtStart + 300 * (purchase + 1));
    }
    engine::NotificationCenter::shared().removeAllObservers(this);
}
