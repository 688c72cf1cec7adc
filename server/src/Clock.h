#pragma once
// Time source of the world (seconds since the epoch). The server uses the system clock;
// tests use the manual clock so that action points, sessions and daily resets advance
// without waiting.

#include <atomic>
#include <chrono>
#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowSeconds() const = 0;
    // Timed events count their phases in milliseconds; a clock without a finer source
    // reports whole seconds.
    virtual std::int64_t nowMilliseconds() const { return nowSeconds() * 1000; }
};

class SystemClock final : public Clock {
public:
    std::int64_t nowSeconds() const override
    {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }
    std::int64_t nowMilliseconds() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t start = 1'700'000'000) : now_(start) {}
    std::int64_t nowSeconds() const override { return now_.load(); }
    void advance(std::int64_t seconds) { now_ += seconds; }
    void set(std::int64_t seconds) { now_ = seconds; }

private:
    std::atomic<std::int64_t> now_;
};

// Shifts another clock forward; the test controls of a running server use it to make
// time pass (expire sessions, refill action points) without touching the system clock.
class OffsetClock final : public Clock {
public:
    explicit OffsetClock(const Clock& base) : base_(base) {}
    std::int64_t nowSeconds() const override { return base_.nowSeconds() + offset_.load(); }
    std::int64_t nowMilliseconds() const override { return base_.nowMilliseconds() + offset_.load() * 1000; }
    void advance(std::int64_t seconds) { offset_ += seconds; }

private:
    const Clock& base_;
    std::atomic<std::int64_t> offset_{0};
};
