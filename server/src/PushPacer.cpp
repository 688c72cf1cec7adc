/*
 * Holds outgoing messages in a queue: add folds a message into the last one or appends it, and
 * take releases the front one once the interval since the last send is over. It has no timer or
 * lock of its own, so the caller asks nextDue when to come back and must keep calls from
 * overlapping.
 */
#include "PushPacer.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 2> kAppendedMembers = {"fight_record", "my_atk_record"};

bool isAppended(const std::string& member)
{
    for (auto appended : kAppendedMembers)
        if (member == appended) return true;
    return false;
}

}  // namespace

bool PushPacer::fold(nlohmann::json& waiting, const nlohmann::json& next)
{
    if (!waiting.is_object() || !next.is_object() || waiting.value("cmd", "") != next.value("cmd", "")) return false;
    // Works on a copy, so waiting stays untouched if the size check below refuses the result.
    nlohmann::json folded = waiting;
    for (const auto& [key, value] : next.items()) {
        // Only "data" that is an object on both sides is merged member by member. Any other key,
        // or one new to the waiting message, takes the newer value whole.
        if (key != "data" || !value.is_object() || !folded[key].is_object()) {
            folded[key] = value;
            continue;
        }
        nlohmann::json& data = folded[key];
        for (const auto& [member, item] : value.items()) {
            if (!isAppended(member) || !item.is_array() || !data[member].is_array()) {
                data[member] = item;
                continue;
            }
            nlohmann::json& lines = data[member];
            for (const auto& line : item) lines.push_back(line);
            // Drops the oldest lines: 15 waiting and 8 new make 23, so the first 3 go.
            if (lines.size() > kMaxFoldedLines) lines.erase(lines.begin(), lines.end() - kMaxFoldedLines);
        }
    }
    if (folded.dump().size() > kMaxFoldedBytes) return false;
    waiting = std::move(folded);
    return true;
}

bool PushPacer::add(nlohmann::json message)
{
    // Looks at the last message only, so commands never overtake each other. Folding comes before
    // the limit check because it needs no extra place in a full queue.
    if (!waiting_.empty() && fold(waiting_.back(), message)) return true;
    if (waiting_.size() >= kMaxWaiting) return false;
    waiting_.push_back(std::move(message));
    return true;
}

std::optional<PushPacer::Clock::time_point> PushPacer::nextDue() const
{
    if (waiting_.empty()) return std::nullopt;
    // Before the first send every moment is late enough, so the first message goes at once.
    if (!lastSent_) return Clock::time_point::min();
    return *lastSent_ + interval_;
}

std::optional<nlohmann::json> PushPacer::take(Clock::time_point now)
{
    const auto due = nextDue();
    if (!due || now < *due) return std::nullopt;
    nlohmann::json message = std::move(waiting_.front());
    waiting_.pop_front();
    // Counts from the real send time, not the due time, so a late send is not followed by a burst.
    lastSent_ = now;
    return message;
}
