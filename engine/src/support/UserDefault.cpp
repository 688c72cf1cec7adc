/*
 * Keeps the game's settings as key/value rows in one SQLite table, behind typed getters and
 * setters. Getters go through readValue() and setters through write(), and both reuse the
 * statements that open() prepares. The first write after a commit begins a transaction; reads on
 * the same connection see its rows at once, but they reach the file only when flush() or close()
 * commits. A store that cannot be opened is renamed and replaced by an empty one, or failing that
 * by a store in memory.
 */
#include "engine/support/UserDefault.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/support/FileUtils.h"

namespace engine {
namespace {

std::unique_ptr<UserDefault>& sharedStore() {
    static std::unique_ptr<UserDefault> store;
    return store;
}

// The file resetForTests() chose; empty: the default in the writable directory.
std::string& fileForTests() {
    static std::string file;
    return file;
}

// lstat() does not follow links, so a dangling symbolic link still counts as an existing name.
bool pathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// "a/b.db" gives "a"; both "b.db" and "/b.db" give an empty string, for which the caller creates
// no directory.
std::string parentDirectory(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Moves the store and whatever journal it left behind out of the way; false when the store
// itself could not be moved.
bool moveAside(const std::string& file, std::string& movedTo) {
    // The time has a resolution of one second, so a second store moved within the same second
    // finds the name taken and gets "-2", the next one "-3".
    const std::string base = file + ".corrupt-" + timestamp();
    std::string target = base;
    for (int n = 2; pathExists(target); ++n) target = base + "-" + std::to_string(n);
    if (std::rename(file.c_str(), target.c_str()) != 0) return false;
    // The journal files must leave with the store: SQLite finds them by name and could apply an
    // old journal to the new file created under the same name. Keeping the suffixes lets the moved
    // store still find its own.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (pathExists(file + suffix)) std::rename((file + suffix).c_str(), (target + suffix).c_str());
    }
    movedTo = target;
    return true;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may die before the statement runs.
// The explicit length means that the text needs no terminator.
void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

UserDefault& UserDefault::shared() {
    auto& store = sharedStore();
    if (!store) {
        std::string file = fileForTests();
        if (file.empty()) file = FileUtils::shared().getWritablePath() + kFileName;
        store.reset(new UserDefault(file));
    }
    return *store;
}

// Destroying the store commits its pending writes to the old file, and references obtained from
// shared() die with it. The next shared() call opens the new file.
void UserDefault::resetForTests(const std::string& file) {
    sharedStore().reset();
    fileForTests() = file;
}

UserDefault::UserDefault(const std::string& file) { openMovingBadStoreAside(file); }

UserDefault::~UserDefault() { close(); }

void UserDefault::openMovingBadStoreAside(const std::string& file) {
    std::string reason;
    const std::string directory = parentDirectory(file);
    // An empty directory means the working directory or the root, where there is nothing to
    // create.
    if (!directory.empty() && !FileUtils::shared().createDirectory(directory)) {
        reason = "its directory cannot be created";
    } else if (int result = open(file, reason); result == SQLITE_OK) {
        return;
    } else if (result != SQLITE_BUSY && result != SQLITE_LOCKED && pathExists(file)) {
        // (A store that another program holds locked is not broken and stays where it is.)
        logAt(LogLevel::Error, "stored settings %s are unreadable (%s)", file.c_str(), reason.c_str());
        std::string movedTo;
        if (!moveAside(file, movedTo)) {
            reason = std::string("it cannot be moved aside: ") + std::strerror(errno);
        } else {
            logAt(LogLevel::Error, "stored settings: moved the unreadable store to %s and started empty",
                  movedTo.c_str());
            if (open(file, reason) == SQLITE_OK) return;
        }
    }
    logAt(LogLevel::Error, "stored settings cannot be kept in %s (%s); they live in memory until the game ends",
          file.c_str(), reason.c_str());
    // An empty name selects the memory store. If even that fails, db_ stays null, getters return
    // their defaults and writes are dropped.
    std::string ignored;
    open({}, ignored);
}

int UserDefault::open(const std::string& file, std::string& reason) {
    // The message belongs to the connection, so it is copied into `reason` before close() frees
    // it. Closing also leaves db_ null, ready for another open().
    auto fail = [&](int result, const std::string& why) {
        reason = why;
        close();
        return result;
    };
    const char* name = file.empty() ? ":memory:" : file.c_str();
    // SQLite usually hands out a connection even when opening fails, so the failure path has to
    // close it as well.
    if (sqlite3_open_v2(name, &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        return fail(sqlite3_errcode(db_), sqlite3_errmsg(db_));
    }
    // Another copy of the game committing at this moment holds the file for milliseconds.
    sqlite3_busy_timeout(db_, 500);
    // The value column has no declared type, so SQLite stores what was bound without converting
    // it: the string "007" stays text and does not become 7.
    const char* setup =
        "PRAGMA synchronous = FULL;"
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
    if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail(sqlite3_errcode(db_), sqlite3_errmsg(db_));
    }

    // A damaged file may still answer the statements above; the check reads every page.
    sqlite3_stmt* check = nullptr;
    int result = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (result == SQLITE_OK) result = sqlite3_step(check);
    const auto* answer = result == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
    // The first row is "ok" or describes a problem. It is copied here because finalizing the
    // statement frees the column's text.
    std::string verdict = answer ? reinterpret_cast<const char*>(answer) : sqlite3_errmsg(db_);
    sqlite3_finalize(check);
    if (result != SQLITE_ROW) return fail(result, verdict);
    // The query itself succeeded, so the damage it reports is turned into an error code that makes
    // the caller move the file aside.
    if (verdict != "ok") return fail(SQLITE_CORRUPT, verdict);

    const struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&select_, "SELECT value FROM settings WHERE key = ?1"},
        {&replace_, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)"},
        {&delete_, "DELETE FROM settings WHERE key = ?1"},
    };
    // Preparing compiles against the schema, so this has to follow the creation of the table.
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v2(db_, sql, -1, statement, nullptr) != SQLITE_OK) {
            return fail(sqlite3_errcode(db_), sqlite3_errmsg(db_));
        }
    }
    path_ = file;
    return SQLITE_OK;
}

void UserDefault::close() {
    if (!db_) return;
    // The commit comes first, because closing a connection rolls back its open transaction. The
    // statements go next, as sqlite3_close() refuses while one is alive; finalizing a null one,
    // left by a partly failed open(), does nothing.
    flush();
    sqlite3_finalize(select_);
    sqlite3_finalize(replace_);
    sqlite3_finalize(delete_);
    select_ = replace_ = delete_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

void UserDefault::flush() {
    if (!db_ || sqlite3_get_autocommit(db_)) return;  // nothing written since the last commit
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) logFailure("commit", {});
}

// Reads the connection's latest error, so call it before any further SQLite call replaces the
// message.
void UserDefault::logFailure(const char* what, const std::string& key) const {
    logAt(LogLevel::Error, "stored settings: %s %s failed: %s", what, key.c_str(), sqlite3_errmsg(db_));
}

bool UserDefault::readValue(const std::string& key, const std::function<void(sqlite3_stmt*)>& read) {
    if (!db_) return false;  // not even memory could be had
    bindText(select_, 1, key);
    // The key is the primary key, so there is at most one row and a single step is enough.
    int result = sqlite3_step(select_);
    bool found = result == SQLITE_ROW;
    // The row's data is valid only until the reset below, so `read` must copy what it wants to
    // keep.
    if (found) read(select_);
    if (result != SQLITE_ROW && result != SQLITE_DONE) logFailure("reading", key);
    // Without the reset the statement would keep its read lock on the file and could not take the
    // next key.
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return found;
}

void UserDefault::write(const std::string& key, const std::function<void(sqlite3_stmt*)>& bind) {
    if (!db_) return;
    // Writes gather in one transaction that flush() commits.
    if (sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        logFailure("starting a write of", key);
        return;
    }
    // An empty `bind` asks for removal. Removing a key that does not exist also ends in
    // SQLITE_DONE and is no failure.
    sqlite3_stmt* statement = bind ? replace_ : delete_;
    bindText(statement, 1, key);
    if (bind) bind(statement);
    if (sqlite3_step(statement) != SQLITE_DONE) logFailure(bind ? "writing" : "removing", key);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    bool value = defaultValue;
    readValue(key, [&](sqlite3_stmt* row) { value = sqlite3_column_int64(row, 0) != 0; });
    return value;
}

// An absent key leaves the default in place. A stored value of another type is converted by
// SQLite: the text "12" reads as 12, but "abc" reads as 0, not as the default.
int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    int value = defaultValue;
    readValue(key, [&](sqlite3_stmt* row) { value = sqlite3_column_int(row, 0); });
    return value;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    float value = defaultValue;
    readValue(key, [&](sqlite3_stmt* row) { value = static_cast<float>(sqlite3_column_double(row, 0)); });
    return value;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    double value = defaultValue;
    readValue(key, [&](sqlite3_stmt* row) { value = sqlite3_column_double(row, 0); });
    return value;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::string value = defaultValue;
    readValue(key, [&](sqlite3_stmt* row) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        // The length is asked for after the text, since fetching the text may convert the value
        // and change its size. A null value becomes an empty string.
        value.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 0)));
    });
    return value;
}

bool UserDefault::hasKey(const std::string& key) {
    return readValue(key, [](sqlite3_stmt*) {});
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    write(key, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 2, value ? 1 : 0); });
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    write(key, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 2, value); });
}

// A float widens to double without loss, so getFloatForKey() narrows it back to the same value.
void UserDefault::setFloatForKey(const std::string& key, float value) {
    write(key, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 2, value); });
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    write(key, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 2, value); });
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    write(key, [&](sqlite3_stmt* s) { bindText(s, 2, value); });
}

void UserDefault::removeKey(const std::string& key) { write(key, nullptr); }

}  // namespace engine
