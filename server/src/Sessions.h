#pragma once
// Session tokens of signed-in players. A login opens a session (and ends the player's older
// ones); a token that has been idle longer than the session lifetime is gone. Each session
// also carries the key that the player's event-socket login must present. Tokens live only in
// memory: they are secrets, so they are never written to the state file.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Clock.h"

class Sessions {
public:
    Sessions(const Clock& clock, std::int64_t lifetimeSeconds);

    struct Opened {
        std::string token;
        std::string socketKey;
    };
    Opened open(int uid);
    // The player of a live token (its idle time starts again), or nothing.
    std::optional<int> resolve(const std::string& token);
    void close(const std::string& token);
    bool acceptsSocketKey(int uid, const std::string& key);
    // Random bytes from the system's entropy as lower-case hex: tokens must not be guessable.
    static std::string randomHex(std::size_t bytes);

private:
    struct Session {
        int uid;
        std::string socketKey;
        std::int64_t lastSeen;
    };
    bool expired(const Session& session) const;

    const Clock& clock_;
    const std::int64_t lifetime_;
    std::mutex mutex_;
    std::map<std::string, Session> byToken_;
};
