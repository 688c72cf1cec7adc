#pragma once
// Hands touches to the handlers that registered for them.
//
// Order. Targeted handlers are served by priority, lowest number first; among equal priorities
// the most recently registered first (a modal opened over another modal at the same priority
// wins). Changing a handler's priority keeps its registration time. Standard handlers come
// after every targeted one, in the same order.
//
// Claims. A touch began is offered to each targeted handler in order until one that swallows
// claims it; handlers that claim without swallowing (tables) let it go on to the next ones.
// Moves, the end and cancellation go only to the handlers that claimed the touch, in the same
// order; touches no swallowing handler claimed then go to the standard handlers.
//
// Companions. A handler may be linked to a host handler (a tap recogniser to the layer it is
// on): it is then offered every touch just before its host, at its host's priority, so it sees
// exactly the touches that reach the host even when the host swallows them all. A companion
// whose host is not registered is served at its own priority.
//
// Changes during a dispatch are safe: a removed handler gets nothing more at once, and a new
// one takes part from the next touch event. The dispatcher checks no visibility: handlers
// decide themselves. Handlers are not owned; a delegate unregisters when it is destroyed.
// An object is registered once: registering it again replaces its registration. Calls that
// name a handler take the object (a layer's `this`) or the delegate.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"

namespace engine {

class TouchDispatcher {
public:
    // The director's dispatcher, attached to it on first use.
    static TouchDispatcher& current();
    // The dispatcher in use, without making one (for unregistering); nullptr when none.
    static TouchDispatcher* existing();
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    // Links `companion` (already added as a targeted delegate) to `host`; nullptr unlinks.
    void setCompanionHost(TargetedTouchDelegate* companion, TargetedTouchDelegate* host);
    void removeDelegate(const void* delegate);
    void removeAllDelegates();
    void setPriority(const void* delegate, int priority);
    bool isRegistered(const void* delegate) const;
    // The priority a handler is served at (its host's for a linked companion); 0 when absent.
    int effectivePriority(const void* delegate) const;

    // Input, from the host or from tests: touches by identifier, locations in design units.
    void touchBegan(int id, Point location);
    void touchMoved(int id, Point location);
    void touchEnded(int id, Point location);
    void touchCancelled(int id, Point location);
    // A whole tap: began and ended at the same place.
    void tap(Point location, int id = 0);
    size_t touchesDown() const { return touches_.size(); }

    // Told, for every touch that begins, which swallowing handler claimed it and at what
    // priority, while that handler is still registered (tools name what covered a tap).
    using SwallowObserver = std::function<void(TargetedTouchDelegate* handler, int priority)>;
    void setSwallowObserver(SwallowObserver observer) { swallowObserver_ = std::move(observer); }

    void setDispatchEvents(bool on) { enabled_ = on; }
    bool isDispatchingEvents() const { return enabled_; }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler {
        TargetedTouchDelegate* targeted = nullptr;
        StandardTouchDelegate* standard = nullptr;
        const void* key = nullptr;
        int priority = 0;
        bool swallows = false;
        uint64_t registered = 0;
        const void* host = nullptr;  // companions only
        bool removed = false;
        std::vector<int> claimed;  // touch ids

        bool matches(const void* p) const {
            return p && (p == key || p == static_cast<const void*>(targeted) || p == static_cast<const void*>(standard));
        }
    };

    void add(std::shared_ptr<Handler> handler);
    std::vector<std::shared_ptr<Handler>> orderedHandlers();
    void dispatch(Phase phase, Touch* touch);

    std::vector<std::shared_ptr<Handler>> handlers_;
    std::vector<std::shared_ptr<Handler>> order_;  // serving order, rebuilt when dirty
    bool orderDirty_ = true;
    uint64_t registrations_ = 0;
    std::map<int, RefPtr<Touch>> touches_;
    bool enabled_ = true;
    SwallowObserver swallowObserver_;
};

}  // namespace engine
