#pragma once
// The director: the window and design size, the scene stack, the frame loop and the services
// that run once per frame (scheduler, actions, main-thread queue, autorelease pool).
//
// One frame, tick(dt), in this order:
//   1. timers and per-frame updates (Scheduler)
//   2. actions (ActionManager)
//   3. work posted to the main thread by worker threads (MainThreadQueue)
//   4. the pending scene switch
//   5. drawing the running scene with the renderer (NullRenderer unless a host sets one)
//   6. draining the frame's autorelease pool
// The clock is manual: hosts call tick with the wall-clock time of each frame; tests call it
// with the virtual time they want (runFor advances by whole frames of the frame interval).
//
// Scene stack. Stack operations take effect on the stack at once, so that they compose within
// one frame (pop to root followed by replace leaves exactly one scene, the new one); the
// running scene changes at step 4 of the frame: the old running scene leaves the stage, the
// new top enters it, and scenes that left the stack are cleaned up (their actions and timers
// stop). replaceScene replaces only the top of the stack. Popping the last scene ends the
// director. Code that pops and then works on the scene below, in the same callback, finds that
// scene in the stack but not yet running; it enters the stage at the frame's scene switch.
//
// Design resolution. ExactFit stretches the design size over the frame (both axes scaled
// independently). FixedWidth keeps the design width and gives the design height the frame's
// aspect ratio (height = frame height × design width / frame width). The window size that
// layouts use is the design size.

#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionManager;
class KeypadDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;
class TransitionScene;

enum class ResolutionPolicy { ExactFit, FixedWidth };

class Director {
public:
    static Director* getInstance();

    // --- window -------------------------------------------------------------------------
    // The host's frame (window or surface) in pixels.
    void setFrameSize(Size pixels);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The design size; every layout uses it.
    const Size& getWinSize() const { return winSize_; }
    Point getWinCenter() const { return {winSize_.width / 2, winSize_.height / 2}; }
    // Pixels per design unit on each axis.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // A point in frame pixels (origin top-left, y down) to design units (origin bottom-left).
    Point convertToGL(Point framePixels) const;
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // --- scenes -------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    void replaceScene(Scene* scene);
    // The scene on stage: during a transition, the transition itself.
    Scene* getRunningScene() const { return running_.get(); }
    size_t getSceneCount() const { return stack_.size(); }
    Scene* getSceneAt(size_t index) const;  // 0 is the root
    bool isInTransition() const;
    // A transition that is done hands its place in the stack to its incoming scene.
    void transitionFinished(TransitionScene* transition);

    // --- frame loop -----------------------------------------------------------------------
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    // While stopped (in the background), tick does nothing: no timers, actions or deliveries.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Ends the director at the next scene switch: every scene leaves the stage and is
    // cleaned up, and the loop stops for good; the host exits when isEnded() is true.
    void end() { endRequested_ = true; }
    bool isEnded() const { return ended_; }

    void tick(float dt);
    // Runs whole frames of the frame interval (and a last shorter one for any remainder).
    void runFor(double seconds);
    uint64_t getTotalFrames() const { return totalFrames_; }
    // Virtual seconds ticked so far; during a frame, the time at the end of that frame.
    double getElapsedTime() const { return elapsed_; }

    // --- services -------------------------------------------------------------------------
    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actionManager_; }
    Renderer& getRenderer() { return *renderer_; }
    void setRenderer(std::unique_ptr<Renderer> renderer);
    // Input dispatchers, attached by the modules that build them.
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_.get(); }
    void setTouchDispatcher(std::shared_ptr<TouchDispatcher> dispatcher) {
        touchDispatcher_ = std::move(dispatcher);
    }
    KeypadDispatcher* getKeypadDispatcher() const { return keypadDispatcher_.get(); }
    void setKeypadDispatcher(std::shared_ptr<KeypadDispatcher> dispatcher) {
        keypadDispatcher_ = std::move(dispatcher);
    }

    // Back to a fresh director (for tests): every scene leaves the stage and is cleaned up,
    // every timer and action is dropped, work queued for the main thread is discarded unrun,
    // the frame pool is drained, the input dispatchers are detached and the window, frame
    // interval, loop state and counters are the defaults (640 × 1136, exact fit, 1/60 s).
    void reset();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    Director();
    ~Director();

    void applySceneSwitch();
    void discard(Scene* scene);
    void endNow();

    Size frameSize_;
    Size winSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float scaleX_ = 1, scaleY_ = 1;
    bool displayStats_ = false;

    std::vector<RefPtr<Scene>> stack_;
    std::vector<RefPtr<Scene>> discarded_;  // left the stack; cleaned up at the scene switch
    RefPtr<Scene> running_;

    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
    bool endRequested_ = false;
    bool ended_ = false;
    bool ticking_ = false;
    uint64_t totalFrames_ = 0;
    double elapsed_ = 0;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<Renderer> renderer_;
    std::shared_ptr<TouchDispatcher> touchDispatcher_;
    std::shared_ptr<KeypadDispatcher> keypadDispatcher_;
};

}  // namespace engine
