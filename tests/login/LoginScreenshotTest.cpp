// The sign-in screens rendered headless as the player sees them: the welcome screen with its
// menus, the server popup, the download progress and both registration screens. Each picture
// is written to the temporary directory (gx-login-*.png) for a look, and the test checks what
// must be visible on it.

#include <gtest/gtest.h>

#include <filesystem>

#include "../framework/FrameworkFixture.h"
#include "../framework/ScreenHelpers.h"
#include "../platform/RecordingHost.h"
#include "Framework/GXBuildSettings.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXScene.h"
#include "Home/GXMainScene.h"
#include "Login/GXRegisterScene.h"
#include "Login/GXWelcomeScene.h"
#include "Platform/GXNavite.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/inspect/SceneQuery.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/textinput/Ime.h"
#include "engine/widgets/ControlSlider.h"

namespace {

using engine::HttpReply;

// Renders the sign-in screens through a real software frame and saves a picture at each stage,
// checking selected texts and images along the way. SetUp gives the director an SdlRenderer and
// keeps a plain pointer to it in frame; shot() draws the current state and writes it out. The
// checks search the scene tree, not the pixels, so a wrong colour or overlap shows up only in the
// pictures. A test brings the screen to a state with run(), taps or direct calls and then takes
// the shot.
class LoginScreenshot : public frameworktest::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        user->setHostName(nullptr);
        GXBuildSettings::shared().setEntryServer("http://entry.test");
        engine::AudioEngine::setShared(std::make_unique<engine::NullAudioEngine>());
        // The input dispatcher is shared between tests; a text field left attached by an earlier
        // one would otherwise receive the typed nickname.
        engine::ImeDispatcher::shared().resetForTests();
        GXNavite::resetForTests();
        auto host = std::make_unique<platformtest::RecordingHost>(hostCalls);
        host->startAllowed = true;
        GXNavite::setHost(std::move(host));
        auto renderer = std::make_unique<engine::SdlRenderer>(640, 1136);
        // The pointer is taken before ownership moves to the director. It is valid until TearDown
        // sets the renderer to null, so shot() must not be called after that.
        frame = renderer.get();
        director->setRenderer(std::move(renderer));
    }
    void TearDown() override {
        director->setRenderer(nullptr);
        GXMainScene::destroyMainScene();
        engine::ImeDispatcher::shared().resetForTests();
        GXNavite::resetForTests();
        engine::AudioEngine::setShared(nullptr);
        GXBuildSettings::reload();
        FrameworkTest::TearDown();
    }

    void shot(const std::string& name) {
        // A tick of zero draws the latest state without moving actions or timers on, so a picture
        // does not shift the timing of the test.
        director->tick(0);
        // The name is fixed, so a new run overwrites the pictures of the last one.
        const auto path = std::filesystem::temp_directory_path() / ("gx-login-" + name + ".png");
        EXPECT_TRUE(frame->writePng(path.string())) << path;
    }
    bool seesText(const std::string& text) {
        return engine::query::findVisibleText(*director->getRunningScene(), text) != nullptr;
    }
    bool seesImage(const std::string& image) {
        return engine::query::findVisibleImage(*director->getRunningScene(), image) != nullptr;
    }

    std::vector<std::string> hostCalls;
    engine::SdlRenderer* frame = nullptr;
};

TEST_F(LoginScreenshot, WelcomeServerPopupAndDownloadProgress) {
    server->answer("http://entry.test/init",
                   HttpReply::ok(R"({"ok":1,"server_list":[{"host":"a.test","id":"1","name":"一区 星辰","status":1},)"
                                 R"({"host":"b.test","id":"2","name":"二区 圣域","status":2},)"
                                 R"({"host":"c.test","id":"3","name":"三区 维护中","status":4}]})"));
    GXScene* root = GXScene::create();
    auto* welcome = GXWelcomeScene::create();
    root->addChild(welcome);
    director->runWithScene(root);
    run(1);
    shot("splash");
    // Together with the second before the splash picture this makes 2.7 s, enough for the first
    // contact and its answer.
    run(1.7);
    EXPECT_TRUE(seesImage("welcome/buttonStar0.png"));
    EXPECT_TRUE(seesText("一区 星辰"));
    EXPECT_TRUE(seesText("点击选区"));
    shot("welcome");

    frameworktest::tapNode(welcome->getServerButton());
    EXPECT_TRUE(seesText("二区 圣域"));
    EXPECT_TRUE(seesText("三区 维护中"));
    EXPECT_TRUE(seesImage("welcome/ico_server_4.png"));
    shot("server-popup");
    welcome->closeServerList();

    // The display while a package comes in.
    welcome->getProgressBar()->setVisible(true);
    welcome->getProgressLabel()->setVisible(true);
    welcome->getStartMenu()->setVisible(false);
    welcome->getServerMenu()->setVisible(false);
    welcome->onProgress(40);
    // With no package in the list the name is left out, hence the gap between the colon and the
    // bracket.
    EXPECT_TRUE(seesText("更新资源: [40.0%]"));
    EXPECT_TRUE(seesImage("welcome/load_2.png"));
    shot("download-progress");
}

TEST_F(LoginScreenshot, BothRegistrationScreens) {
    director->runWithScene(GXRegisterScene::scene());
    director->tick(0);
    // front() needs the registration screen to be on stage already; on an empty result it would be
    // undefined.
    auto* choice = engine::query::findAllOfKind<GXRegisterScene>(*director->getRunningScene()).front();
    frameworktest::tapNode(choice->getChildByTag(9));
    run(0.2);
    EXPECT_TRUE(seesText("射手座 追风"));
    EXPECT_TRUE(seesText(GXRegisterScene::kTitle));
    shot("register-hero");

    // Goes on to the nickname screen by a direct call. choice belongs to the scene being left and
    // is not used afterwards.
    choice->nextButtonClick(nullptr);
    run(0.1);
    // The text goes through the input dispatcher to the field that has the focus, as typing would,
    // with an "&" among the characters.
    engine::ImeDispatcher::shared().insertText("星&月");
    EXPECT_TRUE(seesText(GXRegisterOneScene::kTitle));
    shot("register-nickname");
}

}  // namespace
