/*
 * Keeps JSON objects as text in an SQLite table, one row per name. open() prepares the connection
 * and the table before an object exists; load() and save() then hold mutex_ for their whole run,
 * so threads can share one store.
 */
#include "EventStore.h"

#include <sqlite3.h>

#include "SqliteStatement.h"
#include "engine/base/Log.h"

namespace {

constexpr int kBusyWaitMs = 2000;

}  // namespace

std::unique_ptr<EventStore> EventStore::open(const std::string& path, std::string& error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        error = "cannot open state file " + path + ": " + sqlite3_errmsg(db);
        // A failed open usually still yields a handle, which holds the error text and must be
        // closed after reading it.
        sqlite3_close(db);
        return nullptr;
    }
    // Set before the first statement, so creating the table already waits up to 2000 ms for
    // another connection's lock.
    sqlite3_busy_timeout(db, kBusyWaitMs);
    char* message = nullptr;
    if (sqlite3_exec(db, "PRAGMA synchronous=FULL; CREATE TABLE IF NOT EXISTS event_state "
                         "(name TEXT PRIMARY KEY, state TEXT NOT NULL)", nullptr, nullptr, &message) != SQLITE_OK) {
        error = "state file " + path + " has no room for the events: " + (message ? message : "?");
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<EventStore>(new EventStore(db));
}

EventStore::~EventStore() { sqlite3_close(db_); }

EventStore::Loaded EventStore::load(const std::string& name)
{
    std::lock_guard lock(mutex_);
    SqliteStatement row(db_, "SELECT state FROM event_state WHERE name = ?");
    sqlite3_bind_text(row.handle, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(row.handle) != SQLITE_ROW) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row.handle, 0));
    auto state = nlohmann::json::parse(text ? text : "", nullptr, false);
    // The error text tells a damaged row from one never stored; both come without a state.
    if (state.is_discarded() || !state.is_object()) return {std::nullopt, "stored event state " + name + " is not readable"};
    return {std::move(state), {}};
}

bool EventStore::save(const std::string& name, const nlohmann::json& state)
{
    std::lock_guard lock(mutex_);
    SqliteStatement row(db_, "INSERT OR REPLACE INTO event_state (name, state) VALUES (?, ?)");
    const std::string text = state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    sqlite3_bind_text(row.handle, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(row.handle, 2, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    // No transaction is open, so the statement commits by itself and SQLITE_DONE means the row is
    // stored.
    if (sqlite3_step(row.handle) == SQLITE_DONE) return true;
    engine::logAt(engine::LogLevel::Error, "state: saving event %s failed: %s", name.c_str(), sqlite3_errmsg(db_));
    return false;
}
