/*
 * Gives widgets their shared behaviour: state flags, event handlers and registration for touches.
 * Changes to the flags request a new layout, and getState() reduces them to one state. Touch
 * registration follows both touchEnabled_ and whether the node is running, so it is updated in
 * setTouchEnabled(), onEnter() and onExit().
 */
#include "engine/widgets/Control.h"

#include "engine/input/TouchDispatcher.h"

namespace engine {

bool Control::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void Control::addHandler(unsigned events, ControlHandler handler) {
    if (handler) handlers_.push_back({events, std::move(handler)});
}

void Control::sendActionsForControlEvents(unsigned events) {
    RefPtr<Control> keepAlive(this);  // a handler may remove the control
    // Works on a copy, because a handler may add others and so reallocate the list; those run from
    // the next send on.
    const std::vector<Registration> handlers = handlers_;
    // Goes through the events from the lowest bit up, and for each one through the handlers in the
    // order they were added. A handler registered for two of the sent events is called twice, with
    // one event each time.
    for (unsigned bit = 1; bit != 0 && bit <= kControlEventValueChanged; bit <<= 1) {
        if (!(events & bit)) continue;
        for (const Registration& registration : handlers) {
            if (registration.events & bit) registration.handler(this, ControlEvent(bit));
        }
    }
}

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    needsLayout();
}

void Control::setSelected(bool selected) {
    selected_ = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    needsLayout();
}

// The order decides when several flags are set: a control that is disabled and highlighted reports
// Disabled. The flags themselves are kept, so enabling it again brings Highlighted back.
ControlState Control::getState() const {
    if (!enabled_) return ControlState::Disabled;
    if (highlighted_) return ControlState::Highlighted;
    if (selected_) return ControlState::Selected;
    return ControlState::Normal;
}

void Control::setTouchPriority(int priority) {
    touchPriority_ = priority;
    // Otherwise the stored value is enough, as registration passes it on later.
    if (isRunning() && touchEnabled_) TouchDispatcher::current().setPriority(static_cast<TargetedTouchDelegate*>(this), priority);
}

void Control::setTouchEnabled(bool enabled) {
    // Returning early keeps a running control from being registered twice.
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled) {
        TouchDispatcher::current().addTargetedDelegate(this, touchPriority_, true);
    } else if (TouchDispatcher* dispatcher = TouchDispatcher::existing()) {
        dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    }
}

bool Control::isTouchInside(Touch* touch) const {
    // The touch is converted to the control's own coordinates, where its box starts at (0, 0).
    return Rect(Point(), getContentSize()).containsPoint(convertToNodeSpace(touch->getLocation()));
}

bool Control::canClaim(Touch* touch) const {
    return isRunning() && enabled_ && isVisibleInTree() && isTouchInside(touch) &&
           isShownByAncestorsAt(touch->getLocation());
}

void Control::onEnter() {
    if (touchEnabled_) TouchDispatcher::current().addTargetedDelegate(this, touchPriority_, true);
    Node::onEnter();
}

void Control::onExit() {
    if (TouchDispatcher* dispatcher = TouchDispatcher::existing()) {
        dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    }
    // A control removed in the middle of a press must not come back highlighted.
    highlighted_ = false;
    Node::onExit();
}

}  // namespace engine
