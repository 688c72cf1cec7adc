#pragma once
// The world's persistent state in one SQLite file: a row per player (its state as JSON) and
// the id counters. Every change is one transaction committed before the answer goes out, so a
// crash loses at most the answer in flight. Safe to call from several threads: saves take
// turns. A file another process holds locked is waited for a bounded time, then the save fails.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Player.h"

struct sqlite3;

class StateStore {
public:
    struct Opened;
    // busyWaitMs: how long a save waits for a file another connection has locked.
    static Opened open(const std::string& path, int busyWaitMs = 2000);
    ~StateStore();
    StateStore(const StateStore&) = delete;
    StateStore& operator=(const StateStore&) = delete;

    struct Contents {
        std::map<int, Player> players;
        int nextUid = 0;  // 0: never stored; else above every stored uid, damaged ones too
        int nextBid = 0;
        std::vector<int> skipped;  // damaged rows left out (skipDamaged)
    };
    // Nothing when a stored row cannot be read (the error names its uid and what is wrong);
    // with skipDamaged such rows are left out (and logged) instead. The rows stay as they are.
    std::optional<Contents> load(std::string& error, bool skipDamaged = false);
    // Writes the player and the counters in one transaction; false (and logged) on failure.
    bool save(const Player& player, int nextUid, int nextBid);

private:
    explicit StateStore(sqlite3* db) : db_(db) {}
    bool exec(const char* sql);
    bool write(const Player& player, int nextUid, int nextBid);
    std::mutex mutex_;
    sqlite3* db_;
};

struct StateStore::Opened {
    std::unique_ptr<StateStore> store;
    std::string error;
};
