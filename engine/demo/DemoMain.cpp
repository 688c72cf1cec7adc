// gxdemo: runs a small scene on the engine's manual clock, without a display, and prints what
// ran: a splash that waits and fades, a scene pushed with the move-in transition, a ticker that
// scrolls and removes itself, a bobbing arrow, a one-second clock and work handed over from a
// worker thread.
//
// Usage: gxdemo [--seconds S]   (virtual seconds to run, default 8)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/actions/ActionManager.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"

using namespace engine;

namespace {

// Builds a welcome scene whose splash sequence later pushes a home scene, then steps the director
// by hand for the requested virtual time and prints the end state. Messages come from callbacks
// that fire inside tick, and say stamps them with the director's own clock, so the times shown are
// virtual, not wall time. The singleton director is the shared state: its sizes must be set before
// any node is laid out from getWinSize, and it is reset last.
Director* director() { return Director::getInstance(); }

void say(const std::string& what) { std::printf("[%6.3f s] %s\n", director()->getElapsedTime(), what.c_str()); }

// Prints a node before its children, one level deeper per generation; the empty string padded to
// depth * 2 makes the indent.
void printTree(const Node* node, int depth) {
    NodeDescription d = node->description();
    std::printf("%*s%s tag=%d name=\"%s\" pos=(%.1f, %.1f) world=(%.1f, %.1f) size=%.0fx%.0f z=%d%s opacity=%d\n",
                depth * 2, "", d.kind.c_str(), d.tag, d.name.c_str(), d.position.x, d.position.y, d.world.x, d.world.y,
                d.size.width, d.size.height, d.z, d.visible ? "" : " hidden", d.displayedOpacity);
    for (const auto& child : node->getChildren()) printTree(child.get(), depth + 1);
}

// Counts the seconds it spends on stage with a repeating member timer.
class SecondsClock : public Node {
public:
    GX_CREATE_FUNC(SecondsClock)
    bool init() override {
        setName("clock");
        schedule(&SecondsClock::tick, 1.0f);
        return true;
    }

private:
    // Counts calls and ignores the time passed in, so the number means seconds only while the
    // schedule interval is 1.
    void tick(float) { say("clock: " + std::to_string(++seconds_) + " s on stage"); }
    int seconds_ = 0;
};

Scene* makeHome() {
    auto* home = Scene::create();
    home->setName("home");
    Size win = director()->getWinSize();

    auto* ticker = Node::create();
    ticker->setName("ticker");
    ticker->setContentSize({240, 30});
    ticker->setPosition(win.width, win.height - 100);
    // Covers the window plus the ticker's own width: at 640 wide that is 880 points, about 3.67 s.
    float seconds = (win.width + 240) / 240;  // 240 points a second across the window
    // RemoveSelf must come last, since it stops the node's actions and with them the rest of this
    // sequence.
    ticker->runAction(Sequence::create({MoveBy::create(seconds, {-(win.width + 240), 0}),
                                        CallFunc::create([] { say("ticker passed; removing itself"); }),
                                        RemoveSelf::create()}));
    home->addChild(ticker, 5);

    auto* arrow = Node::create();
    arrow->setName("arrow");
    arrow->setRotation(-90);
    arrow->setPosition(win.width / 2, 300);
    auto* bob = MoveBy::create(0.4f, {0, 10});
    // The reverse moves by (0, -10), so each 0.8 s round ends where it began and the arrow doesn't
    // drift.
    arrow->runAction(RepeatForever::create(Sequence::create({bob, bob->reverse()})));
    home->addChild(arrow, 1);

    home->addChild(SecondsClock::create());
    return home;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 8;
    for (int i = 1; i < argc; ++i) {
        // A trailing --seconds without a value fails this test and ends in the usage message. Text
        // that atof can't read gives 0, and then no frame runs.
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: gxdemo [--seconds S]\n");
            return 2;
        }
    }

    director()->setFrameSize({720, 1280});
    director()->setDesignResolutionSize(640, 0, ResolutionPolicy::FixedWidth);
    say("window " + std::to_string(int(director()->getWinSize().width)) + " x " +
        std::to_string(int(director()->getWinSize().height)) + " design units (fixed width 640)");

    auto* root = Scene::create();
    root->setName("welcome");
    auto* splash = Node::create();
    splash->setName("splash");
    splash->setContentSize(director()->getWinSize());
    root->addChild(splash);
    // The steps add up to 2 + 0.3 + 0.3 = 2.6 s before the push. Home is built inside the last
    // callback, so its nodes and actions don't exist until then.
    splash->runAction(Sequence::create({DelayTime::create(2), CallFunc::create([] { say("splash: fading out"); }),
                                        FadeOut::create(0.3f), DelayTime::create(0.3f), CallFunc::create([] {
                                            say("splash done: pushing home with the move-in transition (0.3 s)");
                                            director()->pushScene(TransitionMoveInT::create(0.3f, makeHome()));
                                        })}));
    director()->runWithScene(root);

    // A worker thread hands a result to the main thread; it is delivered within a frame.
    std::thread worker([] { MainThreadQueue::shared().post([] { say("delivered from a worker thread"); }); });
    // Joining before the loop ensures the work is already queued when the first tick runs.
    worker.join();

    bool sawTransition = false;
    const double frame = director()->getAnimationInterval();
    // The small margin absorbs rounding in the summed t, which could otherwise add a frame: at
    // 1/60 s a frame, 8 s should give 480 ticks. Nothing sleeps here, so virtual time runs as fast
    // as the machine allows.
    for (double t = 0; t < seconds - 1e-9; t += frame) {
        director()->tick(static_cast<float>(frame));
        // Compares the state after each tick with the last one seen, so each change is reported
        // once.
        if (director()->isInTransition() != sawTransition) {
            sawTransition = director()->isInTransition();
            say(sawTransition ? "transition running" : "transition done: home is the running scene");
        }
    }

    say("scene stack: " + std::to_string(director()->getSceneCount()) + " scenes; running actions: " +
        std::to_string(director()->getActionManager().numberOfRunningActions()));
    std::printf("running scene:\n");
    // Shows whichever scene is on top by now: with --seconds 2 that is still welcome, as the push
    // comes at 2.6 s.
    printTree(director()->getRunningScene(), 1);
    // The cast is unchecked and relies on the director still having a NullRenderer; main never
    // installs another.
    const auto& metrics = static_cast<NullRenderer&>(director()->getRenderer()).metrics();
    std::printf("frames: %llu (null renderer)\n", static_cast<unsigned long long>(metrics.frames));
    director()->reset();
    return 0;
}
