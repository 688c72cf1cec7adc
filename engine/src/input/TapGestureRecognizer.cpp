#include "engine/input/TapGestureRecognizer.h"

#include "engine/input/TouchDispatcher.h"

namespace engine {
namespace {

// The handler whose touches the recogniser shares: the nearest ancestor that takes targeted
// touches (a layer), whether it registers through the layer's switch or on its own.
TargetedTouchDelegate* hostOf(const Node* node) {
    for (Node* up = node->getParent(); up; up = up->getParent()) {
        if (auto* delegate = dynamic_cast<TargetedTouchDelegate*>(up)) return delegate;
    }
    return nullptr;
}

}  // namespace

TapGestureRecognizer* TapGestureRecognizer::create(Callback callback) {
    return createAutoreleased<TapGestureRecognizer>(std::move(callback));
}

bool TapGestureRecognizer::init(Callback callback) {
    if (!Node::init()) return false;
    callback_ = std::move(callback);
    return true;
}

void TapGestureRecognizer::setTouchPriority(int priority) {
    priority_ = priority;
    if (isRunning()) TouchDispatcher::current().setPriority(static_cast<TargetedTouchDelegate*>(this), priority);
}

void TapGestureRecognizer::onEnter() {
    Node::onEnter();
    auto& dispatcher = TouchDispatcher::current();
    dispatcher.addTargetedDelegate(this, priority_, false);
    // The host may register for targeted touches only after its children entered (in its own
    // enter hook, after the base's): linking names the host, whenever it registers.
    if (TargetedTouchDelegate* host = hostOf(this)) dispatcher.setCompanionHost(this, host);
}

void TapGestureRecognizer::onExit() {
    if (TouchDispatcher* dispatcher = TouchDispatcher::existing())
        dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    Node::onExit();
}

bool TapGestureRecognizer::onTouchBegan(Touch* touch) {
    if (!isVisibleInTree()) return false;
    Node* host = getParent();
    return !host || host->worldBoundingBox().containsPoint(touch->getLocation());
}

void TapGestureRecognizer::onTouchEnded(Touch* touch) {
    if (touch->getLocation().distance(touch->getStartLocation()) > kMaxMovement) return;
    if (!callback_) return;
    RefPtr<TapGestureRecognizer> keep = this;  // the callback may remove the host
    Callback callback = callback_;
    callback(touch->getLocation());
}

}  // namespace engine
