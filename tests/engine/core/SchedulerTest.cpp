/*
 * Drives the scheduler through a director that runs on virtual time, so firing counts and firing
 * times can be checked exactly. A test registers callbacks under a target and a key, or as a
 * member function of an object, lets runFor or tick pass the frames, then compares counters or a
 * list of names in firing order. The later tests change registrations from inside callbacks and
 * tie timers to nodes on and off the stage. Callbacks capture locals by reference, so those locals
 * must outlive the frames that may call them.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class Timers : public EngineTest {
protected:
    Scheduler& scheduler() { return director->getScheduler(); }
};

// A non-node object with a member timer, as game singletons have.
struct Clock {
    int ticks = 0;
    float total = 0;
    void tick(float dt) {
        ++ticks;
        total += dt;
    }
};

TEST_F(Timers, ShortTimersCatchUpSoVirtualTimeIsExact) {
    struct Case {
        float interval;
        float frame;
        double seconds;
        // Firings expected in the whole run: seconds divided by the interval, or by the frame when
        // the interval is 0. At 0.005 s and 60 frames a second that is more than three firings a
        // frame.
        int firings;
    };
    const Case cases[] = {
        {0.005f, 1 / 60.0f, 1.0, 200},  // a fight counter at double speed
        {0.01f, 1 / 60.0f, 1.0, 100},
        {1.0f, 1 / 60.0f, 3.0, 3},
        {0.1f, 0.1f, 0.3, 3},  // three frames of 0.1 add up to a little under 0.3
        {1 / 30.0f, 1 / 60.0f, 2.0, 60},
        {0.0f, 1 / 60.0f, 0.5, 30},  // interval 0: once a frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << " frame " << c.frame);
        // The frame length is set after the reset, so each case runs with its own and not with one
        // left by the case before.
        director->reset();
        director->setAnimationInterval(c.frame);
        Clock clock;
        scheduler().schedule(&Clock::tick, &clock, c.interval);
        director->runFor(c.seconds);
        EXPECT_EQ(clock.ticks, c.firings);
        EXPECT_NEAR(clock.total, c.seconds, 1e-3) << "dt adds up to the virtual time";
        // The clock lives for one pass of the loop, so its timer goes before the clock does.
        scheduler().unschedule(&Clock::tick, &clock);
    }
}

TEST_F(Timers, DelayThenIntervalThenStopAfterTheRepeats) {
    std::vector<double> at;
    int key = 0;
    // The numbers are interval 1, two repeats and delay 0.5. Repeats come on top of the first
    // firing, so three are due: 0.5, 0.5 + 1 and 0.5 + 2. The rest of the 5 seconds shows that
    // none follows.
    scheduler().schedule(&key, "t", [&](float) { at.push_back(director->getElapsedTime()); }, 1.0f, 2, 0.5f);
    // Frames of 0.1 land on all three due times, so the time seen in the callback is the due time
    // within rounding.
    director->setAnimationInterval(0.1);
    director->runFor(5.0);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 0.5, 1e-4);
    EXPECT_NEAR(at[1], 1.5, 1e-4);
    EXPECT_NEAR(at[2], 2.5, 1e-4);
    EXPECT_FALSE(scheduler().isScheduled(&key, "t"));
}

TEST_F(Timers, ReschedulingARepeatingTimerOnlyChangesItsInterval) {
    Clock clock;
    scheduler().schedule(&Clock::tick, &clock, 1.0f);
    director->runFor(0.75);
    scheduler().schedule(&Clock::tick, &clock, 0.5f);
    // The time already waited stays: the next firing is 0.25 away, then every 0.5.
    director->runFor(0.25);
    EXPECT_EQ(clock.ticks, 1);
    director->runFor(0.5);
    EXPECT_EQ(clock.ticks, 2);
    // The second schedule call replaced the entry for the same method and object; it did not add
    // one.
    EXPECT_EQ(scheduler().timerCount(), 1u);
}

TEST_F(Timers, ReArmingAOneShotRestartsItsDelayAndItFiresOnce) {
    // The loading indicator: armed, re-armed 1 s later, shown 1.5 s after the second arming.
    int shows = 0;
    int scene = 0;
    // Both calls use the same target and key, which makes the second a re-arm. The first arming
    // alone would have fired at 1.5; now it is due at 1.0 + 1.5 = 2.5, between the checks at 2.45
    // and 2.55.
    auto arm = [&] { scheduler().scheduleOnce(&scene, "show", [&](float) { ++shows; }, 1.5f); };
    arm();
    director->runFor(1.0);
    arm();
    director->runFor(1.45);
    EXPECT_EQ(shows, 0);
    director->runFor(0.1);
    EXPECT_EQ(shows, 1);
    director->runFor(5);
    EXPECT_EQ(shows, 1);
}

// Removing one key leaves the target's other timers running in the same frame, so "all" still
// fires after "self". Removing the whole target also takes its update and the timer whose turn had
// not come. Six frames of 1/60 make 0.1, hence six updates.
TEST_F(Timers, CallbacksMayUnscheduleThemselvesOrEveryTimerOfTheirTarget) {
    int target = 0;
    std::vector<std::string> fired;
    scheduler().schedule(&target, "self", [&](float) {
        fired.push_back("self");
        scheduler().unschedule(&target, "self");
    }, 0.1f);
    scheduler().schedule(&target, "all", [&](float) {
        fired.push_back("all");
        scheduler().unscheduleAllForTarget(&target);
    }, 0.1f);
    scheduler().schedule(&target, "later", [&](float) { fired.push_back("later"); }, 0.1f);
    scheduler().scheduleUpdate(&target, 0, [&](float) { fired.push_back("update"); });
    director->runFor(1.0);
    // Within the first frame that reaches 0.1: the update runs, then the timers in order until
    // "all" stops the rest of them.
    EXPECT_EQ(fired, (std::vector<std::string>{"update", "update", "update", "update", "update", "update",
                                               "self", "all"}));
    EXPECT_EQ(scheduler().timerCount(), 0u);
}

TEST_F(Timers, ACallbackMayReArmItsOwnOneShot) {
    int target = 0;
    int firings = 0;
    // The type is written out because the lambda names its own variable, which auto would not
    // allow. Firings one and two arm the timer again and the third does not, so it ends at 3
    // although 10 seconds hold 20 frames.
    std::function<void(float)> again = [&](float) {
        if (++firings < 3) scheduler().scheduleOnce(&target, "again", again, 0.5f);
    };
    scheduler().scheduleOnce(&target, "again", again, 0.5f);
    director->setAnimationInterval(0.5);
    director->runFor(10);
    EXPECT_EQ(firings, 3);
}

TEST_F(Timers, ANodeDestroyedByItsOwnTimerIsForgotten) {
    auto* scene = runScene();
    auto* alert = enginetest::TrackedNode::create();
    scene->addChild(alert);
    int closes = 0;
    alert->schedule("autoClose", [&, alert](float) {
        // Counted before the removal, so the callback touches nothing it captured once the node is
        // gone.
        ++closes;
        alert->removeFromParent();  // the last reference: the node dies inside its own timer
    }, 0.5f);
    director->runFor(2.0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(enginetest::TrackedNode::alive, 0);
    EXPECT_EQ(scheduler().timerCount(), 0u);
}

TEST_F(Timers, NodeTimersWaitForTheStageAndOthersDoNot) {
    auto* node = Node::create();
    // Holds the node while it has no parent to keep it.
    RefPtr<Node> keep = node;
    int nodeTicks = 0;
    node->schedule("tick", [&](float) { ++nodeTicks; }, 0.1f);
    Clock clock;
    scheduler().schedule(&Clock::tick, &clock, 0.1f);
    director->runFor(1.0);
    EXPECT_EQ(nodeTicks, 0) << "off stage";
    EXPECT_EQ(clock.ticks, 10);

    auto* scene = runScene();
    scene->addChild(node);
    director->runFor(1.0);
    // Ten and not twenty: the second spent off stage is not made up once the node enters.
    EXPECT_EQ(nodeTicks, 10);
}

TEST_F(Timers, UpdatesRunByPriorityBeforeTimersAndWorkScheduledDuringAFrameWaitsForItsEnd) {
    std::vector<std::string> order;
    int a = 0, b = 0, c = 0;
    scheduler().schedule(&a, "timer", [&](float) {
        order.push_back("timer");
        // Scheduled mid-frame: counts from the end of this frame, so not in this one.
        scheduler().scheduleOnce(&c, "late", [&](float) { order.push_back("late"); }, 0);
        scheduler().scheduleUpdate(&c, -100, [&](float) { order.push_back("new update"); });
    }, 0, 0);
    scheduler().scheduleUpdate(&b, 5, [&](float) {
        order.push_back("update 5");
        // In the second frame the one-shot is still pending when this update runs, because timers
        // come after updates. Without the test it would be armed again and its delay would start
        // over.
        if (!scheduler().isScheduled(&b, "from update"))
            scheduler().scheduleOnce(&b, "from update", [&](float) { order.push_back("from update"); }, 0);
    });
    scheduler().scheduleUpdate(&a, -1, [&](float) { order.push_back("update -1"); });
    // A single tick is one frame, so each list holds exactly what that frame ran. "from update" is
    // absent here even though it was scheduled before the timers had their turn.
    director->tick(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"update -1", "update 5", "timer"}));
    order.clear();
    director->tick(0.1f);
    // The timer had 0 repeats and is gone. "from update" was scheduled before "late" and fires
    // before it.
    EXPECT_EQ(order, (std::vector<std::string>{"new update", "update -1", "update 5", "from update", "late"}));
}

TEST_F(Timers, NothingRunsWhileTheFrameLoopIsStopped) {
    Clock clock;
    scheduler().schedule(&Clock::tick, &clock, 0.1f);
    director->stopAnimation();
    director->runFor(1.0);
    EXPECT_EQ(clock.ticks, 0);
    director->startAnimation();
    director->runFor(1.0);
    // The stopped second is not caught up, or this would be 20.
    EXPECT_EQ(clock.ticks, 10);
    scheduler().unschedule(&Clock::tick, &clock);
}

}  // namespace
