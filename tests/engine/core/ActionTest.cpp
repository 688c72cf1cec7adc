/*
 * Runs actions on a node in a live scene and checks the node's state at chosen moments of engine
 * time. Time moves only when a test calls tick() for a single frame of a given length or runFor()
 * for a stretch, so the expected values can be worked out by hand. The tests cover the end values
 * of the basic kinds, how sequences, repeats and spawns share out time, easing, stopping and
 * restarting, and what happens when an action removes its own node or starts in mid-frame.
 */
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Node.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::TrackedNode;

namespace {

// Both pointers are plain: the director holds the scene and the scene holds the node, so they stay
// valid until a test removes them.
class Actions : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(Actions, EachKindReachesHalfwayAndThenItsExactEnd) {
    struct Case {
        const char* what;
        // A factory rather than an action, so that each action is created just before it runs.
        std::function<Action*()> make;
        std::function<float(Node*)> read;
        float halfway;
        float end;
    };
    // All cases start from position (20, 20), scale 2, opacity 100 and white. The "to" kinds go
    // from there to the given value: x from 20 to 100 is 60 halfway. The "by" kinds are relative:
    // scaling 2 by 3 ends at 6, with 4 halfway. Fade in and fade out ignore the opacity of 100 and
    // run over the full range 0 to 255.
    const Case cases[] = {
        {"move to", [] { return MoveTo::create(1, {100, 0}); }, [](Node* n) { return n->getPositionX(); }, 60, 100},
        {"move by", [] { return MoveBy::create(1, {0, -40}); }, [](Node* n) { return n->getPositionY(); }, 0, -20},
        {"scale to", [] { return ScaleTo::create(1, 3); }, [](Node* n) { return n->getScaleY(); }, 2.5f, 3},
        {"scale by", [] { return ScaleBy::create(1, 3); }, [](Node* n) { return n->getScaleX(); }, 4, 6},
        {"fade to", [] { return FadeTo::create(1, 0); }, [](Node* n) { return float(n->getOpacity()); }, 50, 0},
        {"fade in", [] { return FadeIn::create(1); }, [](Node* n) { return float(n->getOpacity()); }, 128, 255},
        {"fade out", [] { return FadeOut::create(1); }, [](Node* n) { return float(n->getOpacity()); }, 128, 0},
        {"tint to", [] { return TintTo::create(1, 128, 128, 128); }, [](Node* n) { return float(n->getColor().g); },
         192, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every property is set again because the cases share one node and the last one left its
        // end values behind.
        node->setPosition(20, 20);
        node->setScale(2);
        node->setOpacity(100);
        node->setColor(Color3B::white());
        node->runAction(c.make());
        director->runFor(0.5);
        // The tolerance covers rounding to whole bytes: half of 255 is 127.5, which may be stored
        // as 127 or 128. The end value below has to match exactly.
        EXPECT_NEAR(c.read(node), c.halfway, 0.51f);
        director->runFor(0.5);
        EXPECT_EQ(c.read(node), c.end);
        EXPECT_EQ(node->numberOfRunningActions(), 0u) << "done after exactly its duration";
    }
}

TEST_F(Actions, ASequenceCarriesTimeAcrossItsPartsAndRunsInstantPartsWhenReached) {
    std::vector<double> calls;
    auto note = [&] { calls.push_back(node->getPositionX()); };
    // The calls take no time, so the whole sequence lasts 0.6 s. The first frame covers 0.25 of
    // the 0.3 s move, which gives 25 of its 30 units.
    node->runAction(Sequence::create({MoveBy::create(0.3f, {30, 0}), CallFunc::create(note), CallFunc::create(note),
                                      MoveBy::create(0.3f, {30, 0}), CallFunc::create(note)}));
    director->setAnimationInterval(0.25);
    director->tick(0.25f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    // The frame crosses the end of the first move at 0.3 s. The calls see the node at exactly 30,
    // not at the frame's final place, and the remaining 0.2 s moves it 20 further.
    director->tick(0.25f);  // 0.5: both calls ran at 30, then 0.2 s into the second move
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(calls[0], 30, 1e-3);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    director->tick(0.1f);  // 0.6: the end
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_NEAR(calls[2], 60, 1e-3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(Actions, ShowAndHideSwitchVisibilityWhenTheSequenceReachesThem) {
    // A skill text: hidden, waits, shows, shrinks.
    node->setScale(3);
    node->runAction(Sequence::create({Hide::create(), DelayTime::create(0.5f), Show::create(), ScaleTo::create(0.3f, 1)}));
    director->tick(0.25f);
    EXPECT_FALSE(node->isVisible());
    // The delay ends at 0.5 s, so 0.1 s of this frame goes to the 0.3 s shrink from 3 to 1: a
    // third of 2 is taken off.
    director->tick(0.35f);  // 0.6: shown 0.1 s ago, a third into the shrink
    EXPECT_TRUE(node->isVisible());
    EXPECT_NEAR(node->getScale(), 3 - 2 / 3.0f, 1e-3);
}

TEST_F(Actions, RepeatsAndSpawnsLastExactlyTheirTime) {
    int rounds = 0;
    auto* round = Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++rounds; })});
    // Rounds end at 0.25, 0.5, 0.75 and 1.0 s. Stopping at 0.95 and 1.05 keeps the checks clear of
    // those borders, where summed frame times could fall on either side.
    node->runAction(Repeat::create(round, 4));
    director->setAnimationInterval(0.1);
    director->runFor(0.95);
    EXPECT_EQ(rounds, 3);
    director->runFor(0.1);
    EXPECT_EQ(rounds, 4);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    // A bob up and back forever: a long frame carries over into the next rounds.
    auto* other = Node::create();
    scene->addChild(other);
    auto* up = MoveBy::create(1, {0, 10});
    other->runAction(RepeatForever::create(Sequence::create({up, up->reverse()})));
    // One round up and down takes 2 s. After 4.5 s two rounds are done and the third is 0.5 s into
    // its rise, at 5. Another 1.5 s completes the third round at 0. Dropping the surplus time at a
    // round's end would shift both values.
    director->tick(4.5f);
    EXPECT_NEAR(other->getPositionY(), 5, 1e-3);
    director->tick(1.5f);
    EXPECT_NEAR(other->getPositionY(), 0, 1e-3);

    // A text copy that grows while it fades: the spawn ends with its longest part.
    auto* copy = Node::create();
    scene->addChild(copy);
    copy->runAction(Spawn::create({FadeOut::create(0.5f), ScaleTo::create(1.0f, 3)}));
    director->runFor(0.5);
    EXPECT_EQ(copy->getOpacity(), 0);
    // The fade is over after 0.5 s, but the spawn still counts as one running action until its 1 s
    // scale ends.
    EXPECT_EQ(copy->numberOfRunningActions(), 1u);
    director->runFor(0.5);
    EXPECT_EQ(copy->getScale(), 3);
    EXPECT_EQ(copy->numberOfRunningActions(), 0u);
}

TEST_F(Actions, EasingCurvesStartAtZeroEndAtOneAndNest) {
    struct Curve {
        const char* name;
        float (*f)(float);
        float atHalf;
    };
    // Bounce in mirrors bounce out, so their values at one half add up to 1: 0.234375 + 0.765625.
    const Curve curves[] = {
        {"sine in", easing::sineIn, 1 - std::sqrt(0.5f)},
        {"sine out", easing::sineOut, std::sqrt(0.5f)},
        {"bounce in", easing::bounceIn, 0.234375f},
        {"bounce out", easing::bounceOut, 0.765625f},
        {"bounce in-out", easing::bounceInOut, 0.5f},
        {"exponential out", easing::exponentialOut, 1 - 1 / 32.0f},
    };
    for (const Curve& c : curves) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.f(0), 0, 1e-6);
        EXPECT_NEAR(c.f(1), 1, 1e-6);
        EXPECT_NEAR(c.f(0.5f), c.atHalf, 1e-5);
    }
    // An ease-in sine of a bounce-in scale: the outer curve bends the inner one's progress.
    node->setScale(0.1f);
    // The order of nesting matters. At half time the sine gives about 0.29 and the bounce makes
    // about 0.05 of that, for a scale near 0.15. With the two swapped the progress would be about
    // 0.07.
    node->runAction(EaseSineIn::create(EaseBounceIn::create(ScaleTo::create(1, 1.1f))));
    director->setAnimationInterval(0.5);
    director->tick(0.5f);
    EXPECT_NEAR(node->getScale(), 0.1f + easing::bounceIn(easing::sineIn(0.5f)), 1e-4);
    director->tick(0.5f);
    EXPECT_FLOAT_EQ(node->getScale(), 1.1f);
}

TEST_F(Actions, AnActionObjectCanBeStoppedAndRunAgainFromTheStart) {
    // The reference keeps the action alive between stopping and running it again, when no node is
    // running it.
    RefPtr<Action> next = Sequence::create({FadeOut::create(1), FadeIn::create(1)});
    node->runAction(next);
    director->runFor(1.5);
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    node->stopAction(next);
    director->runFor(1.0);
    EXPECT_NEAR(node->getOpacity(), 128, 1) << "stopped";

    node->runAction(next);
    // The fade out starts over from full opacity. Had it gone on from the 128 left by the stop,
    // half a second would have brought it to 64.
    director->runFor(0.5);
    EXPECT_NEAR(node->getOpacity(), 128, 1) << "restarted: half-way through the fade out";
    director->runFor(1.5);
    EXPECT_EQ(node->getOpacity(), 255);

    // Running it on another node moves it there.
    auto* other = Node::create();
    scene->addChild(other);
    node->runAction(next);
    // An action has one target at a time, so starting it here takes it off the first node without
    // a stop call.
    other->runAction(next);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(other->numberOfRunningActions(), 1u);
}

TEST_F(Actions, StopByTagStopAllAndTheStageRule) {
    auto* move = MoveBy::create(1, {100, 0});
    move->setTag(4);
    node->runAction(move);
    node->runAction(FadeOut::create(1));
    EXPECT_EQ(node->getActionByTag(4), move);
    node->stopActionByTag(4);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    // A skip stops what runs under the playback layer, not the spinner beside it.
    auto* playback = Node::create();
    auto* card = Node::create();
    auto* spinner = Node::create();
    playback->addChild(card);
    scene->addChild(playback);
    scene->addChild(spinner);
    // Endless actions cannot finish by themselves, so a count of zero below can only come from the
    // stop.
    for (Node* n : {playback, card, spinner}) n->runAction(RepeatForever::create(DelayTime::create(1)));
    int ticks = 0;
    // With interval 0 the timer fires once per frame, so one tick after the stop must give exactly
    // one call.
    card->schedule("t", [&](float) { ++ticks; }, 0);
    playback->stopAllActionsInSubtree();
    EXPECT_EQ(playback->numberOfRunningActions() + card->numberOfRunningActions(), 0u);
    EXPECT_EQ(spinner->numberOfRunningActions(), 1u);
    director->tick(0.1f);
    EXPECT_EQ(ticks, 1) << "timers stay";

    // An action run on a node off stage waits for the stage.
    RefPtr<Node> later = Node::create();
    later->runAction(MoveTo::create(1, {10, 0}));
    director->runFor(2);
    EXPECT_EQ(later->getPositionX(), 0);
    scene->addChild(later);
    director->runFor(1);
    EXPECT_EQ(later->getPositionX(), 10);
}

TEST_F(Actions, RemoveSelfTakesTheNodeAwayAndNothingAfterItRuns) {
    auto* ticker = TrackedNode::create();
    scene->addChild(ticker);
    bool after = false;
    Node* seen = nullptr;
    ticker->runAction(Sequence::create({MoveBy::create(0.5f, {-100, 0}), CallFuncN::create([&](Node* n) { seen = n; }),
                                        RemoveSelf::create(), CallFunc::create([&] { after = true; })}));
    director->runFor(1);
    // The node has been freed by now. The comparison looks at the address alone and does not touch
    // the object.
    EXPECT_EQ(seen, ticker);
    EXPECT_FALSE(after) << "the node and its actions are gone";
    EXPECT_EQ(TrackedNode::alive, 0);

    // A callback that stops every action of its node, mid-sequence.
    int runs = 0;
    // The callback stops the very sequence that is calling it. The sequence has to notice this
    // before its next part, or runs would reach 2.
    node->runAction(Sequence::create({CallFunc::create([&] { ++runs; node->stopAllActions(); }),
                                      CallFunc::create([&] { ++runs; })}));
    director->runFor(0.1);
    EXPECT_EQ(runs, 1);
}

TEST_F(Actions, AnActionStartedDuringAFrameStartsAtItsEnd) {
    // Timers run before actions within a frame, so without a special rule the new move would
    // already get this frame's 0.25 s and show 5 at once. It gets its first time in the next
    // frame: 5 of 10, then 10.
    director->getScheduler().scheduleOnce(node, "start", [&](float) { node->runAction(MoveBy::create(0.5f, {10, 0})); },
                                          0);
    director->tick(0.25f);  // the timer runs the action mid-frame: it shows its start state
    EXPECT_EQ(node->getPositionX(), 0);
    director->tick(0.25f);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
    director->tick(0.25f);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
}

}  // namespace
