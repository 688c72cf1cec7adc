#pragma once
// The base of touch controls (buttons, sliders): a node that takes touches one at a time while
// it is on stage, reports what happened to them as control events, and has the usual states.
//
// Touches. A control registers a targeted, swallowing handler at priority kDefaultPriority
// (settable, also while it runs). It claims a touch only when the touch lands inside its
// content box while it is enabled and it and all its ancestors are visible.
//
// Events go to every handler registered for them, in registration order; a handler may remove
// the control (even from its parent) while it runs.

#include <functional>
#include <vector>

#include "engine/core/Node.h"
#include "engine/input/Touch.h"

namespace engine {

enum ControlEvent : unsigned {
    kControlEventTouchDown = 1 << 0,
    kControlEventTouchDragInside = 1 << 1,
    kControlEventTouchDragOutside = 1 << 2,
    kControlEventTouchDragEnter = 1 << 3,
    kControlEventTouchDragExit = 1 << 4,
    kControlEventTouchUpInside = 1 << 5,
    kControlEventTouchUpOutside = 1 << 6,
    kControlEventTouchCancel = 1 << 7,
    kControlEventValueChanged = 1 << 8,
};

enum class ControlState { Normal, Highlighted, Disabled, Selected };

using ControlHandler = std::function<void(Ref* sender, ControlEvent event)>;

class Control : public Node, public TargetedTouchDelegate {
public:
    static constexpr int kDefaultPriority = -128;

    bool init() override;

    // Calls the handler for each of the events in `events` (a mask).
    void addHandler(unsigned events, ControlHandler handler);
    // A member function of a target: addTargetWithActionForControlEvents(this,
    // &GXAlertLayer::buttonClick, kControlEventTouchUpInside).
    template <class T>
    void addTargetWithActionForControlEvents(T* target, void (T::*action)(Ref*, ControlEvent), unsigned events) {
        addHandler(events, [target, action](Ref* sender, ControlEvent event) { (target->*action)(sender, event); });
    }
    void removeAllHandlers() { handlers_.clear(); }
    void sendActionsForControlEvents(unsigned events);

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    ControlState getState() const;

    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }

    // The touch falls inside the content box.
    bool isTouchInside(Touch* touch) const;
    // What the control's own handling would claim (see above).
    bool canClaim(Touch* touch) const;

    void onEnter() override;
    void onExit() override;

protected:
    // The look follows the state (buttons change their background).
    virtual void needsLayout() {}

private:
    struct Registration {
        unsigned events;
        ControlHandler handler;
    };
    std::vector<Registration> handlers_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool touchEnabled_ = true;
    int touchPriority_ = kDefaultPriority;
};

}  // namespace engine
