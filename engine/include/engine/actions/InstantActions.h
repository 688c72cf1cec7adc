#pragma once
// Actions that happen at once: callbacks, showing, hiding and removing the node.

#include <functional>

#include "engine/actions/Action.h"

namespace engine {

// Calls a function; the node-taking form gets the node the action runs on.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    // Member form: CallFunc::create(this, &GXWelcomeScene::welcomeAnimationEnd).
    template <class T>
    static CallFunc* create(T* object, void (T::*method)()) {
        return create([object, method] { (object->*method)(); });
    }
    void update(float t) override;

protected:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}

private:
    std::function<void()> function_;
};

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    template <class T>
    static CallFuncN* create(T* object, void (T::*method)(Node*)) {
        return create([object, method](Node* node) { (object->*method)(node); });
    }
    void update(float t) override;

protected:
    explicit CallFuncN(std::function<void(Node*)> function) : function_(std::move(function)) {}

private:
    std::function<void(Node*)> function_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    ActionInstant* reverse() const override;
};

// Removes the node from its parent, with cleanup: its actions and timers stop.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    void update(float t) override;
};

}  // namespace engine
