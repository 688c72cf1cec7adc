/*
 * Runs per-frame updates and keyed timers for targets known by their address. Scheduling files the
 * work under the target's entry, and update() then runs the updates by ascending priority,
 * followed by the timers in the order they were added. timers_ and updates_ own the objects while
 * entries hold raw pointers to them, so cancelling sets a flag and compact() frees the memory once
 * no callback is running. Updates added during a frame wait in addedUpdates_ until it ends.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/base/Assert.h"
#include "engine/core/VirtualTime.h"

namespace engine {

// Cancelled timers and updates stay allocated until the end of the frame, so that a callback
// that cancels itself (or its neighbours) never destroys a function that is running.
struct Scheduler::Timer {
    Target* owner = nullptr;
    std::string key;
    TimerCallback callback;
    double interval = 0;
    double delay = 0;
    double untilNext = 0;  // virtual time left before the next firing
    unsigned repeat = 0;
    unsigned fired = 0;
    bool cancelled = false;
    bool paused = false;  // the owner's state, copied here so that a frame reads only the timer
};

struct Scheduler::Update {
    Target* owner = nullptr;
    int priority = 0;
    TimerCallback callback;
    bool cancelled = false;
};

struct Scheduler::Target {
    const void* pointer = nullptr;
    bool paused = false;
    std::vector<Timer*> timers;
    Update* update = nullptr;

    bool hasLiveWork() const {
        if (update && !update->cancelled) return true;
        return std::any_of(timers.begin(), timers.end(), [](const Timer* t) { return !t->cancelled; });
    }
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Target* Scheduler::find(const void* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : it->second.get();
}

// The paused argument counts for a new entry or one without live work; a target with a live timer
// or update keeps the state it has.
Scheduler::Target& Scheduler::findOrAdd(const void* target, bool paused) {
    auto& slot = targets_[target];
    if (!slot) {
        slot = std::make_unique<Target>();
        slot->pointer = target;
        slot->paused = paused;
    } else if (!slot->hasLiveWork()) {
        // Left over from an object that has gone (its address may be reused): start afresh.
        slot->paused = paused;
    }
    return *slot;
}

// Skipping cancelled timers lets a key be armed again in the same frame, while its old timer still
// waits to be freed.
Scheduler::Timer* Scheduler::findTimer(const Target& entry, const TimerKey& key) {
    for (Timer* timer : entry.timers) {
        if (!timer->cancelled && timer->key == key.bytes()) return timer;
    }
    return nullptr;
}

void Scheduler::addTimer(Target& entry, const TimerKey& key, TimerCallback callback, float interval,
                         unsigned repeat, float delay) {
    auto timer = std::make_unique<Timer>();
    timer->owner = &entry;
    timer->key = key.bytes();
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    // With a delay of 2 and an interval of 0.5 the first firing comes after 2 and the later ones
    // 0.5 apart; without a delay the first comes after one interval.
    timer->untilNext = timer->delay > 0 ? timer->delay : timer->interval;
    timer->repeat = repeat;
    timer->paused = entry.paused;
    entry.timers.push_back(timer.get());
    timers_.push_back(std::move(timer));
}

void Scheduler::schedule(const void* target, const TimerKey& key, TimerCallback callback, float interval,
                         unsigned repeat, float delay, bool paused) {
    GX_ASSERT(target != nullptr, "a timer needs a target");
    GX_ASSERT(callback != nullptr, "a timer needs a callback");
    Target& entry = findOrAdd(target, paused);
    if (Timer* existing = findTimer(entry, key)) {
        // An endless timer scheduled again as endless keeps its callback and the time left to its
        // next firing, and takes over the new interval. Any other combination replaces the timer.
        if (existing->repeat == kRepeatForever && repeat == kRepeatForever) {
            existing->interval = std::max(0.0f, interval);
            return;
        }
        existing->cancelled = true;
        dirty_ = true;
    }
    addTimer(entry, key, std::move(callback), interval, repeat, delay);
}

void Scheduler::scheduleOnce(const void* target, const TimerKey& key, TimerCallback callback, float delay,
                             bool paused) {
    // A one-shot is a timer whose interval is its delay and that never repeats.
    schedule(target, key, std::move(callback), delay, 0, 0, paused);
}

void Scheduler::unschedule(const void* target, const TimerKey& key) {
    if (Target* entry = find(target)) {
        if (Timer* timer = findTimer(*entry, key)) {
            timer->cancelled = true;
            dirty_ = true;
        }
    }
}

bool Scheduler::isScheduled(const void* target, const TimerKey& key) const {
    const Target* entry = find(target);
    return entry && findTimer(*entry, key);
}

void Scheduler::scheduleUpdate(const void* target, int priority, TimerCallback update, bool paused) {
    GX_ASSERT(target != nullptr, "an update needs a target");
    Target& entry = findOrAdd(target, paused);
    if (entry.update && !entry.update->cancelled) {
        // Assigning during a frame could destroy the function that is running, so then the call
        // changes nothing. The priority stays as it was in either case.
        if (!updating_) entry.update->callback = std::move(update);
        return;
    }
    auto added = std::make_unique<Update>();
    added->owner = &entry;
    added->priority = priority;
    added->callback = std::move(update);
    entry.update = added.get();
    // Inserting into updates_ now would shift the elements under the index of the running loop.
    if (updating_) {
        addedUpdates_.push_back(std::move(added));
        return;
    }
    // upper_bound puts the newcomer after those of equal priority: a 5 added to 0, 5, 10 lands
    // between 5 and 10.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const std::unique_ptr<Update>& u) { return p < u->priority; });
    updates_.insert(at, std::move(added));
}

void Scheduler::unscheduleUpdate(const void* target) {
    if (Target* entry = find(target); entry && entry->update) {
        entry->update->cancelled = true;
        // compact() frees the update without clearing this pointer, and keeps entries where it is
        // set, so it has to be cleared here.
        entry->update = nullptr;
        dirty_ = true;
    }
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    const Target* entry = find(target);
    return entry && entry->update && !entry->update->cancelled;
}

// Outside a frame the cancelled work stays allocated until the next update() or unscheduleAll().
void Scheduler::unscheduleAllForTarget(const void* target) {
    Target* entry = find(target);
    if (!entry) return;
    for (Timer* timer : entry->timers) timer->cancelled = true;
    if (entry->update) entry->update->cancelled = true;
    entry->update = nullptr;
    dirty_ = true;
}

void Scheduler::unscheduleAll() {
    for (auto& [pointer, entry] : targets_) {
        for (Timer* timer : entry->timers) timer->cancelled = true;
        if (entry->update) entry->update->cancelled = true;
        entry->update = nullptr;
    }
    for (auto& update : addedUpdates_) update->cancelled = true;
    dirty_ = true;
    // Inside a frame the callbacks may still be running, and update() compacts when they are done.
    if (!updating_) compact();
}

// A target without an entry is ignored, so pausing before anything is scheduled has no effect; the
// paused argument of the scheduling call decides then.
void Scheduler::setPaused(const void* target, bool paused) {
    Target* entry = find(target);
    if (!entry) return;
    entry->paused = paused;
    for (Timer* timer : entry->timers) timer->paused = paused;
}

void Scheduler::pauseTarget(const void* target) { setPaused(target, true); }
void Scheduler::resumeTarget(const void* target) { setPaused(target, false); }

bool Scheduler::isTargetPaused(const void* target) const {
    const Target* entry = find(target);
    return entry && entry->paused;
}

size_t Scheduler::timerCount() const {
    return std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->cancelled; });
}

// Fires as often as the interval fits into the elapsed time. With an interval of 0.5 and 0.1 left,
// a dt of 1.2 gives -1.1, so the timer fires at -1.1, -0.6 and -0.1 and ends with 0.4 left.
void Scheduler::advance(Timer& timer, double dt) {
    timer.untilNext -= dt;
    while (timer.untilNext <= kTimeEpsilon) {
        // The first firing after a delay reports the delay; every other one the interval.
        double sinceLast = timer.fired == 0 && timer.delay > 0 ? timer.delay : timer.interval;
        // A timer without an interval reports the frame time, even for its first firing after a
        // delay.
        if (timer.interval <= 0) sinceLast = dt;
        // A timer with a repeat of 2 fires three times: the third firing makes fired 3, which
        // exceeds 2.
        if (++timer.fired > timer.repeat && timer.repeat != kRepeatForever) {
            // Fires for the last time: cancel first, so that the callback may re-arm the key.
            timer.cancelled = true;
            dirty_ = true;
        }
        timer.callback(static_cast<float>(sinceLast));
        // The callback may have cancelled or paused this timer, and then catching up must stop at
        // once.
        if (timer.cancelled || timer.paused) return;
        // Adding an interval of zero would leave the loop without an end.
        if (timer.interval <= 0) {
            timer.untilNext = 0;  // once per frame
            return;
        }
        timer.untilNext += timer.interval;
    }
}

void Scheduler::update(float dt) {
    GX_ASSERT(!updating_, "the scheduler does not run inside its own frame");
    updating_ = true;
    // Timers scheduled from here on start counting at the end of this frame.
    const size_t timerCountAtStart = timers_.size();
    // Per-frame updates. Indices, not iterators: callbacks may schedule more (held aside).
    for (size_t i = 0; i < updates_.size(); ++i) {
        Update& update = *updates_[i];
        // The flags are read just before the call, so an update cancelled or paused by an earlier
        // callback of this frame is skipped.
        if (!update.cancelled && !update.owner->paused) update.callback(dt);
    }
    for (size_t i = 0; i < timerCountAtStart; ++i) {
        // The reference is to the timer itself, not to its slot in the vector, so it stays valid
        // when a callback adds timers and timers_ reallocates.
        Timer& timer = *timers_[i];
        if (!timer.cancelled && !timer.paused) advance(timer, dt);
    }
    updating_ = false;
    // Updates held aside join in the order they were scheduled and run for the first time in the
    // next frame.
    for (auto& added : addedUpdates_) {
        int priority = added->priority;
        auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                   [](int p, const std::unique_ptr<Update>& u) { return p < u->priority; });
        updates_.insert(at, std::move(added));
    }
    // The pointers moved from are null, and compact() would dereference them.
    addedUpdates_.clear();
    if (dirty_) compact();
}

// Entries drop their raw timer pointers before timers_ frees the timers, because the cancelled
// flag is read through those pointers. Must not run while a callback does.
void Scheduler::compact() {
    dirty_ = false;
    std::erase_if(updates_, [](const auto& u) { return u->cancelled; });
    std::erase_if(addedUpdates_, [](const auto& u) { return u->cancelled; });
    for (auto it = targets_.begin(); it != targets_.end();) {
        Target& entry = *it->second;
        std::erase_if(entry.timers, [](const Timer* t) { return t->cancelled; });
        // An entry without work goes together with its paused state, so the target starts afresh
        // when it is scheduled again.
        if (entry.timers.empty() && !entry.update) {
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(timers_, [](const auto& t) { return t->cancelled; });
}

}  // namespace engine
