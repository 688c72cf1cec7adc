/*
 * Drives the director frame by frame and checks window sizing, the order of work within a frame,
 * the scene stack, transitions and shutdown. Scene changes are requests: push, pop, replace and
 * end only note what is wanted, and the next tick carries it out, so tests tick before they look.
 * Journalled scenes write enter, exit and cleanup lines into the fixture's list, which the tests
 * compare as a whole to pin down the order. The last test leaves the director aside and checks the
 * application's launch and background calls.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/InstantActions.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/core/Application.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transition.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

using JournalScene = enginetest::Journaled<Scene>;
using Scenes = EngineTest;

using Lines = std::vector<std::string>;

TEST_F(Scenes, DesignResolutionFollowsThePolicy) {
    struct Case {
        Size frame;
        Size design;
        ResolutionPolicy policy;
        Size win;
    };
    // The game's rule: exactly 640 × 1136 or 640 × 960 stretch; everything else keeps width 640.
    const Case cases[] = {
        {{640, 1136}, {640, 1136}, ResolutionPolicy::ExactFit, {640, 1136}},
        {{640, 960}, {640, 960}, ResolutionPolicy::ExactFit, {640, 960}},
        {{720, 1280}, {640, 0}, ResolutionPolicy::FixedWidth, {640, 1280 * 640 / 720.0f}},
        {{640, 1000}, {640, 0}, ResolutionPolicy::FixedWidth, {640, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        director->setFrameSize(c.frame);
        director->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        EXPECT_FLOAT_EQ(director->getWinSize().width, c.win.width);
        EXPECT_FLOAT_EQ(director->getWinSize().height, c.win.height);
        // The bottom-left pixel row is the design origin; the top-left pixel the top edge.
        EXPECT_FLOAT_EQ(director->convertToGL({0, c.frame.height}).y, 0);
        EXPECT_FLOAT_EQ(director->convertToGL({c.frame.width, 0}).x, c.win.width);
        EXPECT_FLOAT_EQ(director->convertToGL({c.frame.width, 0}).y, c.win.height);
    }
    // A scene covers the window.
    EXPECT_EQ(Scene::create()->getContentSize(), director->getWinSize());
}

TEST_F(Scenes, AFrameRunsTimersActionsQueuedWorkSwitchThenDrainsThePool) {
    // Its destructor writes the line, so the journal shows when the autorelease pool lets go of
    // it.
    struct Noisy : Ref {
        std::vector<std::string>* lines;
        explicit Noisy(std::vector<std::string>* l) : lines(l) {}
        ~Noisy() override { lines->push_back("pool drained"); }
    };
    auto* scene = runScene();
    takeJournal();
    // The pool alone holds this scene until the queued task hands it to the director. That works
    // because no frame ends in between: a tick before the post would free it.
    auto* next = JournalScene::create("next");
    int target = 0;
    // The target is just an address that identifies the timer's owner; an int serves as well as a
    // node.
    director->getScheduler().scheduleOnce(&target, "t", [&](float) { lines.push_back("timer"); }, 0);
    scene->runAction(CallFunc::create([&] { lines.push_back("action"); }));
    MainThreadQueue::shared().post([&] {
        lines.push_back("queued work");
        director->replaceScene(next);
        (new Noisy(&lines))->autorelease();
    });
    // The switch asked for by the queued task happens in the same frame, before the pool drains.
    // Draining first would free the next scene before it could enter.
    director->tick(1 / 60.0f);
    EXPECT_EQ(takeJournal(), (Lines{"timer", "action", "queued work", "enter next", "pool drained"}));
}

TEST_F(Scenes, PushCoversThePopUncoversAndTheCoveredSceneIsPaused) {
    auto* home = JournalScene::create("home");
    director->runWithScene(home);
    director->tick(0);
    int homeTicks = 0;
    home->schedule("clock", [&](float) { ++homeTicks; }, 1.0f);
    auto* fight = JournalScene::create("fight");
    director->pushScene(fight);
    EXPECT_EQ(director->getRunningScene(), home) << "the switch waits for the frame";
    director->tick(0);
    EXPECT_EQ(director->getRunningScene(), fight);
    EXPECT_EQ(director->getSceneCount(), 2u);
    // Three seconds would give three clock ticks if the covered scene still ran. They are not made
    // up later either: one second after the pop the count is 1.
    director->runFor(3);
    EXPECT_EQ(homeTicks, 0);

    director->popScene();
    director->tick(0);
    EXPECT_EQ(director->getRunningScene(), home);
    director->runFor(1);
    EXPECT_EQ(homeTicks, 1);
    // Covering home makes it exit without cleanup, which is why its timer survives. The popped
    // scene is cleaned up only after home has entered again.
    EXPECT_EQ(takeJournal(), (Lines{"enter home", "exit home", "enter fight", "exit fight", "enter home",
                                    "cleanup fight"}));
}

TEST_F(Scenes, ReplaceSwapsOnlyTheTopAndPopToRootThenReplaceLeavesOneScene) {
    auto* home = JournalScene::create("home");
    director->runWithScene(home);
    director->pushScene(JournalScene::create("fight"));
    director->tick(0);
    // A fight replaced by the acquisition screen, which later pops back to the hub.
    director->replaceScene(JournalScene::create("cards"));
    director->tick(0);
    // Still two scenes: the replacement took the fight's place, and home stayed beneath it.
    EXPECT_EQ(director->getSceneCount(), 2u);
    EXPECT_EQ(director->getSceneAt(0), home);
    director->popScene();
    director->tick(0);
    EXPECT_EQ(director->getRunningScene(), home);

    // A forced re-login: pop to the root and replace it, in the same callback.
    director->pushScene(JournalScene::create("boss"));
    director->tick(0);
    // Drops the lines of the set-up so that the next check sees the re-login alone.
    takeJournal();
    auto* welcome = JournalScene::create("welcome");
    // Both requests are made before a frame runs, so the second must act on the stack as the first
    // leaves it. Home then goes without coming back on stage: the journal has a cleanup for it but
    // no enter.
    director->popToRootScene();
    director->replaceScene(welcome);
    director->tick(0);
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_EQ(director->getRunningScene(), welcome);
    EXPECT_EQ(takeJournal(), (Lines{"exit boss", "enter welcome", "cleanup boss", "cleanup home"}));
}

TEST_F(Scenes, TheMoveInTransitionIsTheRunningSceneUntilTheNewSceneLandsAtTheOrigin) {
    auto* home = JournalScene::create("home");
    director->runWithScene(home);
    director->tick(0);
    auto* fight = JournalScene::create("fight");
    int fightTicks = 0;
    fight->scheduleUpdate();
    fight->schedule("t", [&](float) { ++fightTicks; }, 0);
    takeJournal();

    director->pushScene(TransitionMoveInT::create(0.3f, fight));
    director->tick(0);
    EXPECT_TRUE(director->isInTransition());
    // While it plays, the transition itself is the running scene, so code that casts the running
    // scene to its own type gets null.
    EXPECT_EQ(dynamic_cast<JournalScene*>(director->getRunningScene()), nullptr) << "a kind test is needed";
    EXPECT_FLOAT_EQ(fight->getPositionY(), director->getWinSize().height) << "starts above the window";

    director->runFor(0.15);
    // The slide is linear: 0.15 of 0.3 s leaves the scene half a window above its place.
    EXPECT_NEAR(fight->getPositionY(), director->getWinSize().height / 2, 1e-2);
    EXPECT_GT(fightTicks, 0) << "the incoming scene already runs";
    director->runFor(0.15);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ(director->getRunningScene(), fight);
    EXPECT_EQ(fight->getPosition(), Point(0, 0));
    EXPECT_EQ(director->getSceneCount(), 2u);
    EXPECT_EQ(director->getSceneAt(1), fight);
    // The fight scene entered as part of the transition. When it takes over as the running scene
    // it must stay on stage, since a second enter would run its start-up code twice.
    EXPECT_EQ(takeJournal(), (Lines{"exit home", "enter fight"})) << "entered once, not twice";

    director->popScene();
    director->tick(0);
    EXPECT_EQ(director->getRunningScene(), home);
}

TEST_F(Scenes, ATransitionCanReplaceTheTopAndCanBeAbandonedHalfWay) {
    director->runWithScene(JournalScene::create("welcome"));
    director->tick(0);
    auto* home = JournalScene::create("home");
    director->replaceScene(TransitionMoveInT::create(0.3f, home));
    director->runFor(0.5);
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_EQ(director->getRunningScene(), home);
    EXPECT_EQ(takeJournal(), (Lines{"enter welcome", "exit welcome", "enter home", "cleanup welcome"}));

    // Popped while it plays: the incoming scene leaves with it, and nothing calls back later.
    auto* fight = JournalScene::create("fight");
    // A counted child shows whether the scene was really freed, which the journal's cleanup line
    // alone does not prove.
    fight->addChild(enginetest::TrackedNode::create());
    director->pushScene(TransitionMoveInT::create(0.3f, fight));
    director->runFor(0.1);
    director->popScene();
    // One second is well past the 0.3 s the transition would have lasted, so a late finish would
    // show up as a changed running scene or an extra line.
    director->runFor(1);
    EXPECT_EQ(director->getRunningScene(), home);
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_EQ(takeJournal(), (Lines{"exit home", "enter fight", "exit fight", "enter home", "cleanup fight"}));
    EXPECT_EQ(enginetest::TrackedNode::alive, 0) << "the abandoned scene is gone";
}

TEST_F(Scenes, EndTakesEverySceneOffTheStageAndStopsTheLoop) {
    director->runWithScene(JournalScene::create("home"));
    director->pushScene(JournalScene::create("fight"));
    director->tick(0);
    takeJournal();
    director->end();
    director->tick(0);
    EXPECT_TRUE(director->isEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    // Only the top scene was on stage, so it alone exits. Cleanup reaches both, from the bottom of
    // the stack upwards.
    EXPECT_EQ(takeJournal(), (Lines{"exit fight", "cleanup home", "cleanup fight"}));
}

TEST_F(Scenes, ResetDiscardsWorkQueuedForTheOldWorldUnrun) {
    bool ran = false;
    // The task refers to a local of this test. Run after the test had ended, it would write to a
    // variable that no longer exists.
    MainThreadQueue::shared().post([&ran] { ran = true; });
    director->reset();
    director->tick(0);
    EXPECT_FALSE(ran) << "a task left by one test must not run in the next";
    EXPECT_EQ(MainThreadQueue::shared().pending(), 0u);
}

TEST_F(Scenes, TheNullRendererCountsWhatAFrameDraws) {
    struct Box : Node {
        void draw(Renderer& renderer, const RenderState& self) override {
            renderer.drawQuad({self.transform, {0, 0, 10, 10}, {255, 255, 255, 255}, nullptr, {}});
        }
    };
    auto* scene = runScene();
    for (int i = 0; i < 3; ++i) scene->addChild(createAutoreleased<Box>());
    scene->getChildren()[1]->setVisible(false);
    director->tick(0);
    // The cast is unchecked and relies on the director having a NullRenderer, as it does here
    // after the fixture's reset.
    auto& metrics = static_cast<NullRenderer&>(director->getRenderer()).metrics();
    // Three boxes were added and the middle one is hidden, which leaves two quads.
    EXPECT_EQ(metrics.quadsLastFrame, 2u);
    EXPECT_EQ(metrics.lastDesignSize, director->getWinSize());
}

}  // namespace

namespace {

TEST(Lifecycle, LaunchRunsOnceAndBackgroundChangesReachTheDelegateOnce) {
    struct Game : engine::ApplicationDelegate {
        std::vector<std::string> calls;
        bool applicationDidFinishLaunching() override {
            calls.push_back("launch");
            return true;
        }
        void applicationDidEnterBackground() override { calls.push_back("background"); }
        void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    } game;
    auto& app = engine::Application::shared();
    // The application object is shared by the whole process, so state from earlier use is cleared
    // first.
    app.reset();
    app.setDelegate(&game);
    app.enterBackground();  // not launched yet: nothing to pause
    EXPECT_TRUE(app.launch());
    EXPECT_FALSE(app.launch()) << "a renderer restart does not launch again";
    // Repeated notices count once: the second background and the second foreground call find the
    // state already changed and do not reach the delegate.
    app.enterBackground();
    app.enterBackground();
    app.enterForeground();
    app.enterForeground();
    EXPECT_EQ(game.calls, (std::vector<std::string>{"launch", "background", "foreground"}));
    // The delegate is a local object, so the shared application is reset before it goes out of
    // scope.
    app.reset();
}

}  // namespace
