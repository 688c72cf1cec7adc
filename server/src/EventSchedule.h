#pragma once
// The phases of a timed event on the world clock, in milliseconds. A cycle waits, runs and
// rests, then the next cycle starts: waiting [start, openAt), running [openAt, closeAt),
// ended [closeAt, end). Tests compress a schedule by giving short lengths or by moving a
// boundary (reopen, close).
//
// Countdowns follow what the client does with them: it counts a reported value down once a
// second and asks again when it drops below 1. So a counting phase never reports 0 or less,
// and a question that arrives up to two seconds before a boundary (a client tick that fired
// early) is answered as if the boundary had passed, which gives one refetch per boundary.

#include <cstdint>

#include <nlohmann/json.hpp>

enum class EventPhase { Waiting, Running, Ended };

struct EventCycle {
    std::int64_t start = 0;
    std::int64_t openAt = 0;
    std::int64_t closeAt = 0;
    std::int64_t end = 0;
};

class EventSchedule {
public:
    struct Lengths {
        std::int64_t waitMs = 0;
        std::int64_t runMs = 0;
        std::int64_t restMs = 0;
    };
    static constexpr std::int64_t kGraceMs = 2000;

    EventSchedule() = default;
    EventSchedule(std::int64_t startMs, Lengths lengths);

    const EventCycle& cycle() const { return cycle_; }
    const Lengths& lengths() const { return lengths_; }
    // How many cycles have ended since the first one; names the current boss, war, ...
    std::int64_t number() const { return number_; }

    EventPhase phaseAt(std::int64_t nowMs) const;
    // The phase as an index request sees it: with the grace before the open and the close.
    EventPhase phaseForIndex(std::int64_t nowMs) const;
    // Seconds left in the phase that counts down at nowMs, at least 1; 0 in the ended phase.
    int countdown(EventPhase phase, std::int64_t nowMs) const;

    // Moves on to the cycle that holds nowMs; how many cycles that skipped (0: still the same).
    std::int64_t rollTo(std::int64_t nowMs);
    // Test controls. waitFor starts a new cycle that opens ms from now; runFor opens the
    // current cycle (if it is not open yet) and closes it ms from now; restart starts a new
    // cycle with other lengths. Later phases keep their lengths.
    void waitFor(std::int64_t nowMs, std::int64_t ms);
    void runFor(std::int64_t nowMs, std::int64_t ms);
    void restart(std::int64_t nowMs, Lengths lengths);

    // The stored form: the cycle, its number and the lengths.
    struct Stored {
        EventCycle cycle;
        std::int64_t number = 0;
        Lengths lengths;
    };
    Stored stored() const { return {cycle_, number_, lengths_}; }
    static EventSchedule fromStored(const Stored& stored);
    // The same as members of an event's stored row ("cycle", "number", "lengths"); reading
    // throws nlohmann::json's exceptions for a row that lacks them.
    void storeInto(nlohmann::json& row) const;
    static EventSchedule fromRow(const nlohmann::json& row);

private:
    EventCycle cycle_;
    std::int64_t number_ = 0;
    Lengths lengths_;
};

// ceil((boundaryMs - nowMs) / 1000), at least 1.
int secondsUntil(std::int64_t boundaryMs, std::int64_t nowMs);
