#pragma once
// The world's persistent state in one SQLite file: a row per player (its state as JSON) and
// the id counters. Every change is one transaction committed before the answer goes out, so a
// crash loses at most the answer in flight.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Player.h"

struct sqlite3;

class StateStore {
public:
    struct Opened;
    static Opened open(const std::string& path);
    ~StateStore();
    StateStore(const StateStore&) = delete;
    StateStore& operator=(const StateStore&) = delete;

    struct Contents {
        std::map<int, Player> players;
        int nextUid = 0;  // 0: never stored
        int nextBid = 0;
    };
    // Nothing when a stored row cannot be read (the error says which).
    std::optional<Contents> load(std::string& error);
    // Writes the player and the counters in one transaction; false (and logged) on failure.
    bool save(const Player& player, int nextUid, int nextBid);

private:
    explicit StateStore(sqlite3* db) : db_(db) {}
    bool exec(const char* sql);
    sqlite3* db_;
};

struct StateStore::Opened {
    std::unique_ptr<StateStore> store;
    std::string error;
};
