// The bridge with the real screens around it: a purchase confirmed in the desktop store is
// validated by the hub itself against the stand-in game server (in-process), and a logout
// from the hub brings back the real welcome screen before the platform logs out.

#include <gtest/gtest.h>

#include "../framework/ScreenHelpers.h"
#include "../server/TestSupport.h"
#include "Framework/GXBuildSettings.h"
#include "Framework/GXScene.h"
#include "Framework/GXUserRequests.h"
#include "Home/GXMainScene.h"
#include "Login/GXLoginScreens.h"
#include "Login/GXWelcomeScene.h"
#include "Platform/GXDesktopNavite.h"
#include "Platform/GXStoreConfirmLayer.h"
#include "PlatformFixture.h"
#include "RecordingHost.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/base/Crypto.h"
#include "engine/base/Log.h"
#include "engine/menu/MenuItem.h"

using namespace platformtest;

namespace {

// The hub on stage in a root scene, as the login flow leaves it, with the null audio engine.
class WithHub : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        engine::AudioEngine::setShared(std::make_unique<engine::NullAudioEngine>());
    }
    void TearDown() override {
        GXMainScene::destroyMainScene();
        root = nullptr;
        engine::AudioEngine::setShared(nullptr);
        PlatformTest::TearDown();
    }
    GXMainScene* showHub() {
        root = GXScene::create();
        GXMainScene* main = GXMainScene::sharedInstance();
        root->addChild(main);
        director->runWithScene(root);
        director->tick(0);
        return main;
    }
    engine::RefPtr<GXScene> root;
};

class StoreValidation : public WithHub {
protected:
    void SetUp() override {
        WithHub::SetUp();
        // The client's requests reach the stand-in game server; its answers come back at once.
        // The desktop store signs with the secret of the client's build settings.
        game.world.setStoreSecret(GXBuildSettings::shared().getStoreSecret());
        server->answer(url("pay/order_1/"), [this](const engine::HttpTransfer& transfer) {
            return engine::HttpReply::ok(game.server.handle("pay/order_1/", transfer.body).value_or("{}"));
        });
        user->setToken(engine::String::create(game.signUp("买家", 3, "buyer")));
        GXNavite::setHost(std::make_unique<GXDesktopNavite>(GXDesktopNavite::Options{}));
        GXNavite::getInstance()->login();
        engine::NotificationCenter::shared().addObserver(this, "In_app_get_product_success", [this](engine::Ref* object) {
            auto* next = dynamic_cast<engine::Dictionary*>(object);
            ASSERT_NE(next, nullptr);
            auto* info = dynamic_cast<engine::String*>(next->objectForKey("vipinfo"));
            auto* level = dynamic_cast<engine::Integer*>(next->objectForKey("vipLelve"));
            ASSERT_TRUE(info && level);
            confirmations.emplace_back(info->getCString(), level->getValue());
        });
    }

    // Buys the 30-yuan pack through the store's confirmation panel and runs until answered.
    void buyAndConfirm() {
        GXNavite::getInstance()->pay(30, "1");
        engine::Node* panel = director->getRunningScene()->getChildByName(GXStoreConfirmLayer::kName);
        ASSERT_NE(panel, nullptr);
        engine::MenuItemLabel* confirm = nullptr;
        for (auto* item : frameworktest::findAll<engine::MenuItemLabel>(panel))
            if (item->getString() == "确认支付") confirm = item;
        ASSERT_NE(confirm, nullptr);
        frameworktest::tapNode(confirm);
        run(0.1);
    }
    int crystalsOnServer() { return game.world.findByNickname("买家")->money2; }

    test::Game game;
    std::vector<std::pair<std::string, int>> confirmations;  // "vipinfo", "vipLelve"
};

}  // namespace

TEST_F(StoreValidation, TheHubValidatesEachConfirmedOrderOnceAndThePlayerSeesTheCrystals) {
    GXMainScene* main = showHub();
    const int before = crystalsOnServer();
    engine::LogCapture log;

    buyAndConfirm();
    buyAndConfirm();
    const auto sent = server->sentTo(url("pay/order_1/"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(crystalsOnServer(), before + 900);  // two orders of 300 crystals, the first doubled
    EXPECT_EQ(user->getVMoney2(), before + 900);  // taken from the answer's user data
    // Each answer tells the recharge screens the player's next VIP step.
    ASSERT_EQ(confirmations.size(), 2u);
    const Player& buyer = *game.world.findByNickname("买家");
    EXPECT_EQ(confirmations.back(), std::make_pair(game.world.nextVipInfo(buyer), game.world.nextVip(buyer)));
    EXPECT_FALSE(confirmations.back().first.empty());
    EXPECT_TRUE(log.contains("desktop: analytics event pay_30"));

    // The form carries the store's receipt in Base64, URL-encoded; nothing logs either form.
    std::vector<std::string> receipts;
    for (const auto& transfer : sent) {
        const auto form = Form::parse(transfer.body);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->text("payChannel"), "iap");
        EXPECT_EQ(form->text("ver"), "1.5.0");
        const size_t start = transfer.body.find("receiptData=") + 12;
        const std::string encoded = transfer.body.substr(start, transfer.body.find('&', start) - start);
        EXPECT_EQ(encoded.find_first_of("+/="), std::string::npos) << encoded;
        const auto receipt = engine::base64Decode(form->text("receiptData"));
        ASSERT_TRUE(receipt);
        EXPECT_EQ(receipt->rfind("{\"order\":", 0), 0u) << *receipt;
        for (const std::string& line : log.lines()) {
            EXPECT_EQ(line.find(*receipt), std::string::npos) << line;
            EXPECT_EQ(line.find(form->text("receiptData")), std::string::npos) << line;
            EXPECT_EQ(line.find(encoded), std::string::npos) << line;
        }
        receipts.push_back(encoded);
    }
    EXPECT_NE(receipts[0], receipts[1]);

    // The same order again is accepted but credits nothing.
    main->postIAPValidateData(GXDesktopNavite::kStoreKind, receipts[0]);
    run(0.1);
    EXPECT_EQ(server->sentTo(url("pay/order_1/")).size(), 3u);
    EXPECT_EQ(crystalsOnServer(), before + 900);
    EXPECT_EQ(user->getVMoney2(), before + 900);
    EXPECT_EQ(confirmations.size(), 3u);
    engine::NotificationCenter::shared().removeAllObservers(this);
}

namespace {

class LogoutFromHub : public WithHub {
protected:
    void SetUp() override {
        WithHub::SetUp();
        GXLoginScreens::install();
        GXUserRequests::install();
        GXNavite::setHost(std::make_unique<RecordingHost>(calls));
    }
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(LogoutFromHub, TheWelcomeScreenComesBackFirstAndThePlatformLogsOut03sLater) {
    showHub();
    server->answer(url("logout"), engine::HttpReply::ok(R"({"ok":1})"));

    GXNavite::getInstance()->logout();
    director->tick(1.0f / 60);  // the answer arrives
    ASSERT_EQ(server->sentTo(url("logout")).size(), 1u);
    director->tick(1.0f / 60);  // the scene switch
    engine::Scene* running = director->getRunningScene();
    ASSERT_NE(running, root.get());
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_EQ(frameworktest::findAll<GXWelcomeScene>(running).size(), 1u);
    EXPECT_TRUE(frameworktest::findAll<GXMainScene>(running).empty());
    EXPECT_FALSE(GXMainScene::hasSharedInstance());
    EXPECT_EQ(user->getToken(), nullptr);
    EXPECT_TRUE(calls.empty());

    // The platform logs out 0.3 s after the answer; the new welcome screen asks it to log in
    // 0.3 s after entering the stage, a frame later: the new sign-in is never logged out.
    run(0.25);
    EXPECT_TRUE(calls.empty());
    run(0.06);
    EXPECT_EQ(calls, (std::vector<std::string>{"logout()", "login()"}));
    run(1);
    EXPECT_EQ(calls.size(), 2u);
}
