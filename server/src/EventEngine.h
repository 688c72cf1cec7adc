#pragma once
// The stand-in's timed events: one world clock (the server's), the push hub, the stored event
// state and a ticker thread that moves every event on to the clock's time, so that phases
// change and simulated players act while nobody asks. Deterministic under the seed: what
// happens depends only on the seed and on the world time, not on when the ticker runs.
//
// The boss event is built in; the arena and the wars add theirs with add(). Endpoints reach an
// event through its accessor and call its own methods (each event has its own lock).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BossEvent.h"
#include "EventStore.h"
#include "PushHub.h"
#include "TimedEvent.h"

class EventEngine {
public:
    EventEngine(const Clock& clock, std::uint64_t seed, PushHub::Sender sender,
                BossEvent::Settings boss = BossEvent::Settings{});
    ~EventEngine();
    EventEngine(const EventEngine&) = delete;
    EventEngine& operator=(const EventEngine&) = delete;

    // Adds an event; before attachStore() and start().
    void add(std::unique_ptr<TimedEvent> event);
    // Before start(): restores every event from the store and keeps it there from now on.
    bool attachStore(std::unique_ptr<EventStore> store, std::string& error);

    void start(std::chrono::milliseconds period = std::chrono::milliseconds(100));
    void stop();
    // Every event to the clock's now (the ticker does this; tests without it call it).
    void tick();

    // A player asked for an event's index: from now on it gets that event's pushes.
    void watch(int uid, const std::string& topic) { hub_.watch(uid, topic); }
    // The socket login of a player was accepted: the snapshot of what it watches.
    void loggedIn(int uid);

    PushHub& hub() { return hub_; }
    BossEvent& boss() { return *boss_; }
    const EventContext& context() const { return context_; }

private:
    PushHub hub_;
    EventContext context_;
    std::unique_ptr<EventStore> store_;
    BossEvent* boss_ = nullptr;
    std::vector<std::unique_ptr<TimedEvent>> events_;  // fixed once the ticker runs
    std::thread ticker_;
    std::mutex tickerMutex_;
    std::condition_variable tickerWake_;
    bool running_ = false;
};
