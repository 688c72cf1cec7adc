// The simulated store against the real stand-in server: a confirmed purchase on the desktop
// reaches "pay/order_1/" over HTTP and the server credits it. Until the main scene sends the
// validation itself, the test sends it the way the main scene does.

#include <gtest/gtest.h>

#include <chrono>
#include <httplib.h>

#include "Framework/GXScene.h"
#include "Framework/GXTools.h"
#include "GxServer.h"
#include "Model/JsonValue.h"
#include "Platform/GXDesktopNavite.h"
#include "Platform/GXStoreConfirmLayer.h"
#include "PlatformFixture.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/menu/MenuItem.h"
#include "engine/network/CurlHttpTransport.h"
#include "engine/network/HttpResponse.h"

using namespace platformtest;

namespace {

class StorePurchase : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ServerOptions options;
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
        auto created = http.Post("/login/createrole", "nickname=buyer&cid=1&puid=desk-buyer&udid=dev-1&chid=&pfid=&token=",
                                 "application/x-www-form-urlencoded");
        ASSERT_TRUE(created);
        const JsonValue answer = JsonValue::parse(created->body);
        ASSERT_EQ(answer["ok"].getInt(), 1) << created->body;
        user->setToken(engine::String::create(answer["token"].getString()));

        scene = GXScene::create();
        director->runWithScene(scene);
        director->tick(0);
    }
    void TearDown() override {
        engine::HttpClient::destroyShared();
        if (server) server->stop();
        PlatformTest::TearDown();
    }

    // Runs frames until the answer came (real transfers: bounded by the wall clock).
    void runUntil(const bool& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline) director->tick(1.0f / 60);
    }

    std::unique_ptr<GxServer> server;
    GXScene* scene = nullptr;
};

}  // namespace

TEST_F(StorePurchase, AConfirmedPurchaseIsCreditedByTheServer) {
    GXNavite::setHost(std::make_unique<GXDesktopNavite>(GXDesktopNavite::Options{}));
    GXNavite::getInstance()->login();
    std::vector<std::string> answers;
    bool answered = false;
    GXNavite::setMainSceneHooks(
        {.destroyMainScene = {}, .postIAPValidateData = [&](int, const std::string& receipt) {
             GXTools::createHttpRequest("pay/order_1/",
                                        "receiptData=" + receipt + "&pfid=" + GXNavite::getInstance()->getPlatformKey() +
                                            "&payChannel=iap&ver=1.5.0",
                                        engine::HttpRequest::Type::Post, GXUser::sharedInstance(),
                                        [&](engine::HttpClient*, engine::HttpResponse* response) {
                                            answers.push_back(response->getResponseData());
                                            answered = true;
                                        });
         }});

    for (int purchase = 0; purchase < 2; ++purchase) {
        answered = false;
        GXNavite::getInstance()->pay(30, "1");
        engine::Node* panel = scene->getChildByName(GXStoreConfirmLayer::kName);
        ASSERT_NE(panel, nullptr);
        engine::MenuItemLabel* confirm = nullptr;
        std::vector<engine::Node*> pending{panel};
        while (!pending.empty() && !confirm) {
            engine::Node* node = pending.back();
            pending.pop_back();
            if (auto* item = dynamic_cast<engine::MenuItemLabel*>(node); item && item->getString() == "确认支付") confirm = item;
            for (const auto& child : node->getChildren()) pending.push_back(child.get());
        }
        ASSERT_NE(confirm, nullptr);
        const engine::Size size = confirm->getContentSize();
        engine::TouchDispatcher::current().tap(confirm->convertToWorldSpace({size.width / 2, size.height / 2}));
        runUntil(answered);
        ASSERT_TRUE(answered);
    }
    for (const std::string& body : answers) {
        const JsonValue answer = JsonValue::parse(body);
        EXPECT_EQ(answer["ok"].getInt(), 1) << body;
        EXPECT_EQ(answer["price"].getInt(), 30) << body;
        EXPECT_EQ(answer["pay_channel"].getString(), "iap");
    }
    // Two orders, both credited: 300 crystals each.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(JsonValue::parse(answers[1])["userdata"]["v_money2"].getInt() -
                  JsonValue::parse(answers[0])["userdata"]["v_money2"].getInt(),
              300)
        << answers[0] << "\n" << answers[1];
}
