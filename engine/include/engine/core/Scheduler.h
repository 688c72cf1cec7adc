#pragma once
// Timers and per-frame updates on the main thread, driven by the director's frame.
//
// Targets are plain pointers to anything (nodes, singletons, managers). The scheduler never
// retains or dereferences them: whoever schedules on a target unschedules it before the target
// dies (nodes do so in their destructor; other objects in theirs).
//
// Rules the game relies on:
// - A timer is identified by (target, key). Scheduling a repeating timer that is already
//   scheduled as a repeating timer only changes its interval; its elapsed time, repeat count and
//   callback stay. Scheduling anything else under a live key re-arms it: a one-shot scheduled
//   again waits its whole delay again, from the frame in which it was re-armed.
// - First firing: after `delay` when delay > 0, otherwise after `interval`; then every
//   `interval`. A timer fires 1 + repeat times (kRepeatForever: until unscheduled).
// - Catch-up: a timer shorter than a frame fires once for every whole interval that elapsed in
//   the frame, carrying the remainder to the next frame, so that virtual time is exact: a 0.005 s
//   timer fires 200 times in one virtual second whatever the frame length. Interval 0 means once
//   per frame. The callback's dt is the virtual time since its previous firing (the interval,
//   the delay for the first firing after a delay, the frame's dt for interval 0).
// - Per-frame updates run before timers each frame, lowest priority first, then in order of
//   scheduling; then each timer, in the order they were scheduled (re-arming counts as new),
//   fires as often as it is due.
// - Callbacks may schedule and unschedule anything, including themselves and every timer of
//   their own target, and may destroy their target. What is scheduled during a frame starts
//   counting at the end of that frame.
// - A paused target neither fires nor accumulates time. Nodes pause their timers while off stage.

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

using TimerCallback = std::function<void(float dt)>;

// Names a timer of a target: free text, or the member function that the timer calls.
class TimerKey {
public:
    TimerKey(std::string_view name) : bytes_(name) {}
    TimerKey(const char* name) : bytes_(name) {}
    TimerKey(std::string name) : bytes_(std::move(name)) {}

    // The key of a timer that calls a member function: the same function gives the same key.
    template <class T, class R, class... A>
    static TimerKey of(R (T::*method)(A...)) {
        std::string bytes(1 + sizeof method, '\0');
        bytes[0] = '\x01';  // no text key starts with this byte
        std::memcpy(bytes.data() + 1, &method, sizeof method);
        return TimerKey(std::move(bytes));
    }

    const std::string& bytes() const { return bytes_; }
    bool operator==(const TimerKey&) const = default;

private:
    std::string bytes_;
};

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // `paused` applies when the target has nothing scheduled yet; otherwise the target's
    // current pause state holds.
    void schedule(const void* target, const TimerKey& key, TimerCallback callback, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0, bool paused = false);
    void scheduleOnce(const void* target, const TimerKey& key, TimerCallback callback, float delay,
                      bool paused = false);
    void unschedule(const void* target, const TimerKey& key);
    bool isScheduled(const void* target, const TimerKey& key) const;

    // Member-function forms: schedule(&GameClock::tick, clock, 1.0f).
    template <class T>
    void schedule(void (T::*method)(float), T* target, float interval, unsigned repeat = kRepeatForever,
                  float delay = 0, bool paused = false) {
        schedule(target, TimerKey::of(method), [target, method](float dt) { (target->*method)(dt); },
                 interval, repeat, delay, paused);
    }
    template <class T>
    void scheduleOnce(void (T::*method)(float), T* target, float delay, bool paused = false) {
        scheduleOnce(target, TimerKey::of(method), [target, method](float dt) { (target->*method)(dt); },
                     delay, paused);
    }
    template <class T>
    void unschedule(void (T::*method)(float), T* target) {
        unschedule(target, TimerKey::of(method));
    }

    // One per-frame update per target; scheduling it again changes nothing but the callback.
    void scheduleUpdate(const void* target, int priority, TimerCallback update, bool paused = false);
    template <class T>
    void scheduleUpdate(void (T::*method)(float), T* target, int priority = 0, bool paused = false) {
        scheduleUpdate(target, priority, [target, method](float dt) { (target->*method)(dt); }, paused);
    }
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // Drops the target's timers and its per-frame update.
    void unscheduleAllForTarget(const void* target);
    // Drops everything (used when the director is reset).
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Runs one frame: per-frame updates, then timers.
    void update(float dt);

    // Live timers (not counting per-frame updates), for tests and diagnostics.
    size_t timerCount() const;

private:
    struct Timer;
    struct Update;
    struct Target;

    Target* find(const void* target) const;
    Target& findOrAdd(const void* target, bool paused);
    static Timer* findTimer(const Target& entry, const TimerKey& key);
    void addTimer(Target& entry, const TimerKey& key, TimerCallback callback, float interval,
                  unsigned repeat, float delay);
    void advance(Timer& timer, double dt);
    void setPaused(const void* target, bool paused);
    void compact();

    std::unordered_map<const void*, std::unique_ptr<Target>> targets_;
    std::vector<std::unique_ptr<Timer>> timers_;         // in scheduling order
    std::vector<std::unique_ptr<Update>> updates_;       // by priority, then scheduling order
    std::vector<std::unique_ptr<Update>> addedUpdates_;  // scheduled while updates run
    bool updating_ = false;
    bool dirty_ = false;  // something was cancelled and awaits compaction
};

}  // namespace engine
