#pragma once
// Scene transitions. A transition is itself a scene: while it plays, it is the director's
// running scene (code that expects a scene of its own kind must test the kind), it draws the
// outgoing scene and the incoming one, and when it is done it hands the stage to the incoming
// scene, which takes the transition's place in the scene stack without entering the stage a
// second time.
//
// The outgoing scene leaves the stage when the transition starts (its timers and actions
// pause); the incoming scene enters the stage when the transition starts, so its own timers and
// actions already run during the transition. Touches are not delivered while a transition
// plays (Director::isInTransition).

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    const char* kind() const override { return "Transition"; }
    bool initWithDuration(float duration, Scene* incoming);

    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const RenderState& parent) override;

    // Called by the director when the transition replaces `outgoing` as the running scene.
    void setOutScene(Scene* outgoing) { out_ = outgoing; }

protected:
    // Starts whatever moves the scenes; the subclass calls finish() when it is done.
    virtual void startTransition() = 0;
    // Hands the stage to the incoming scene (takes effect at the frame's scene switch).
    void finish();

private:
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    float duration_ = 0;
    bool finished_ = false;
};

// The incoming scene slides in from above the window down to (0, 0).
class TransitionMoveInT : public TransitionScene {
public:
    static TransitionMoveInT* create(float duration, Scene* incoming);
    const char* kind() const override { return "TransitionMoveInT"; }

protected:
    ~TransitionMoveInT() override;
    void startTransition() override;

private:
    RefPtr<Action> slide_;
};

}  // namespace engine
