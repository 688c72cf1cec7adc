/*
 * Routes touches to handlers: targeted ones are asked first and claim a touch by returning true
 * from onTouchBegan, and standard ones get what was not swallowed. touches_ holds a touch from its
 * begin to its end or cancel, and dispatch() sends its phases through a snapshot of the handler
 * order, which is sorted again when orderDirty_ is set. Handlers are shared and carry a removed
 * flag, so callbacks may unregister during a dispatch.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/core/Director.h"

namespace engine {
namespace {

// The dispatcher delegates unregister from when they are destroyed (one at a time).
TouchDispatcher* live = nullptr;

// Game code names a handler by its object (`this` of a layer): handlers are keyed by the most
// derived object. A delegate being destroyed names itself by its own part of the object.
const void* objectOf(const TargetedTouchDelegate* d) { return dynamic_cast<const void*>(d); }
const void* objectOf(const StandardTouchDelegate* d) { return dynamic_cast<const void*>(d); }

bool claims(const std::vector<int>& claimed, int id) {
    return std::find(claimed.begin(), claimed.end(), id) != claimed.end();
}

}  // namespace

TargetedTouchDelegate::~TargetedTouchDelegate() {
    // A delegate may outlive the dispatcher, and live is null then.
    if (live) live->removeDelegate(this);
}

StandardTouchDelegate::~StandardTouchDelegate() {
    if (live) live->removeDelegate(this);
}

Touch* Touch::create(int id, Point location) {
    auto* touch = new Touch();
    touch->id_ = id;
    touch->location_ = touch->previous_ = touch->start_ = location;
    touch->autorelease();
    return touch;
}

TouchDispatcher::TouchDispatcher() { live = this; }

TouchDispatcher::~TouchDispatcher() {
    // If another dispatcher has been made since, live belongs to that one.
    if (live == this) live = nullptr;
}

TouchDispatcher* TouchDispatcher::existing() { return live; }

TouchDispatcher& TouchDispatcher::current() {
    Director* director = Director::getInstance();
    // The director drops its dispatcher on reset; the next use makes a new one.
    if (!director->getTouchDispatcher()) director->setTouchDispatcher(std::make_shared<TouchDispatcher>());
    return *director->getTouchDispatcher();
}

void TouchDispatcher::add(std::shared_ptr<Handler> handler) {
    // Adding an object again makes it the newest of its priority and drops its companion link and
    // its claims on touches in progress.
    removeDelegate(handler->key);  // one registration per object
    handler->registered = ++registrations_;
    handlers_.push_back(std::move(handler));
    orderDirty_ = true;
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    auto handler = std::make_shared<Handler>();
    handler->targeted = delegate;
    handler->key = objectOf(delegate);
    handler->priority = priority;
    handler->swallows = swallowsTouches;
    add(std::move(handler));
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    if (!delegate) return;
    auto handler = std::make_shared<Handler>();
    handler->standard = delegate;
    handler->key = objectOf(delegate);
    handler->priority = priority;
    add(std::move(handler));
}

// The companion must be registered already, or nothing is stored. The host need not be: its key is
// kept and looked up when the order is built. A null host undoes the link.
void TouchDispatcher::setCompanionHost(TargetedTouchDelegate* companion, TargetedTouchDelegate* host) {
    for (auto& handler : handlers_) {
        if (handler->matches(companion) && !handler->removed) handler->host = host ? objectOf(host) : nullptr;
    }
    orderDirty_ = true;
}

void TouchDispatcher::removeDelegate(const void* delegate) {
    if (!delegate) return;
    for (auto& handler : handlers_) {
        if (handler->matches(delegate)) handler->removed = true;  // a dispatch in progress skips it now
    }
    // A running dispatch shares ownership through its snapshot, so the handler it is calling
    // survives this.
    std::erase_if(handlers_, [](const auto& handler) { return handler->removed; });
    orderDirty_ = true;
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& handler : handlers_) handler->removed = true;
    handlers_.clear();
    orderDirty_ = true;
}

void TouchDispatcher::setPriority(const void* delegate, int priority) {
    for (auto& handler : handlers_) {
        if (handler->matches(delegate)) handler->priority = priority;
    }
    orderDirty_ = true;
}

bool TouchDispatcher::isRegistered(const void* delegate) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [delegate](const auto& h) { return h->matches(delegate); });
}

// A companion reports the priority of its host while that is registered for targeted touches, and
// its own otherwise. An unknown delegate gives 0, which cannot be told from a real priority of 0.
int TouchDispatcher::effectivePriority(const void* delegate) const {
    for (const auto& handler : handlers_) {
        if (!handler->matches(delegate)) continue;
        if (handler->host) {
            for (const auto& host : handlers_) {
                if (host->targeted && host->matches(handler->host)) return host->priority;
            }
        }
        return handler->priority;
    }
    return 0;
}

// Targeted handlers come by ascending priority, with companions just before their host, and
// standard handlers follow. Given layer A at -1, layer B at 0 and a companion of B at 50, the
// order is A, companion, B.
std::vector<std::shared_ptr<TouchDispatcher::Handler>> TouchDispatcher::orderedHandlers() {
    if (!orderDirty_) return order_;
    auto servedBefore = [](const std::shared_ptr<Handler>& a, const std::shared_ptr<Handler>& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->registered > b->registered;  // newest first
    };
    // A companion whose host is not registered is sorted by its own priority, like any targeted
    // handler.
    auto registeredHost = [this](const Handler& h) {
        return h.host && std::any_of(handlers_.begin(), handlers_.end(),
                                     [&h](const auto& other) { return other->targeted && other->matches(h.host); });
    };
    std::vector<std::shared_ptr<Handler>> targeted, standard, companions;
    for (const auto& handler : handlers_) {
        if (handler->standard) standard.push_back(handler);
        else if (registeredHost(*handler)) companions.push_back(handler);
        else targeted.push_back(handler);
    }
    std::stable_sort(targeted.begin(), targeted.end(), servedBefore);
    std::stable_sort(standard.begin(), standard.end(), servedBefore);
    // Companions of one host are ordered by age alone, since their own priority does not count
    // here.
    std::stable_sort(companions.begin(), companions.end(),
                     [](const auto& a, const auto& b) { return a->registered > b->registered; });
    order_.clear();
    for (const auto& handler : targeted) {
        for (const auto& companion : companions) {
            if (handler->matches(companion->host)) order_.push_back(companion);
        }
        order_.push_back(handler);
    }
    order_.insert(order_.end(), standard.begin(), standard.end());
    orderDirty_ = false;
    return order_;
}

void TouchDispatcher::dispatch(Phase phase, Touch* touch) {
    // A callback may end this touch and so take it out of touches_; the reference keeps it alive
    // until the dispatch is over.
    RefPtr<Touch> keep = touch;
    const int id = touch->getID();
    bool swallowed = false;
    const auto order = orderedHandlers();  // a snapshot: changes take effect next time
    std::vector<std::shared_ptr<Handler>> standard;
    for (const auto& handler : order) {
        if (handler->removed) continue;
        if (handler->standard) {
            // Standard handlers stand last in the order, so swallowed is already settled when the
            // first is reached.
            if (!swallowed) standard.push_back(handler);
            continue;
        }
        if (swallowed) continue;
        if (phase == Phase::Began) {
            // A handler that unregisters inside onTouchBegan claims nothing, even if it returns
            // true.
            if (handler->targeted->onTouchBegan(touch) && !handler->removed) {
                handler->claimed.push_back(id);
                if (handler->swallows) {
                    swallowed = true;
                    if (swallowObserver_) swallowObserver_(handler->targeted, effectivePriority(handler->key));
                }
            }
            continue;
        }
        // Phases after the begin go to those that claimed this id, so a finger can be followed
        // independently of the others.
        if (!claims(handler->claimed, id)) continue;
        // The claim goes before the callback runs: if that begins a new touch with the same id,
        // the new claim must not be erased.
        if (phase == Phase::Ended || phase == Phase::Cancelled) std::erase(handler->claimed, id);
        // Swallowing holds for the later phases too, so standard handlers do not get the moves or
        // the end of a swallowed touch.
        if (handler->swallows) swallowed = true;
        switch (phase) {
            case Phase::Moved: handler->targeted->onTouchMoved(touch); break;
            case Phase::Ended: handler->targeted->onTouchEnded(touch); break;
            case Phase::Cancelled: handler->targeted->onTouchCancelled(touch); break;
            case Phase::Began: break;
        }
    }
    const std::vector<Touch*> touches{touch};
    for (const auto& handler : standard) {
        // A targeted callback or an earlier standard one may have unregistered this handler.
        if (handler->removed) continue;
        switch (phase) {
            case Phase::Began: handler->standard->onTouchesBegan(touches); break;
            case Phase::Moved: handler->standard->onTouchesMoved(touches); break;
            case Phase::Ended: handler->standard->onTouchesEnded(touches); break;
            case Phase::Cancelled: handler->standard->onTouchesCancelled(touches); break;
        }
    }
}

void TouchDispatcher::touchBegan(int id, Point location) {
    if (!enabled_) return;
    // The old touch is cancelled at its last known location first, so that its claims are released
    // before the id is used again.
    if (touches_.count(id)) touchCancelled(id, touches_[id]->getLocation());  // a lost end
    Touch* touch = Touch::create(id, location);
    touches_[id] = touch;
    dispatch(Phase::Began, touch);
}

void TouchDispatcher::touchMoved(int id, Point location) {
    auto it = touches_.find(id);
    // Moves of an unknown id are dropped, such as those of a touch that began while the dispatcher
    // was disabled.
    if (!enabled_ || it == touches_.end()) return;
    it->second->moveTo(location);
    dispatch(Phase::Moved, it->second.get());
}

// Does not look at enabled_, so a touch that began before the dispatcher was disabled still
// reaches its end and releases its claims.
void TouchDispatcher::touchEnded(int id, Point location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // The touch leaves the map before the dispatch, which lets a callback begin a new one with
    // this id; the local reference keeps the old one alive.
    RefPtr<Touch> touch = it->second;
    touches_.erase(it);
    // An end at a new place moves the touch without sending a separate Moved phase.
    if (touch->getLocation() != location) touch->moveTo(location);
    dispatch(Phase::Ended, touch.get());
}

// Takes the same path as an end, but claimants get onTouchCancelled. An unknown id is ignored, so
// cancelling twice does nothing more.
void TouchDispatcher::touchCancelled(int id, Point location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    RefPtr<Touch> touch = it->second;
    touches_.erase(it);
    if (touch->getLocation() != location) touch->moveTo(location);
    dispatch(Phase::Cancelled, touch.get());
}

// If a touch with this id is still down, touchBegan() cancels it first while the dispatcher is
// enabled.
void TouchDispatcher::tap(Point location, int id) {
    touchBegan(id, location);
    touchEnded(id, location);
}

}  // namespace engine
