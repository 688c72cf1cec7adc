#pragma once
// Paces the event pushes of one socket connection: at most one frame per interval (the client
// handles one message per frame of its own and lags behind a burst). A message that has to
// wait is folded into the one waiting before it when both carry the same "cmd": members that
// hold state take the newer value, report lines ("fight_record", "my_atk_record") are
// appended, so every line still reaches the client once and in order.

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

#include <nlohmann/json.hpp>

class PushPacer {
public:
    using Clock = std::chrono::steady_clock;
    explicit PushPacer(std::chrono::milliseconds interval) : interval_(interval) {}

    // false when too many messages of different commands wait: a client that falls that far
    // behind is not reading.
    bool add(nlohmann::json message);
    // The next message if one may go at `now`.
    std::optional<nlohmann::json> take(Clock::time_point now);
    // When the next waiting message may go; nothing when none waits.
    std::optional<Clock::time_point> nextDue() const;

    static constexpr std::size_t kMaxWaiting = 8;
    // The client keeps the last ten lines of a list; a fold keeps a few more than that.
    static constexpr std::size_t kMaxFoldedLines = 20;
    // Folding stops below the client's frame limit, with room to spare.
    static constexpr std::size_t kMaxFoldedBytes = 16 * 1024;

    // Folds `next` into `waiting`; false when they cannot be one message.
    static bool fold(nlohmann::json& waiting, const nlohmann::json& next);

private:
    std::chrono::milliseconds interval_;
    std::deque<nlohmann::json> waiting_;
    std::optional<Clock::time_point> lastSent_;
};
