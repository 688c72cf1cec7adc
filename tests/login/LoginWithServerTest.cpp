// The sign-in played against the stand-in server, in-process over real HTTP on loopback: the
// first contact, the resource package downloaded and installed by the updater's worker, the
// server choice, registration of a new player whose nickname has "&" in it, and a second start
// that logs straight in on the server chosen last. Frames of the headless director are ticked
// while the network and the updater work; the waits are bounded, never fixed sleeps.

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "../framework/ScreenHelpers.h"
#include "../platform/RecordingHost.h"
#include "Framework/GXBuildSettings.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXScene.h"
#include "Framework/GXStarItem.h"
#include "GxServer.h"
#include "Home/GXMainScene.h"
#include "Login/GXRegisterScene.h"
#include "Login/GXWelcomeScene.h"
#include "Model/GXUser.h"
#include "Platform/GXNavite.h"
#include "ResourcePackages.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/inspect/SceneQuery.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/network/CurlHttpTransport.h"
#include "engine/network/HttpClient.h"
#include "engine/support/FileUtils.h"
#include "engine/support/NotificationCenter.h"
#include "engine/support/UserDefault.h"
#include "engine/textinput/Ime.h"
#include "engine/widgets/ControlSlider.h"

namespace {

namespace fs = std::filesystem;
using frameworktest::tapNode;

class LoginWithServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "gx-login-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        dataDir = pattern + "/";

        ServerOptions options;
        options.httpPort = 0;
        options.socketPort = 0;
        options.rangesPath = GX_TEST_RANGES_FILE;
        options.testControl = true;
        std::string error;
        gxserver = GxServer::start(options, error);
        ASSERT_TRUE(gxserver) << error;
        // The recording host's account, signed in at the stand-in platform once, as a device keeps it.
        platformToken = gxserver->game().platform().signIn("puid-2", "").token;

        director = engine::Director::getInstance();
        GXBuildSettings::reload();
        GXBuildSettings::shared().setEntryServer("http://127.0.0.1:" + std::to_string(gxserver->httpPort()));
        engine::AudioEngine::setShared(std::make_unique<engine::NullAudioEngine>());
        startClient();
    }
    void TearDown() override {
        stopClient();
        engine::AudioEngine::setShared(nullptr);
        GXBuildSettings::reload();
        if (gxserver) gxserver->stop();
        std::error_code ignored;
        fs::remove_all(dataDir, ignored);
    }

    // A start of the game on the same data directory: fresh engine state, stored data kept.
    void startClient() {
        engine::FileUtils::resetForTests(dataDir);
        if (const char* content = std::getenv("GX_RESOURCE_DIR")) engine::FileUtils::shared().addSearchPath(content);
        engine::UserDefault::resetForTests(dataDir + "settings.sqlite");
        engine::NotificationCenter::resetForTests();
        engine::ImeDispatcher::shared().resetForTests();
        director->reset();
        engine::HttpClient::resetShared(std::make_unique<engine::CurlHttpTransport>());
        GXUser::purgeSharedInstance();
        GXNavite::resetForTests();
        auto host = std::make_unique<platformtest::RecordingHost>(hostCalls);
        host->startAllowed = true;
        host->platformKeys = {"pk-7"};
        host->platformToken = platformToken;
        GXNavite::setHost(std::move(host));

        GXScene* root = GXScene::create();
        welcome = GXWelcomeScene::create();
        root->addChild(welcome);
        director->runWithScene(root);
    }
    void stopClient() {
        welcome = nullptr;
        GXMainScene::destroyMainScene();
        director->reset();
        engine::HttpClient::destroyShared();
        GXUser::purgeSharedInstance();
        GXNavite::resetForTests();
        engine::AutoreleasePool::framePool().drain();
        engine::UserDefault::resetForTests();
    }

    // Frames of 1/60 s until the condition holds; the bound only turns a hang into a failure.
    template <class Condition>
    bool tickUntil(Condition condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            director->tick(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    engine::Scene& screen() { return *director->getRunningScene(); }
    template <class T>
    T* onScreen() {
        auto found = engine::query::findAllOfKind<T>(screen());
        return found.empty() ? nullptr : found.front();
    }
    void tapText(const std::string& text) {
        engine::Node* node = engine::query::findVisibleText(screen(), text);
        ASSERT_NE(node, nullptr) << text;
        tapNode(node);
    }
    void tapImage(const std::string& image) {
        engine::Node* node = engine::query::findVisibleImage(screen(), image);
        ASSERT_NE(node, nullptr) << image;
        tapNode(node);
    }
    // The server's fault injection (loopback only).
    void control(const std::string& verb, const std::string& body) {
        httplib::Client http("127.0.0.1", gxserver->httpPort());
        auto result = http.Post(("/_test/" + verb).c_str(), body, "application/json");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
    }
    bool mainSceneShown() {
        return GXMainScene::hasSharedInstance() && GXMainScene::sharedInstance()->getParent() == &screen();
    }

    std::string dataDir;
    std::unique_ptr<GxServer> gxserver;
    engine::Director* director = nullptr;
    std::vector<std::string> hostCalls;
    std::string platformToken;
    GXWelcomeScene* welcome = nullptr;
};

TEST_F(LoginWithServerTest, FirstStartRegistersThenTheNextStartLogsStraightIn) {
    // The package is downloaded and unpacked before the menus appear.
    ASSERT_TRUE(tickUntil([&] { return welcome->getProgressBar()->isVisible(); }));
    EXPECT_EQ(welcome->getProgressLabel()->getString().rfind("更新资源:gx_patch_1.zip [", 0), 0u);
    ASSERT_TRUE(tickUntil([&] { return welcome->getStartMenu()->isVisible(); }));
    EXPECT_FALSE(welcome->getProgressBar()->isVisible());
    EXPECT_TRUE(fs::exists(welcome->getStoragePath() + "/" + ResourcePackages::kPatchedPicture));
    EXPECT_EQ(engine::UserDefault::shared().getStringForKey("k_download_cache_list"), R"(["gx_patch_1.zip"])");
    EXPECT_EQ(engine::FileUtils::shared().fullPathForFilename(ResourcePackages::kPatchedPicture),
              welcome->getStoragePath() + "/" + ResourcePackages::kPatchedPicture);

    // The second server of the list.
    ASSERT_EQ(welcome->getServerList()->count(), 3u);
    tapNode(welcome->getServerButton());
    director->tick(1.0f / 60);
    tapText("二区 圣域");
    director->tick(1.0f / 60);
    const std::string chosen = GXUser::sharedInstance()->getHostName()->getString();
    EXPECT_EQ(chosen.rfind("localhost:", 0), 0u);

    tapImage("welcome/buttonStar0.png");
    ASSERT_TRUE(tickUntil([&] { return onScreen<GXRegisterScene>() != nullptr; }));
    GXRegisterScene* choice = onScreen<GXRegisterScene>();
    tapNode(choice->getChildByTag(4));
    director->tick(0.2f);
    tapImage("cardImage/button_big_sure.png");
    ASSERT_TRUE(tickUntil([&] { return onScreen<GXRegisterOneScene>() != nullptr; }));
    engine::ImeDispatcher::shared().insertText("Tom&Amy");
    tapImage("cardImage/button_big_sure.png");
    ASSERT_TRUE(tickUntil([&] { return mainSceneShown() || !frameworktest::alertsOnScreen().empty(); }));
    ASSERT_TRUE(frameworktest::alertsOnScreen().empty()) << frameworktest::titleOf(frameworktest::alertsOnScreen()[0]);
    ASSERT_TRUE(tickUntil([&] { return mainSceneShown(); }));
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_EQ(GXMainScene::sharedInstance()->getCurrentTab(), GXMainScene::kFightTab);
    {
        auto lock = gxserver->world().lock();
        const Player* player = gxserver->world().findByNickname("Tom&Amy");
        ASSERT_NE(player, nullptr) << "the nickname arrived whole";
    }

    // Next start, same data directory: the chosen server first, no download, no registration.
    stopClient();
    startClient();
    ASSERT_TRUE(tickUntil([&] { return welcome->getStartMenu()->isVisible(); }));
    EXPECT_EQ(welcome->getNeedDownloadArray()->count(), 0u);
    EXPECT_EQ(static_cast<Server*>(welcome->getServerList()->objectAtIndex(0))->getHost()->getString(), chosen);
    tapImage("welcome/buttonStar0.png");
    ASSERT_TRUE(tickUntil([&] { return mainSceneShown(); }));
    EXPECT_EQ(onScreen<GXRegisterScene>(), nullptr);
    EXPECT_EQ(GXMainScene::sharedInstance()->getCurrentTab(), GXMainScene::kHomeTab);
}

TEST_F(LoginWithServerTest, LostAnswersAndBrokenPackagesLeaveThePlayerAbleToGoOn) {
    stopClient();
    control("fault", R"({"path":"init","kind":"cut"})");
    control("fault", R"({"path":"login","kind":"cut"})");
    control("entry", R"({"packages":["bad_traversal.zip","bad_not_zip.zip","bad_truncated.zip","bad_cut.zip","gx_patch_1.zip"]})");
    startClient();

    // The first contact is cut: the retry sends it again and the packages follow.
    ASSERT_TRUE(tickUntil([&] { return !frameworktest::alertsOnScreen().empty(); }));
    EXPECT_EQ(frameworktest::titleOf(frameworktest::alertsOnScreen()[0]), "网络不给力!");
    frameworktest::tapButton(frameworktest::alertsOnScreen()[0], "重新连接");
    ASSERT_TRUE(tickUntil([&] { return welcome->getStartMenu()->isVisible(); }));
    EXPECT_EQ(welcome->getDownloadIndex(), 5);
    EXPECT_EQ(engine::UserDefault::shared().getStringForKey("k_download_cache_list"), R"(["gx_patch_1.zip"])")
        << "only the good package is recorded";
    // Packages refused for their content wait for new ones; the one cut on the way is tried again.
    EXPECT_EQ(engine::UserDefault::shared().getStringForKey("k_download_refused_list"),
              R"(["bad_traversal.zip","bad_not_zip.zip","bad_truncated.zip"])");
    EXPECT_FALSE(fs::exists(dataDir + "escaped.txt"));
    EXPECT_FALSE(fs::exists(dataDir + "extResources/vellum-update-temp-package.zip"));
    EXPECT_FALSE(fs::exists(dataDir + "extResources/.unpacking"));

    // The login is cut too, and resent the same.
    tapImage("welcome/buttonStar0.png");
    ASSERT_TRUE(tickUntil([&] { return !frameworktest::alertsOnScreen().empty(); }));
    frameworktest::tapButton(frameworktest::alertsOnScreen()[0], "重新连接");
    ASSERT_TRUE(tickUntil([&] { return onScreen<GXRegisterScene>() != nullptr; }));
}

}  // namespace
