/*
 * Sends made-up touches to the touch dispatcher and checks who hears them, in what order and until
 * when. Most handlers write lines to one shared journal, which a test compares as a whole, so a
 * missing call, an extra one or a wrong order all show. The first tests register plain delegates
 * directly. The later ones use layers, which take part only while on stage, and a tap recogniser
 * that listens through the layer it was added to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "engine/input/TapGestureRecognizer.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/layers/Layer.h"

using namespace engine;

namespace {

// Shared by the recorders of this file and emptied in SetUp. Tests that tap twice clear it in
// between.
std::vector<std::string> journal;

// A targeted handler that writes what it gets into the journal.
class Recorder : public TargetedTouchDelegate {
public:
    // With claims false the handler refuses each touch, and so hears of its beginning and nothing
    // more.
    Recorder(std::string name, bool claims = true) : name_(std::move(name)), claims_(claims) {}
    // Optional hook that runs after the line is written and before the claim is returned, which
    // lets a test change registrations in the middle of a dispatch.
    std::function<void(Touch*)> onBegan;
    bool onTouchBegan(Touch* touch) override {
        journal.push_back(name_ + " began " + std::to_string(touch->getID()));
        if (onBegan) onBegan(touch);
        return claims_;
    }
    void onTouchMoved(Touch* t) override { journal.push_back(name_ + " moved " + std::to_string(t->getID())); }
    void onTouchEnded(Touch* t) override { journal.push_back(name_ + " ended " + std::to_string(t->getID())); }
    void onTouchCancelled(Touch* t) override { journal.push_back(name_ + " cancelled " + std::to_string(t->getID())); }

private:
    std::string name_;
    bool claims_;
};

// Records beginnings and endings only, and only the first touch of each call. Moves and
// cancellations therefore leave no "standard" line in the journal.
class StandardRecorder : public StandardTouchDelegate {
public:
    void onTouchesBegan(const std::vector<Touch*>& t) override { journal.push_back("standard began " + std::to_string(t[0]->getID())); }
    void onTouchesEnded(const std::vector<Touch*>& t) override { journal.push_back("standard ended " + std::to_string(t[0]->getID())); }
};

class TouchDispatch : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        journal.clear();
    }
    TouchDispatcher& dispatcher() { return TouchDispatcher::current(); }
};

// Each handler is named after its priority, so the order of the journal shows the order of
// service. None swallows at first, so all nine hear the tap although each of them claims it.
TEST_F(TouchDispatch, LowerPrioritiesFirstAndASwallowingClaimEndsTheOffer) {
    const int priorities[] = {3, -129, 0, -138, 1, -133, -128, -130, -132};
    std::vector<std::unique_ptr<Recorder>> handlers;
    for (int p : priorities) {
        handlers.push_back(std::make_unique<Recorder>(std::to_string(p)));
        dispatcher().addTargetedDelegate(handlers.back().get(), p, false);
    }
    dispatcher().tap(Point(5, 5));
    std::vector<std::string> began;
    // The name is what stands before the first space: "-138 began 0" gives "-138".
    for (const auto& line : journal)
        if (line.find("began") != std::string::npos) began.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(began, (std::vector<std::string>{"-138", "-133", "-132", "-130", "-129", "-128", "0", "1", "3"}));

    // The -129 overlay swallows: nothing after it hears of the touch, not even its end.
    journal.clear();
    // handlers[1] is the one at -129. Adding it again changes its swallow flag without a second
    // entry: it appears once below. The handlers at -128, 0, 1 and 3 drop out.
    dispatcher().addTargetedDelegate(handlers[1].get(), -129, true);
    dispatcher().tap(Point(5, 5));
    EXPECT_EQ(journal, (std::vector<std::string>{"-138 began 0", "-133 began 0", "-132 began 0", "-130 began 0",
                                                 "-129 began 0", "-138 ended 0", "-133 ended 0", "-132 ended 0",
                                                 "-130 ended 0", "-129 ended 0"}));
}

TEST_F(TouchDispatch, EqualPrioritiesServeTheNewestFirstAlsoAfterAPriorityChange) {
    // All three refuse the touch, so the offer goes on to the next even though they are registered
    // as swallowing. A refusal also means no ended lines.
    Recorder older("older", false), newer("newer", false), moved("moved", false);
    dispatcher().addTargetedDelegate(&older, -129, true);
    dispatcher().addTargetedDelegate(&moved, 0, true);
    dispatcher().addTargetedDelegate(&newer, -129, true);
    dispatcher().setPriority(&moved, -129);  // keeps its registration time: between the two
    dispatcher().tap(Point());
    EXPECT_EQ(journal, (std::vector<std::string>{"newer began 0", "moved began 0", "older began 0"}));
}

TEST_F(TouchDispatch, RegistrationChangesDuringADispatchAreSafe) {
    Recorder first("first"), second("second"), late("late");
    // On the heap, so that the hook below can destroy it while the dispatcher is still working
    // through its handlers.
    auto third = std::make_unique<Recorder>("third");
    dispatcher().addTargetedDelegate(&first, 1, false);
    dispatcher().addTargetedDelegate(&second, 2, false);
    dispatcher().addTargetedDelegate(third.get(), 3, false);
    // These changes are made once: the hook clears itself, so the second tap finds the
    // registrations as the first one left them.
    first.onBegan = [&](Touch*) {
        dispatcher().removeDelegate(&second);           // gets nothing more, at once
        third.reset();                                   // destroyed: unregisters itself
        dispatcher().addTargetedDelegate(&late, 0, false);  // from the next touch on
        first.onBegan = nullptr;
    };
    dispatcher().tap(Point());
    EXPECT_EQ(journal, (std::vector<std::string>{"first began 0", "first ended 0"}));
    journal.clear();
    dispatcher().tap(Point());
    // "late" has priority 0 and now comes before "first" at 1, also for the end of the touch.
    EXPECT_EQ(journal, (std::vector<std::string>{"late began 0", "first began 0", "late ended 0", "first ended 0"}));
}

TEST_F(TouchDispatch, SeveralFingersKeepTheirIdentityAndPlaces) {
    Recorder picky("picky", false), all("all");
    StandardRecorder standard;
    dispatcher().addTargetedDelegate(&all, 0, false);
    dispatcher().addStandardDelegate(&standard, -500);  // standard handlers come after targeted ones
    std::vector<Point> starts, previous;
    // Notes where each move says the finger started and where it was before. The two vectors must
    // be set before the first move arrives.
    struct Spy : TargetedTouchDelegate {
        std::vector<Point>* starts;
        std::vector<Point>* previous;
        bool onTouchBegan(Touch*) override { return true; }
        void onTouchMoved(Touch* t) override {
            starts->push_back(t->getStartLocation());
            previous->push_back(t->getPreviousLocation());
        }
    } spy;
    spy.starts = &starts;
    spy.previous = &previous;
    dispatcher().addTargetedDelegate(&spy, 5, false);

    dispatcher().touchBegan(1, Point(10, 10));
    dispatcher().touchBegan(2, Point(50, 50));
    EXPECT_EQ(dispatcher().touchesDown(), 2u);
    dispatcher().touchMoved(2, Point(55, 60));
    dispatcher().touchMoved(2, Point(58, 70));
    dispatcher().touchEnded(1, Point(10, 10));
    dispatcher().touchCancelled(2, Point(58, 70));
    EXPECT_EQ(dispatcher().touchesDown(), 0u);
    EXPECT_EQ(starts, (std::vector<Point>{Point(50, 50), Point(50, 50)}));
    // Finger 2 goes from (50, 50) to (55, 60) to (58, 70). The previous place follows one step
    // behind, while the start stays at (50, 50) for both moves.
    EXPECT_EQ(previous, (std::vector<Point>{Point(50, 50), Point(55, 60)}));
    // Finger 1 ends while finger 2 is still down, and each line keeps its own number. The standard
    // handler comes second although -500 is far below 0.
    EXPECT_EQ(journal, (std::vector<std::string>{"all began 1", "standard began 1", "all began 2", "standard began 2",
                                                 "all moved 2", "all moved 2", "all ended 1", "standard ended 1",
                                                 "all cancelled 2"}));
    dispatcher().touchMoved(7, Point());  // unknown fingers are ignored
    dispatcher().touchEnded(7, Point());
}

// A layer that claims and swallows every touch at a priority, as overlays do.
class Overlay : public Layer {
public:
    // Mode and priority are set before touches are enabled, and nothing is registered until the
    // layer enters the stage.
    static Overlay* create(int priority) {
        auto* overlay = createAutoreleased<Overlay>();
        overlay->setTouchMode(TouchMode::OneByOne);
        overlay->setTouchPriority(priority);
        overlay->setTouchEnabled(true);
        return overlay;
    }
    bool onTouchBegan(Touch*) override {
        ++claimed;
        return true;
    }
    int claimed = 0;
};

// A host that registers in its own enter hook, after its children entered (as game code does).
class SelfRegisteringOverlay : public Layer {
public:
    GX_CREATE_FUNC(SelfRegisteringOverlay)
    void onEnter() override {
        // The base call lets the children enter first, so a recogniser among them is on stage
        // before this layer is registered. The exit hook undoes this in reverse, and the layer is
        // unregistered before it leaves.
        Layer::onEnter();
        TouchDispatcher::current().addTargetedDelegate(this, -129, true);
    }
    void onExit() override {
        TouchDispatcher::current().removeDelegate(this);
        Layer::onExit();
    }
    bool onTouchBegan(Touch*) override { return true; }
};

// The dialogue at -129 swallows ahead of the layer at -128, yet its child must still count the
// tap. The recogniser thus depends on what its layer hears and not on a turn of its own.
TEST_F(TouchDispatch, ATapRecogniserHearsTheTapsOfTheLayerItIsOnEvenWhenItSwallows) {
    Scene* scene = runScene();
    Overlay* beneath = Overlay::create(-128);
    scene->addChild(beneath);
    auto* dialogue = SelfRegisteringOverlay::create();
    scene->addChild(dialogue);
    int taps = 0;
    dialogue->addChild(TapGestureRecognizer::create([&](Point) { ++taps; }));

    dispatcher().tap(Point(100, 100));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(beneath->claimed, 0);  // the dialogue still blocks what is under it

    // What counts as a tap: no more than 10 points from where the touch began.
    dispatcher().touchBegan(0, Point(100, 100));
    // 11 points away is too far, so the count stays at 1.
    dispatcher().touchMoved(0, Point(100, 111));
    dispatcher().touchEnded(0, Point(100, 111));
    EXPECT_EQ(taps, 1);
    dispatcher().touchBegan(0, Point(100, 100));
    // 6 across and 8 down is a distance of exactly 10, which still counts as a tap.
    dispatcher().touchEnded(0, Point(106, 108));
    EXPECT_EQ(taps, 2);
    dispatcher().touchBegan(0, Point(100, 100));
    // A cancelled touch is no tap, even though the finger never moved.
    dispatcher().touchCancelled(0, Point(100, 100));
    EXPECT_EQ(taps, 2);

    // A modal above the dialogue swallows first: the dialogue hears nothing, nor does its recogniser.
    Overlay* alert = Overlay::create(-132);
    scene->addChild(alert);
    dispatcher().tap(Point(100, 100));
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(alert->claimed, 1);
    alert->removeFromParent();

    // Off stage, nothing.
    dialogue->removeFromParent();
    dispatcher().tap(Point(100, 100));
    EXPECT_EQ(taps, 2);
    // The first touch to reach the lower layer: the dialogue or the alert swallowed all those
    // before.
    EXPECT_EQ(beneath->claimed, 1);
}

TEST_F(TouchDispatch, LayersRegisterOnlyWhileOnStage) {
    Scene* scene = runScene();
    Overlay* overlay = Overlay::create(-129);
    dispatcher().tap(Point());
    EXPECT_EQ(overlay->claimed, 0);
    scene->addChild(overlay);
    dispatcher().tap(Point());
    EXPECT_EQ(overlay->claimed, 1);
    overlay->setTouchPriority(-138);  // moves at once
    EXPECT_EQ(dispatcher().effectivePriority(overlay), -138);
    // Leaving the stage is enough to end the registration, even without the clean-up.
    overlay->removeFromParentAndCleanup(false);
    dispatcher().tap(Point());
    EXPECT_EQ(overlay->claimed, 1);
    EXPECT_FALSE(dispatcher().isRegistered(overlay));
}

}  // namespace
