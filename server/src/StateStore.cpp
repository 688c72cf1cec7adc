#include "StateStore.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "SqliteStatement.h"
#include "engine/base/Log.h"

namespace {

using Statement = SqliteStatement;

}  // namespace

StateStore::Opened StateStore::open(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        std::string error = "cannot open state file " + path + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        return {nullptr, error};
    }
    std::unique_ptr<StateStore> store(new StateStore(db));
    // WAL with full sync: a committed answer survives a crash of the process or the machine.
    if (!store->exec("PRAGMA journal_mode=WAL") || !store->exec("PRAGMA synchronous=FULL") ||
        !store->exec("CREATE TABLE IF NOT EXISTS players (uid INTEGER PRIMARY KEY, state TEXT NOT NULL)") ||
        !store->exec("CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL)"))
        return {nullptr, "state file " + path + " is not usable: " + sqlite3_errmsg(db)};
    return {std::move(store), {}};
}

StateStore::~StateStore() { sqlite3_close(db_); }

bool StateStore::exec(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    engine::logAt(engine::LogLevel::Error, "state: %s failed: %s", sql, message ? message : "?");
    sqlite3_free(message);
    return false;
}

std::optional<StateStore::Contents> StateStore::load(std::string& error)
{
    Contents contents;
    {
        Statement rows(db_, "SELECT uid, state FROM players");
        while (sqlite3_step(rows.handle) == SQLITE_ROW) {
            const int uid = sqlite3_column_int(rows.handle, 0);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.handle, 1));
            const auto json = nlohmann::json::parse(text ? text : "", nullptr, false);
            if (json.is_discarded() || !json.is_object()) {
                error = "stored player " + std::to_string(uid) + " is not readable";
                return std::nullopt;
            }
            Player player = json.get<Player>();
            player.uid = uid;
            contents.players.emplace(uid, std::move(player));
        }
    }
    Statement counters(db_, "SELECT name, value FROM counters");
    while (sqlite3_step(counters.handle) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(counters.handle, 0));
        const int value = sqlite3_column_int(counters.handle, 1);
        if (name == "next_uid") contents.nextUid = value;
        if (name == "next_bid") contents.nextBid = value;
    }
    return contents;
}

bool StateStore::save(const Player& player, int nextUid, int nextBid)
{
    if (!exec("BEGIN IMMEDIATE")) return false;
    bool ok = true;
    {
        Statement row(db_, "INSERT OR REPLACE INTO players (uid, state) VALUES (?, ?)");
        const std::string state = nlohmann::json(player).dump();
        sqlite3_bind_int(row.handle, 1, player.uid);
        sqlite3_bind_text(row.handle, 2, state.c_str(), static_cast<int>(state.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(row.handle) == SQLITE_DONE;
    }
    for (const auto& [name, value] : {std::pair{"next_uid", nextUid}, std::pair{"next_bid", nextBid}}) {
        if (!ok) break;
        Statement counter(db_, "INSERT OR REPLACE INTO counters (name, value) VALUES (?, ?)");
        sqlite3_bind_text(counter.handle, 1, name, -1, SQLITE_STATIC);
        sqlite3_bind_int(counter.handle, 2, value);
        ok = sqlite3_step(counter.handle) == SQLITE_DONE;
    }
    if (!ok) {
        engine::logAt(engine::LogLevel::Error, "state: saving player %d failed: %s", player.uid, sqlite3_errmsg(db_));
        exec("ROLLBACK");
        return false;
    }
    return exec("COMMIT");
}
