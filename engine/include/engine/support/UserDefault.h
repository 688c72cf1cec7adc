#pragma once
// Stored settings: a key/value store kept in an SQLite file in the writable directory.
//
// Any text is a key and any value is stored as it is (full URLs, long JSON with quotes and
// newlines, bytes that are not UTF-8). Writes are readable at once; flush() commits them, so a
// crash after a flush loses nothing and a crash before it loses only the unflushed writes. The
// store also commits when it closes normally. A value read as another type converts the way
// SQLite converts (text "12" reads as the integer 12, a number reads as its decimal text).
//
// A store that cannot be opened or is not a settings database (corrupt, garbage, a directory in
// the way) is logged, moved aside as "<file>.corrupt-<time>" and replaced by an empty one. When
// no file can be used (nowhere to write, or another program holds the store locked) the
// settings live in memory for the session, and the log says so. Main thread only.

#include <functional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.sqlite";

    // Opens the store on first use: <writable directory>/UserDefault.sqlite.
    static UserDefault& shared();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0);
    double getDoubleForKey(const std::string& key, double defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {});

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    void removeKey(const std::string& key);

    // Commits every write since the last flush.
    void flush();

    // The file in use; empty when the settings live in memory.
    const std::string& path() const { return path_; }

    // Tests: closes the shared store (committing it) and makes the next shared() open `file`
    // instead of the default. A new file gives an empty store; the same file again simulates
    // a restart. An empty name returns to the default location, so a screen test runs
    //   FileUtils::resetForTests(tempDir); UserDefault::resetForTests();
    // in its set-up, and resetForTests() again in its tear-down, before tempDir goes away.
    static void resetForTests(const std::string& file = {});

    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

private:
    explicit UserDefault(const std::string& file);

    // Opens `file` (memory when empty): SQLITE_OK, or the error and its reason.
    int open(const std::string& file, std::string& reason);
    void openMovingBadStoreAside(const std::string& file);
    void close();
    // Runs `read` on the key's value when the key exists; false otherwise.
    bool readValue(const std::string& key, const std::function<void(sqlite3_stmt*)>& read);
    // Replaces the key's value with what `bind` binds as parameter 2.
    void write(const std::string& key, const std::function<void(sqlite3_stmt*)>& bind);
    void logFailure(const char* what, const std::string& key) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* replace_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

}  // namespace engine
