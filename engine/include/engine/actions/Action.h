#pragma once
// Actions change a node over virtual time. Run one with node->runAction(action).
//
// Every finite action maps its progress t (0 at the start, 1 at the end) to the node's state in
// update(t); easing wraps an action and bends its t; sequences, spawns and repeats compose
// actions by mapping their own t onto their parts. Time that goes beyond the end of one part of
// a sequence flows into the next one, so a chain lasts exactly the sum of its parts.
//
// Action objects are restartable: running an action again (on the same node or another one)
// starts it from the beginning, reading the node's state anew (a "move by" moves from where
// the node is then). One action object runs on one node at a time.

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Called when the action starts on a node; kinds read the node's start state here.
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is stopped; the action no longer touches its node.
    virtual void stop();
    // Advances by dt seconds of virtual time.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;

    // A new action that undoes this one (autoreleased), or nullptr for kinds with no reverse
    // (those that go to an absolute state, such as "move to").
    virtual Action* reverse() const { return nullptr; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;

private:
    int tag_ = kInvalidTag;
};

// An action with a duration (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // Sets the state for progress t in [0, 1].
    virtual void update(float t) = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration > 0 ? duration : 0) {}
    float duration_;
};

// An action that lasts: its progress is the elapsed virtual time over the duration.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

private:
    double elapsed_ = 0;
};

// An action that happens at once: it is done after its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    ActionInstant() : FiniteTimeAction(0) {}

private:
    bool done_ = false;
};

}  // namespace engine
