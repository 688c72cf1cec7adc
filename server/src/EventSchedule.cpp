/*
 * Works out which phase of a wait, run and rest cycle a given time falls in, and moves the cycle's
 * boundaries. It reads no clock: the caller passes the time in and calls rollTo first, because the
 * phase queries look only at the current cycle and report any time past its close as ended. The
 * cycle number grows with each new cycle, whether time or a control started it.
 */
#include "EventSchedule.h"

#include <algorithm>

int secondsUntil(std::int64_t boundaryMs, std::int64_t nowMs)
{
    const std::int64_t left = boundaryMs - nowMs;
    // Rounds up: 1500 ms left gives 2499 / 1000 = 2, while 0 ms gives 0 and is raised to 1.
    return static_cast<int>(std::max<std::int64_t>(1, (left + 999) / 1000));
}

namespace {

EventCycle cycleFrom(std::int64_t start, const EventSchedule::Lengths& lengths)
{
    EventCycle cycle;
    cycle.start = start;
    cycle.openAt = start + lengths.waitMs;
    cycle.closeAt = cycle.openAt + lengths.runMs;
    cycle.end = cycle.closeAt + lengths.restMs;
    return cycle;
}

}  // namespace

EventSchedule::EventSchedule(std::int64_t startMs, Lengths lengths)
    : cycle_(cycleFrom(startMs, lengths)), lengths_(lengths)
{
}

EventPhase EventSchedule::phaseAt(std::int64_t nowMs) const
{
    if (nowMs < cycle_.openAt) return EventPhase::Waiting;
    if (nowMs < cycle_.closeAt) return EventPhase::Running;
    return EventPhase::Ended;
}

// A run shorter than the grace can be stepped over whole: 500 ms before a 1000 ms run opens, its
// close is 1500 ms away, so the answer is already Ended.
EventPhase EventSchedule::phaseForIndex(std::int64_t nowMs) const
{
    const EventPhase phase = phaseAt(nowMs);
    // The rest has no countdown on the client, so the end of a cycle needs no grace.
    if (phase == EventPhase::Waiting && cycle_.openAt - nowMs <= kGraceMs)
        return cycle_.closeAt - nowMs <= kGraceMs ? EventPhase::Ended : EventPhase::Running;
    if (phase == EventPhase::Running && cycle_.closeAt - nowMs <= kGraceMs) return EventPhase::Ended;
    return phase;
}

// The phase comes from the caller so that it can be the one phaseForIndex chose: 1500 ms before a
// 60 s run opens, Running counts to the close and gives 62.
int EventSchedule::countdown(EventPhase phase, std::int64_t nowMs) const
{
    switch (phase) {
    case EventPhase::Waiting: return secondsUntil(cycle_.openAt, nowMs);
    case EventPhase::Running: return secondsUntil(cycle_.closeAt, nowMs);
    case EventPhase::Ended: return 0;
    }
    return 0;
}

std::int64_t EventSchedule::rollTo(std::int64_t nowMs)
{
    // Measured on the boundaries, not the lengths, since the controls may have moved them; a
    // single skip then starts exactly at the old end.
    const std::int64_t period = cycle_.end - cycle_.start;
    if (nowMs < cycle_.end) return 0;
    // A period of 0 would never end a cycle; a long pause skips the cycles it missed at once.
    const std::int64_t skipped = period > 0 ? 1 + (nowMs - cycle_.end) / period : 1;
    // With start 0 and period 100, time 250 skips 1 + 150 / 100 = 2 cycles and starts at 200.
    const std::int64_t start = period > 0 ? cycle_.start + skipped * period : nowMs;
    cycle_ = cycleFrom(start, lengths_);
    number_ += skipped;
    return skipped;
}

void EventSchedule::waitFor(std::int64_t nowMs, std::int64_t ms)
{
    ++number_;  // a new cycle: a fresh boss, a new war
    cycle_ = cycleFrom(nowMs, lengths_);
    // The close and the end build on the new opening, so they are recomputed after it, in this
    // order.
    cycle_.openAt = nowMs + std::max<std::int64_t>(0, ms);
    cycle_.closeAt = cycle_.openAt + lengths_.runMs;
    cycle_.end = cycle_.closeAt + lengths_.restMs;
}

void EventSchedule::runFor(std::int64_t nowMs, std::int64_t ms)
{
    // An opening already past is kept and a future one is pulled to now. During the rest this
    // reopens the same cycle, with its number unchanged.
    cycle_.openAt = std::min(cycle_.openAt, nowMs);
    cycle_.start = std::min(cycle_.start, cycle_.openAt);
    cycle_.closeAt = nowMs + std::max<std::int64_t>(0, ms);
    cycle_.end = cycle_.closeAt + lengths_.restMs;
}

void EventSchedule::restart(std::int64_t nowMs, Lengths lengths)
{
    ++number_;
    lengths_ = lengths;
    cycle_ = cycleFrom(nowMs, lengths_);
}

EventSchedule EventSchedule::fromStored(const Stored& stored)
{
    EventSchedule schedule;
    // Copied rather than rebuilt from the lengths, which would lose moved boundaries.
    schedule.cycle_ = stored.cycle;
    schedule.number_ = stored.number;
    schedule.lengths_ = stored.lengths;
    return schedule;
}

void EventSchedule::storeInto(nlohmann::json& row) const
{
    row["cycle"] = {{"start", cycle_.start}, {"open_at", cycle_.openAt}, {"close_at", cycle_.closeAt}, {"end", cycle_.end}};
    row["number"] = number_;
    row["lengths"] = {{"wait", lengths_.waitMs}, {"run", lengths_.runMs}, {"rest", lengths_.restMs}};
}

EventSchedule EventSchedule::fromRow(const nlohmann::json& row)
{
    Stored stored;
    const auto& cycle = row.at("cycle");
    // Filled by position, so the order must match the fields of EventCycle.
    stored.cycle = {cycle.at("start").get<std::int64_t>(), cycle.at("open_at").get<std::int64_t>(),
                    cycle.at("close_at").get<std::int64_t>(), cycle.at("end").get<std::int64_t>()};
    stored.number = row.at("number").get<std::int64_t>();
    const auto& lengths = row.at("lengths");
    stored.lengths = {lengths.at("wait").get<std::int64_t>(), lengths.at("run").get<std::int64_t>(),
                      lengths.at("rest").get<std::int64_t>()};
    return fromStored(stored);
}
