#pragma once
// What the event engine asks of a timed event (the world boss; later the arena and the wars).
// Each event guards its own state with its own lock, moves itself on to the world clock's
// time whenever the engine ticks or a request reaches it, pushes to its watchers through the
// hub and stores itself after each change.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class Clock;
class EventStore;
class PushHub;

// What every event shares: the world clock, the pushes, the stored state and the seed.
struct EventContext {
    const Clock& clock;
    PushHub& hub;
    std::uint64_t seed = 1;
    EventStore* store = nullptr;  // null: the events live in memory only

    std::int64_t nowMs() const;
    // A reproducible random number for (stream, draw): the same seed gives the same event.
    std::uint64_t random(std::uint64_t stream, std::uint64_t draw) const;
    // Stores the state of the named event; true when there is no store.
    bool save(const std::string& name, const nlohmann::json& state) const;
};

class TimedEvent {
public:
    virtual ~TimedEvent() = default;
    // The index path its watchers asked for last ("wbb/index", ...).
    virtual std::string topic() const = 0;
    // The name of its row in the event store.
    virtual std::string storeName() const = 0;
    // Puts back a stored state; false (with the error) when it cannot be read.
    virtual bool restore(const nlohmann::json& state, std::string& error) = 0;
    // Phase changes and simulated players up to the world clock's now.
    virtual void advance() = 0;
    // One push for a watcher that just logged in, holding only members that replace state
    // (never report lines), so that pushes lost while it was away heal; nothing when the
    // event has nothing to show.
    virtual std::optional<nlohmann::json> snapshotFor(int uid) = 0;
};
