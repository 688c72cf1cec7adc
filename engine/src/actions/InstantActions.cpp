/*
 * Actions that do their work in one update: call a function, show or hide the node, or remove it
 * from its parent. Each checks the target first, so a stopped action does nothing. Show and Hide
 * are each other's reverse.
 */
#include "engine/actions/InstantActions.h"

#include "engine/core/Node.h"

namespace engine {
namespace {

template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

}  // namespace

CallFunc* CallFunc::create(std::function<void()> function) {
    return autoreleased(new CallFunc(std::move(function)));
}

void CallFunc::update(float) {
    if (target_ && function_) function_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return autoreleased(new CallFuncN(std::move(function)));
}

void CallFuncN::update(float) {
    if (target_ && function_) function_(target_);
}

Show* Show::create() { return autoreleased(new Show()); }

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ActionInstant* Hide::reverse() const { return Show::create(); }

RemoveSelf* RemoveSelf::create() { return autoreleased(new RemoveSelf()); }

void RemoveSelf::update(float) {
    // The removal may destroy the node, so nothing uses target_ after it.
    if (target_) target_->removeFromParentAndCleanup(true);
}

}  // namespace engine
