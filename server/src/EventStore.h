#pragma once
// Stored state of the timed events and of other server-wide records that must survive a
// restart (event results, collected flags, code use): one JSON row per name, in its own table
// of the state file. The file is shared with the player rows (StateStore) over a second
// connection, which waits a while for the other one's writes.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct sqlite3;

class EventStore {
public:
    // Nothing (with the error) when the file cannot be used.
    static std::unique_ptr<EventStore> open(const std::string& path, std::string& error);
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    struct Loaded {
        std::optional<nlohmann::json> state;  // nothing: never stored
        std::string error;                    // set when the stored row is damaged
    };
    Loaded load(const std::string& name);
    // One transaction; false (and logged) when the file refused it.
    bool save(const std::string& name, const nlohmann::json& state);

private:
    explicit EventStore(sqlite3* db) : db_(db) {}
    std::mutex mutex_;  // events save from the ticker and from requests, each under its own lock
    sqlite3* db_;
};
