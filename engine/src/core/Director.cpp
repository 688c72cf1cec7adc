/*
 * Runs the frame loop and owns the scene stack, scheduler, action manager and renderer. Scene
 * calls change just the stack and a list of discarded scenes; applySceneSwitch, once per tick,
 * compares the top of the stack with running_ and does the exits, entries and cleanup. A scene can
 * therefore ask for its own replacement from a timer or action without being torn down in the
 * middle of that call. Ending and resetting go through endNow, which cleans up each scene once.
 */
#include "engine/core/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transition.h"
#include "engine/core/VirtualTime.h"

namespace engine {
namespace {

constexpr Size kDefaultFrame{640, 1136};

}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach their director.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      renderer_(std::make_unique<NullRenderer>()) {
    // Must come before the design size is set, as the scales are computed from it.
    frameSize_ = kDefaultFrame;
    setDesignResolutionSize(kDefaultFrame.width, kDefaultFrame.height, ResolutionPolicy::ExactFit);
}

Director::~Director() = default;

// --- window ---------------------------------------------------------------------------------

void Director::setFrameSize(Size pixels) {
    frameSize_ = pixels;
    // Keep the chosen policy in step with the new frame.
    setDesignResolutionSize(winSize_.width, policy_ == ResolutionPolicy::ExactFit ? winSize_.height : 0, policy_);
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    GX_ASSERT(width > 0, "the design width must be positive");
    policy_ = policy;
    if (policy == ResolutionPolicy::FixedWidth) {
        // Fixed width derives the height from the frame's proportions: a 640 x 1136 frame with
        // design width 320 gives 1136 * 320 / 640 = 568, and both scales become 2.
        height = frameSize_.width > 0 ? frameSize_.height * width / frameSize_.width : height;
    }
    winSize_ = {width, height};
    scaleX_ = frameSize_.width / width;
    scaleY_ = height > 0 ? frameSize_.height / height : scaleX_;
}

Point Director::convertToGL(Point framePixels) const {
    // Frame pixels count down from the top, design space up from the bottom. At scale 2 and frame
    // height 1136, pixel y 136 becomes (1136 - 136) / 2 = 500.
    return {framePixels.x / scaleX_, (frameSize_.height - framePixels.y) / scaleY_};
}

// --- scenes ---------------------------------------------------------------------------------

Scene* Director::getSceneAt(size_t index) const {
    return index < stack_.size() ? stack_[index].get() : nullptr;
}

bool Director::isInTransition() const {
    return dynamic_cast<TransitionScene*>(running_.get()) != nullptr;
}

void Director::runWithScene(Scene* scene) {
    GX_ASSERT(scene != nullptr, "runWithScene needs a scene");
    GX_ASSERT(stack_.empty(), "runWithScene is for the first scene; use replaceScene");
    // Just placed on the stack; it enters the stage in the next tick.
    stack_.emplace_back(scene);
}

void Director::pushScene(Scene* scene) {
    GX_ASSERT(scene != nullptr, "pushScene needs a scene");
    stack_.emplace_back(scene);
}

void Director::popScene() {
    if (stack_.empty()) return;
    // Taken into discarded_ before the stack lets go, so the scene stays alive until the switch
    // has exited and cleaned it.
    discard(stack_.back().get());
    stack_.pop_back();
    if (stack_.empty()) end();
}

void Director::popToRootScene() {
    while (stack_.size() > 1) {
        discard(stack_.back().get());
        stack_.pop_back();
    }
}

void Director::replaceScene(Scene* scene) {
    GX_ASSERT(scene != nullptr, "replaceScene needs a scene");
    if (stack_.empty()) {
        stack_.emplace_back(scene);
        return;
    }
    // Replacing the top scene with itself changes nothing.
    if (stack_.back().get() == scene) return;
    discard(stack_.back().get());
    stack_.back() = scene;
}

void Director::transitionFinished(TransitionScene* transition) {
    auto it = std::find_if(stack_.begin(), stack_.end(), [transition](const auto& s) { return s.get() == transition; });
    if (it == stack_.end()) return;  // popped while it played
    // The incoming scene takes over the transition's place in the stack. Discarding first keeps
    // the transition alive while its slot is overwritten.
    discard(transition);
    *it = transition->getInScene();
}

void Director::discard(Scene* scene) { discarded_.emplace_back(scene); }

// Acts on the difference between the stack and running_, so several pushes and pops within one
// frame lead to a single switch to whatever is on top at the end.
void Director::applySceneSwitch() {
    if (endRequested_) {
        endNow();
        return;
    }
    Scene* next = stack_.empty() ? nullptr : stack_.back().get();
    if (next != running_.get()) {
        // Keeps the outgoing scene alive when running_ is reassigned, as the stack may have let go
        // of it.
        RefPtr<Scene> old = running_;
        if (old && old->isRunning()) old->onExit();
        // A transition is given the outgoing scene before its onEnter.
        if (auto* transition = dynamic_cast<TransitionScene*>(next)) transition->setOutScene(old.get());
        running_ = next;
        // A scene that is already on stage is not entered a second time.
        if (next && !next->isRunning()) next->onEnter();
    }
    // Scenes that left the stack for good stop their actions and timers.
    std::vector<RefPtr<Scene>> discarded;
    // Taken out first, so scenes discarded during the cleanup below wait for the next switch
    // instead of changing the list being walked.
    discarded.swap(discarded_);
    for (auto& scene : discarded) {
        bool stillUsed = scene == running_ ||
                         std::any_of(stack_.begin(), stack_.end(), [&](const auto& s) { return s == scene; });
        // A scene popped and pushed again before the switch is still in use and keeps its actions
        // and timers.
        if (stillUsed) continue;
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
    }
}

void Director::endNow() {
    endRequested_ = false;
    if (running_ && running_->isRunning()) running_->onExit();
    // These copies hold references, so the scenes outlive the clearing of the stack and running_
    // below.
    std::vector<RefPtr<Scene>> all = stack_;
    all.insert(all.end(), discarded_.begin(), discarded_.end());
    if (running_) all.push_back(running_);
    stack_.clear();
    discarded_.clear();
    running_ = nullptr;
    std::vector<Scene*> done;
    for (auto& scene : all) {
        // The running scene is usually on the stack too; done keeps it from being cleaned up
        // twice.
        if (std::find(done.begin(), done.end(), scene.get()) != done.end()) continue;
        done.push_back(scene.get());
        scene->cleanup();
    }
    ended_ = true;
    animating_ = false;
}

// --- frame loop -----------------------------------------------------------------------------

void Director::tick(float dt) {
    if (!animating_ || ended_) return;
    GX_ASSERT(!ticking_, "tick called from inside a frame");
    ticking_ = true;
    elapsed_ += dt;
    actionManager_->beginFrame();
    // Timers run before actions, then work posted from other threads, and the scene switch comes
    // last before drawing. A scene change asked for in any of these steps shows in the same frame.
    scheduler_->update(dt);
    actionManager_->update(dt);
    MainThreadQueue::shared().drain();
    applySceneSwitch();
    renderer_->beginFrame(winSize_);
    if (running_) running_->visit(*renderer_, RenderState{});
    renderer_->endFrame();
    // Drained after drawing, so autoreleased objects made during the frame last until its end.
    AutoreleasePool::framePool().drain();
    ++totalFrames_;
    ticking_ = false;
}

// Steps whole frames, then one shorter frame for the rest. At 1/60 a call with 0.04 gives two full
// ticks and one of about 0.0067.
void Director::runFor(double seconds) {
    const double frame = animationInterval_;
    double left = seconds;
    // The tolerance lets a remainder that rounding left slightly short of a frame count as a whole
    // one.
    while (left > frame - kTimeEpsilon) {
        tick(static_cast<float>(frame));
        left -= frame;
    }
    if (left > kTimeEpsilon) tick(static_cast<float>(left));
}

// --- services -------------------------------------------------------------------------------

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    // Null selects a NullRenderer, so tick can use renderer_ without a check.
    renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

void Director::reset() {
    GX_ASSERT(!ticking_, "reset called from inside a frame");
    // Scenes leave first, while the scheduler and action manager still have their entries; the
    // pool is drained later so that objects autoreleased on the way out are released too.
    endNow();
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    // Work a worker handed over for the old frames would run against the next test's world.
    MainThreadQueue::shared().discard();
    AutoreleasePool::framePool().drain();
    touchDispatcher_.reset();
    keypadDispatcher_.reset();
    renderer_ = std::make_unique<NullRenderer>();
    frameSize_ = kDefaultFrame;
    setDesignResolutionSize(kDefaultFrame.width, kDefaultFrame.height, ResolutionPolicy::ExactFit);
    displayStats_ = false;
    animationInterval_ = 1.0 / 60;
    // endNow has just set both flags the other way, and tick would return at once without these
    // two lines.
    animating_ = true;
    ended_ = false;
    totalFrames_ = 0;
    elapsed_ = 0;
}

}  // namespace engine
