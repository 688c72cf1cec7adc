// Start-up, background and foreground, and the root scene's loading indicator.

#include <gtest/gtest.h>

#include <memory>

#include "FrameworkFixture.h"
#include "Framework/GXBaseLayer.h"
#include "Framework/GXScene.h"
#include "Framework/GXScreenHooks.h"
#include "Framework/GXTableCellDelegate.h"
#include "engine/base/Log.h"
#include "Launch/GXAppDelegate.h"
#include "Login/GXWelcomeScene.h"
#include "ScreenHelpers.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/core/Transition.h"
#include "engine/menu/Menu.h"
#include "engine/spinner/ActivityIndicator.h"
#include "engine/sprites/Sprite.h"

using namespace frameworktest;

namespace {

// Replaces the sound engine with one that keeps a journal. No scene is started here, because some
// tests need the launch or their own transition to do it.
class Shell : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        auto audioEngine = std::make_unique<engine::NullAudioEngine>();
        // The plain pointer is taken before ownership moves to the shared engine. It is valid
        // until TearDown replaces that engine.
        audio = audioEngine.get();
        engine::AudioEngine::setShared(std::move(audioEngine));
        GXScreenHooks::setWelcomeScreenFactory([] {
            auto* welcome = GXBaseLayer::create();
            welcome->setName("welcome");
            return welcome;
        });
    }
    void TearDown() override {
        GXScreenHooks::reset();
        engine::AudioEngine::setShared(nullptr);
        FrameworkTest::TearDown();
    }
    GXScene* runRootScene() {
        GXScene* scene = GXScene::create();
        director->runWithScene(scene);
        // runWithScene takes effect with the next tick; zero seconds keep the clock where it is.
        director->tick(0);
        return scene;
    }
    engine::NullAudioEngine* audio = nullptr;
};

}  // namespace

TEST_F(Shell, LaunchSetsUpTheEngineAndRunsTheWelcomeScreen) {
    engine::LogCapture log;
    auto& settings = engine::UserDefault::shared();
    // Has to be stored before the launch, which copies the switches into the user state.
    settings.setBoolForKey("backGroundMusicOff", true);
    director->setFrameSize({640, 1136});
    ASSERT_TRUE(GXAppDelegate::shared().applicationDidFinishLaunching());
    director->tick(0);

    auto paths = engine::FileUtils::shared().getSearchPaths();
    // Checks that the path is present, not where it stands in the list.
    EXPECT_NE(std::find(paths.begin(), paths.end(), engine::FileUtils::shared().getWritablePath() + "resource/"),
              paths.end());
    EXPECT_TRUE(user->backGroundMusicOff);
    EXPECT_FALSE(user->effectOff);
    EXPECT_TRUE(audio->journal().empty());  // switches are read, not applied, at launch
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_DOUBLE_EQ(engine::HttpClient::shared().getConnectTimeout(), 15);
    EXPECT_DOUBLE_EQ(engine::HttpClient::shared().getReadTimeout(), 15);
    // The launch installs the game's own screens over whatever was registered before.
    auto* root = dynamic_cast<GXScene*>(director->getRunningScene());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(findAll<GXWelcomeScene>(root).size(), 1u);
    GXScreenHooks::openRecharge();
    // This message comes from the opener that the launch has installed. The one excluded below
    // would mean that no opener was registered.
    EXPECT_TRUE(log.contains("framework: no hub to open the recharge screen from"));
    EXPECT_FALSE(log.contains("is not available in this build"));
}

// Frames of 640x1136 and 640x960 are taken exactly. Others keep a design width of 640 and scale
// the height along: 720x1280 gives 1280 x 640 / 720, about 1137.8, and 640x1000 stays 1000.
TEST_F(Shell, DesignResolutionFollowsTheFrame) {
    struct Case {
        float w, h;
        engine::ResolutionPolicy policy;
        float designHeight;
    } cases[] = {
        {640, 1136, engine::ResolutionPolicy::ExactFit, 1136},
        {640, 960, engine::ResolutionPolicy::ExactFit, 960},
        {720, 1280, engine::ResolutionPolicy::FixedWidth, 1280 * 640.0f / 720},
        {640, 1000, engine::ResolutionPolicy::FixedWidth, 1000},
    };
    for (const auto& c : cases) {
        GXAppDelegate::applyDesignResolution({c.w, c.h});
        EXPECT_EQ(director->getResolutionPolicy(), c.policy) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(director->getWinSize().width, 640);
        EXPECT_FLOAT_EQ(director->getWinSize().height, c.designHeight);
    }
}

// Coming back to the foreground reads the stored switches again instead of simply resuming, so a
// change made in between takes effect.
TEST_F(Shell, ForegroundReappliesTheStoredSoundSwitches) {
    audio->playBackgroundMusic("sound/bgSound.mp3", true);
    // The effect loops, so it is still running when the app goes to the background and comes back.
    audio->playEffect("sound/click.mp3", true);
    GXAppDelegate::shared().applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    EXPECT_TRUE(audio->areEffectsPaused());

    int foregroundPosts = 0;
    engine::NotificationCenter::shared().addObserver(this, "ApplicationWillEnterForegroundNOtification",
                                                     [&](engine::Ref*) { ++foregroundPosts; });
    engine::UserDefault::shared().setBoolForKey("backGroundMusicOff", true);  // the settings screen
    GXAppDelegate::shared().applicationWillEnterForeground();
    EXPECT_TRUE(user->backGroundMusicOff);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Neither playing nor paused means that the music was stopped. Had it stayed paused, a later
    // resume could bring it back in spite of the switch.
    EXPECT_FALSE(audio->isBackgroundMusicPaused());
    EXPECT_FALSE(audio->areEffectsPaused());
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(foregroundPosts, 1);

    engine::UserDefault::shared().setBoolForKey("backGroundMusicOff", false);
    engine::UserDefault::shared().setBoolForKey("effectOff", true);
    // The first round stopped the music, so it has to be started again before the second can show
    // that it resumes.
    audio->playBackgroundMusic("sound/bgSound.mp3", true);
    GXAppDelegate::shared().applicationDidEnterBackground();
    GXAppDelegate::shared().applicationWillEnterForeground();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // With the effects switched off, the looping effect from the start of the test is ended and
    // not resumed.
    EXPECT_TRUE(audio->loopingEffects().empty());
    // The observer refers to a local counter of this test and must be gone before the function
    // returns.
    engine::NotificationCenter::shared().removeAllObservers(this);
}

// Visibility and spinning are separate. The indicator spins from the moment its scene is on stage,
// and showing or hiding it changes only the visibility.
TEST_F(Shell, IndicatorIsCentredAboveTheScreenAndHiddenUntilAShowFires) {
    GXScene* scene = GXScene::create();
    engine::ActivityIndicator* indicator = scene->getLoadingIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->getZOrder(), GXScene::kLoadingZOrder);
    EXPECT_EQ(indicator->getPosition(), director->getWinCenter());
    EXPECT_FALSE(indicator->isAnimating());  // not on stage yet: its first frame

    director->runWithScene(scene);
    director->tick(0);
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_FALSE(indicator->isVisible());

    scene->startLoadingAnimation();
    run(1.0);
    // The show moves from 1.5 s to 1.0 + 1.5 = 2.5 s. At 2.4 s it is still hidden, at 2.55 s it is
    // visible.
    scene->startLoadingAnimation();  // re-armed: 1.5 s from now, once
    run(1.4);
    EXPECT_FALSE(indicator->isVisible());
    run(0.15);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_FALSE(scene->isLoadingShowPending());
    scene->stopLoadingAnimation();
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_TRUE(indicator->isAnimating());

    // Locking keeps it hidden and does not restart a spinning indicator.
    scene->startAnimationLockScreen(true);
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_TRUE(scene->isLocked());
    // Arms a show under the lock. The unlock in the next line must cancel it, and the 2 s run
    // afterwards is longer than the delay of 1.5 s, so a leftover show would be seen.
    scene->startLoadingAnimation();
    scene->stopLoadingAnimaitonunLock(true);
    EXPECT_FALSE(scene->isLocked());
    EXPECT_FALSE(scene->isLoadingShowPending());
    run(2);
    EXPECT_FALSE(indicator->isVisible());
}

TEST_F(Shell, LockScreenSwallowsEveryTouch) {
    GXScene* scene = runRootScene();
    int fired = 0;
    engine::Sprite* look = engine::Sprite::create();
    look->setContentSize({100, 100});
    auto* item = engine::MenuItemSprite::create(look, look, [&](engine::Ref*) { ++fired; });
    item->setPosition(320, 568);
    auto* menu = engine::Menu::create({item});
    // With the menu at the origin, the position of the item is also its position on screen, and
    // the taps at 320, 568 hit its centre.
    menu->setPosition(0, 0);
    scene->addChild(menu);

    engine::TouchDispatcher::current().tap({320, 568});
    EXPECT_EQ(fired, 1);
    scene->startAnimationLockScreen();
    engine::TouchDispatcher::current().tap({320, 568});
    // The same tap that fired before leaves the count at 1 while the screen is locked. After the
    // unlock it fires again, so the lock leaves nothing behind.
    EXPECT_EQ(fired, 1);
    scene->stopLoadingAnimaitonunLock();
    engine::TouchDispatcher::current().tap({320, 568});
    EXPECT_EQ(fired, 2);
}

// While a transition runs, the director's current scene is the transition itself. runningScene has
// to look through it to the incoming scene, or a request sent during the slide would find no
// indicator.
TEST_F(Shell, DuringATransitionTheIndicatorIsTheIncomingScenes) {
    GXScene* first = runRootScene();
    EXPECT_EQ(GXScene::runningScene(), first);

    GXScene* fight = GXScene::create();
    director->pushScene(engine::TransitionMoveInT::create(0.3f, fight));
    director->tick(0);
    ASSERT_TRUE(director->isInTransition());
    EXPECT_EQ(GXScene::runningScene(), fight);
    fight->startLoadingAnimation();  // a request sent while the fight slides in
    // Outlasts the transition of 0.3 s; the result must be the same once the scene stands alone.
    run(0.4);
    EXPECT_EQ(GXScene::runningScene(), fight);

    // A transition into a scene of another kind has no indicator to act on.
    director->pushScene(engine::TransitionMoveInT::create(0.3f, engine::Scene::create()));
    director->tick(0);
    // Null is a regular result here, so code that asks for the running GXScene has to check it
    // before using the indicator.
    EXPECT_EQ(GXScene::runningScene(), nullptr);
    auto* layer = GXBaseLayer::create();
    fight->addChild(layer);
    server->answer(url("main/index"), engine::HttpReply::ok(R"({"ok":0,"msg":"x"})"));
    layer->postURL("main/index", "");  // no indicator calls, and the alert falls back to the layer
    run(0.05);
    // Message alerts normally go to the running GXScene. With none there, the alert must hang on
    // the layer that sent the request and not be lost.
    EXPECT_EQ(findAll<GXAlertLayer>(layer).size(), 1u);
}

TEST_F(Shell, ClicksFollowTheEffectsSwitch) {
    GXTableCellDelegate cells;
    cells.selectedsubLayerWithCell(nullptr, 0);
    // Changed between the two clicks, so the journal shows that the switch is read at the click:
    // one line for the first, none for the second.
    user->effectOff = true;
    cells.selectedsubLayerWithCell(nullptr, 1);
    EXPECT_EQ(audio->journalLines(), std::vector<std::string>{"playEffect sound/click.mp3"});
}
