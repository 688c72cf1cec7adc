/*
 * Keeps the players and the id counters in SQLite over one connection, which the store owns until
 * its destructor closes it. open() prepares the journal and the tables, load() turns the rows back
 * into players, and save() wraps write() in a transaction so that a player and both counters are
 * stored together or not at all. The mutex is held for the whole transaction, because a
 * transaction belongs to the connection and saves from two threads would otherwise mix.
 */
#include "StateStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <string_view>

#include <nlohmann/json.hpp>

#include "SqliteStatement.h"
#include "engine/base/Log.h"

namespace {

using Statement = SqliteStatement;

}  // namespace

StateStore::Opened StateStore::open(const std::string& path, int busyWaitMs)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // SQLite normally hands out a handle even when opening fails, so the message is read from
        // it first and the handle then closed.
        std::string error = "cannot open state file " + path + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        return {nullptr, error};
    }
    // From here the store owns db, and the failure return below closes it through the destructor.
    std::unique_ptr<StateStore> store(new StateStore(db));
    // Set before the first statements, so that these too wait for a locked file.
    sqlite3_busy_timeout(db, busyWaitMs);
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

std::optional<StateStore::Contents> StateStore::load(std::string& error, bool skipDamaged)
{
    Contents contents;
    int highestUid = 0;
    {
        Statement rows(db_, "SELECT uid, state FROM players");
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(rows.handle)) == SQLITE_ROW) {
            const int uid = sqlite3_column_int(rows.handle, 0);
            // Taken before the row is judged, so that damaged rows count towards the highest uid.
            highestUid = std::max(highestUid, uid);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.handle, 1));
            std::string damage;
            // With exceptions turned off, bad text gives a discarded value. A null or empty column
            // ends up the same way.
            const auto json = nlohmann::json::parse(text ? text : "", nullptr, false);
            Player player;
            if (json.is_discarded() || !json.is_object()) {
                damage = "is not a JSON object";
            } else {
                try {
                    // Text that is a valid object can still fail to convert into a Player, and
                    // that counts as damage too.
                    player = json.get<Player>();
                } catch (const std::exception& e) {
                    damage = e.what();
                }
            }
            if (!damage.empty()) {
                const std::string what = "stored player " + std::to_string(uid) + " is damaged: " + damage;
                if (!skipDamaged) {
                    error = what + " (--skip-damaged-players starts without it)";
                    return std::nullopt;
                }
                engine::logAt(engine::LogLevel::Warning, "state: %s; left out", what.c_str());
                contents.skipped.push_back(uid);
                continue;
            }
            // The key column decides the uid, whatever the JSON holds.
            player.uid = uid;
            contents.players.emplace(uid, std::move(player));
        }
        // The loop also stops on a read error. Without this check, the players read so far would
        // pass for the whole set.
        if (step != SQLITE_DONE) {
            error = std::string("the stored players cannot be read: ") + sqlite3_errmsg(db_);
            return std::nullopt;
        }
    }
    Statement counters(db_, "SELECT name, value FROM counters");
    while (sqlite3_step(counters.handle) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(counters.handle, 0));
        const int value = sqlite3_column_int(counters.handle, 1);
        if (!name) continue;
        if (std::string_view(name) == "next_uid") contents.nextUid = value;
        if (std::string_view(name) == "next_bid") contents.nextBid = value;
    }
    // A row left out keeps its uid: a new player must not overwrite it.
    if (highestUid > 0) contents.nextUid = std::max(contents.nextUid, highestUid + 1);
    return contents;
}

bool StateStore::save(const Player& player, int nextUid, int nextBid)
{
    std::lock_guard lock(mutex_);
    // IMMEDIATE asks for the write lock at once, so a file that stays locked fails here, before
    // anything is written.
    if (!exec("BEGIN IMMEDIATE")) return false;
    if (write(player, nextUid, nextBid) && exec("COMMIT")) return true;
    // Logged before the rollback, which could replace the connection's error text.
    engine::logAt(engine::LogLevel::Error, "state: saving player %d failed: %s", player.uid, sqlite3_errmsg(db_));
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");  // a failed COMMIT leaves the transaction open
    return false;
}

// Expects the transaction opened by save(). On false, rows already written are left for the caller
// to roll back.
bool StateStore::write(const Player& player, int nextUid, int nextBid)
{
    {
        Statement row(db_, "INSERT OR REPLACE INTO players (uid, state) VALUES (?, ?)");
        const std::string state = nlohmann::json(player).dump();
        sqlite3_bind_int(row.handle, 1, player.uid);
        sqlite3_bind_text(row.handle, 2, state.c_str(), static_cast<int>(state.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(row.handle) != SQLITE_DONE) return false;
    }
    for (const auto& [name, value] : {std::pair{"next_uid", nextUid}, std::pair{"next_bid", nextBid}}) {
        Statement counter(db_, "INSERT OR REPLACE INTO counters (name, value) VALUES (?, ?)");
        sqlite3_bind_text(counter.handle, 1, name, -1, SQLITE_STATIC);
        sqlite3_bind_int(counter.handle, 2, value);
        if (sqlite3_step(counter.handle) != SQLITE_DONE) return false;
    }
    return true;
}
