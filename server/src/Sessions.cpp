/*
 * Keeps the sessions in one map by token, guarded by one mutex. open() replaces the player's
 * earlier sessions and resolve() restarts a token's idle time. No timer runs: expired entries go
 * when open() sweeps the map or resolve() meets them.
 */
#include "Sessions.h"

#include <random>

Sessions::Sessions(const Clock& clock, std::int64_t lifetimeSeconds)
    : clock_(clock), lifetime_(lifetimeSeconds)
{
}

std::string Sessions::randomHex(std::size_t bytes)
{
    // Tokens must not be guessable, so they come from the system's entropy, not the seed.
    static thread_local std::random_device device;
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i) {
        const unsigned value = device() & 0xff;
        out += digits[value >> 4];
        out += digits[value & 15];
    }
    return out;
}

bool Sessions::expired(const Session& session) const
{
    // Idle time equal to the lifetime still counts as live: with 86400, a token expires at 86401
    // seconds.
    return clock_.nowSeconds() - session.lastSeen > lifetime_;
}

Sessions::Opened Sessions::open(int uid)
{
    Opened opened{randomHex(16), randomHex(12)};
    std::lock_guard lock(mutex_);
    // Sweeps out other players' expired sessions too, so abandoned tokens do not pile up.
    std::erase_if(byToken_, [&](const auto& entry) { return entry.second.uid == uid || expired(entry.second); });
    byToken_[opened.token] = Session{uid, opened.socketKey, clock_.nowSeconds()};
    return opened;
}

std::optional<int> Sessions::resolve(const std::string& token)
{
    std::lock_guard lock(mutex_);
    const auto found = byToken_.find(token);
    if (found == byToken_.end()) return std::nullopt;
    if (expired(found->second)) {
        byToken_.erase(found);
        return std::nullopt;
    }
    found->second.lastSeen = clock_.nowSeconds();
    return found->second.uid;
}

void Sessions::close(const std::string& token)
{
    std::lock_guard lock(mutex_);
    byToken_.erase(token);
}

bool Sessions::acceptsSocketKey(int uid, const std::string& key)
{
    std::lock_guard lock(mutex_);
    // Leaves lastSeen alone, so a socket login does not prolong the session.
    for (const auto& [token, session] : byToken_)
        if (session.uid == uid && session.socketKey == key && !expired(session)) return true;
    return false;
}
