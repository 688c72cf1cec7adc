/*
 * Exercises the persistent settings store through its real SQLite file: values read back, what a
 * flush or a close commits, and how the store recovers when its file cannot be used. The fixture
 * points the singleton at a file in a temporary directory; shared() opens it on first use and
 * resetForTests closes it, so a reset followed by shared() stands for a restart. A second SQLite
 * connection checks what is really committed, and captured log lines show which recovery path was
 * taken.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sqlite3.h>

#include "TempDirectory.h"
#include "engine/base/Log.h"
#include "engine/support/FileUtils.h"
#include "engine/support/UserDefault.h"

namespace {

using engine::UserDefault;
namespace fs = std::filesystem;

class UserDefaultTest : public ::testing::Test {
protected:
    // Sets only the paths. The store is not opened until a test calls shared(), which leaves room
    // to spoil or lock the file beforehand.
    void SetUp() override {
        engine::FileUtils::resetForTests(dir.path("data"));
        UserDefault::resetForTests(file);
    }
    // Closes the store while its directory still exists; dir is destroyed only after this has run.
    void TearDown() override { UserDefault::resetForTests(); }

    // Closes the store, as quitting the game does, and opens it again.
    UserDefault& restart() {
        // The reset closes the old store, so callers go on with the reference returned here.
        UserDefault::resetForTests(file);
        return UserDefault::shared();
    }
    // What another connection sees in the file: the value committed for the key, if any.
    std::optional<std::string> committed(const std::string& key) const {
        // A separate connection does not see the store's open transaction, which is what tells a
        // committed value from one that is merely readable in the process.
        sqlite3* db = nullptr;
        std::optional<std::string> value;
        // Read-only, so looking never creates the file. If it or the table is absent, the prepare
        // fails and the result stays empty.
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?", -1, &select, nullptr) == SQLITE_OK) {
            // The length is passed explicitly, so a key with a NUL byte inside is compared whole.
            sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(select) == SQLITE_ROW) {
                value = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            }
        }
        // The statement goes first, because sqlite3_close refuses to close a connection that still
        // has one. Finalizing null does nothing.
        sqlite3_finalize(select);
        sqlite3_close(db);
        return value;
    }
    // Matches by prefix, since the rest of the name is chosen when the store is moved.
    std::vector<fs::path> movedAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (entry.path().filename().string().starts_with("settings.sqlite.corrupt-")) found.push_back(entry.path());
        }
        return found;
    }

    TempDirectory dir;
    // Initialised from dir, so it must stay declared after it.
    std::string file = dir.path("settings.sqlite");
};

TEST_F(UserDefaultTest, AbsentKeysReadAsTheirDefaults) {
    UserDefault& settings = UserDefault::shared();
    EXPECT_FALSE(settings.getBoolForKey("effectOff"));
    EXPECT_TRUE(settings.getBoolForKey("effectOff", true));
    EXPECT_EQ(settings.getIntegerForKey("data_version"), 0);
    EXPECT_EQ(settings.getIntegerForKey("fightLavel", 1), 1);
    EXPECT_EQ(settings.getFloatForKey("f", 2.5f), 2.5f);
    EXPECT_EQ(settings.getDoubleForKey("d"), 0.0);
    EXPECT_EQ(settings.getStringForKey("lastselserver"), "");
    EXPECT_EQ(settings.getStringForKey("lastselserver", "none"), "none");
    EXPECT_FALSE(settings.hasKey("effectOff"));
}

TEST_F(UserDefaultTest, AnyKeyAndAnyValueIsReadBackAtOnceAndAfterARestart) {
    // The explicit lengths matter: without them the strings would end at their first NUL byte. The
    // long value is 1 MiB, and the SQL text and the quotes have to come back as plain data.
    const std::pair<std::string, std::string> cases[] = {
        {"http://127.0.0.1:8600/fight/part_normal?x=1&y='2'",
         "{\"partdata\": [{\"name\": \"第一章\", \"say\": \"line one\\nline \\\"two\\\"\"}]}\n"},
        {"wechat_tips", "关注我们"},
        {"empty", ""},
        {"bytes", std::string("a\0b\xff\x01", 5)},
        {std::string("key\0with nul", 12), "'; DROP TABLE settings; --"},
        {"long", std::string(1 << 20, 'x')},
        {"", "the empty key"},
    };
    for (const auto& [key, value] : cases) UserDefault::shared().setStringForKey(key, value);
    // Read before the flush, so this covers values not yet committed; the loop after restart()
    // covers the file.
    for (const auto& [key, value] : cases) EXPECT_EQ(UserDefault::shared().getStringForKey(key), value) << key;
    UserDefault::shared().flush();
    UserDefault& reopened = restart();
    for (const auto& [key, value] : cases) EXPECT_EQ(reopened.getStringForKey(key), value) << key;
    // "key" is the part of a stored key before its NUL byte, so a lookup that cut keys there would
    // wrongly find that value.
    EXPECT_EQ(reopened.getStringForKey("key"), "") << "keys are compared whole, NUL bytes included";
}

TEST_F(UserDefaultTest, NumbersKeepTheirValueAndTheLatestWriteWins) {
    UserDefault& settings = UserDefault::shared();
    settings.setBoolForKey("effectOff", true);
    settings.setIntegerForKey("min", INT32_MIN);
    settings.setIntegerForKey("max", INT32_MAX);
    settings.setFloatForKey("float", 0.1f);
    settings.setDoubleForKey("double", 0.1);
    settings.setDoubleForKey("huge", 1e300);
    // One key written as a number and then as text: the later write replaces both value and type.
    settings.setIntegerForKey("retyped", 7);
    settings.setStringForKey("retyped", "12 apples");
    settings.setIntegerForKey("data_version", 3);
    settings.setIntegerForKey("data_version", 4);
    settings.flush();

    UserDefault& reopened = restart();
    EXPECT_TRUE(reopened.getBoolForKey("effectOff"));
    EXPECT_EQ(reopened.getIntegerForKey("min"), INT32_MIN);
    EXPECT_EQ(reopened.getIntegerForKey("max"), INT32_MAX);
    // Exact comparison on purpose: the stored form has to give back the same bits, not a rounded
    // 0.1.
    EXPECT_EQ(reopened.getFloatForKey("float"), 0.1f);
    EXPECT_EQ(reopened.getDoubleForKey("double"), 0.1);
    EXPECT_EQ(reopened.getDoubleForKey("huge"), 1e300);
    EXPECT_EQ(reopened.getStringForKey("retyped"), "12 apples");
    EXPECT_EQ(reopened.getIntegerForKey("retyped"), 12);  // text converts by its leading digits
    EXPECT_EQ(reopened.getStringForKey("max"), "2147483647");
    EXPECT_EQ(reopened.getIntegerForKey("data_version"), 4);

    reopened.removeKey("data_version");
    EXPECT_FALSE(reopened.hasKey("data_version"));
    EXPECT_EQ(reopened.getIntegerForKey("data_version", -1), -1);
}

// EXPECT_EXIT runs the block in a child process. Failed expectations there would not reach the
// parent, so the checks are gathered in ok and returned as the exit code. _Exit skips destructors,
// which would otherwise close the store and commit the last writes.
TEST_F(UserDefaultTest, AFlushIsACommitThatACrashCannotUndo) {
    // The child writes, flushes, writes once more and dies without closing anything.
    EXPECT_EXIT(
        {
            UserDefault& settings = UserDefault::shared();
            settings.setStringForKey("lastselserver", "s1.example");
            settings.flush();
            bool ok = committed("lastselserver") == "s1.example";
            settings.setStringForKey("lastselserver", "s2.example");
            settings.setBoolForKey("effectOff", true);
            ok = ok && settings.getStringForKey("lastselserver") == "s2.example";  // readable unflushed
            ok = ok && committed("lastselserver") == "s1.example";
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");

    // The parent opens the store here for the first time and finds what the child left: the
    // flushed s1, neither the later s2 nor effectOff.
    UserDefault& settings = restart();
    EXPECT_EQ(settings.getStringForKey("lastselserver"), "s1.example");
    EXPECT_FALSE(settings.hasKey("effectOff"));
}

TEST_F(UserDefaultTest, ClosingNormallyCommitsUnflushedWrites) {
    UserDefault::shared().setIntegerForKey("fightLavel", 2);
    // No flush is called; the reset inside restart() has to commit the write.
    EXPECT_EQ(restart().getIntegerForKey("fightLavel"), 2);
}

TEST_F(UserDefaultTest, AnUnusableStoreIsMovedAsideAndReplacedByAnEmptyOne) {
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> spoil;
    };
    const Case cases[] = {
        {"garbage bytes", [](const std::string& f) { std::ofstream(f, std::ios::binary) << std::string(5000, '\x5a'); }},
        {"a directory in the way", [](const std::string& f) { fs::create_directories(f + "/inside"); }},
        {"another program's database", [](const std::string& f) {
             // A valid database whose settings table has the columns name and data, where the
             // store needs key and value. It opens without an error, so only a check of the table
             // can reveal it.
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE settings (name, data)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a damaged page", [this](const std::string& f) {
             UserDefault& settings = UserDefault::shared();
             // 200 values of 100 bytes come to at least 20,000 bytes, so the file reaches well
             // past offset 4096, where the damage goes. The reset then closes the store so that
             // the pages are on disk before they are overwritten.
             for (int i = 0; i < 200; ++i) settings.setStringForKey("key" + std::to_string(i), std::string(100, 'v'));
             UserDefault::resetForTests(file);
             std::fstream bytes(f, std::ios::in | std::ios::out | std::ios::binary);
             bytes.seekp(4096);  // the header of the second page
             bytes << std::string(64, '\xee');
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Close first, then delete: the previous round's store is still open. Its moved copy goes
        // too, since exactly one is expected below.
        UserDefault::resetForTests(file);
        for (const auto& old : movedAside()) fs::remove_all(old);
        fs::remove_all(file);
        test.spoil(file);
        // Taken before shared() touches the file. A directory gives 0, which skips the size
        // comparison.
        const auto spoiledSize = fs::is_regular_file(file) ? fs::file_size(file) : 0;

        // The capture has to exist before shared(), as that call opens the store and logs.
        engine::LogCapture log;
        UserDefault& settings = UserDefault::shared();
        EXPECT_TRUE(log.contains("stored settings " + file + " are unreadable")) << test.what;
        EXPECT_TRUE(log.contains("moved the unreadable store to " + file + ".corrupt-"));
        ASSERT_EQ(movedAside().size(), 1u);
        if (spoiledSize) {
            EXPECT_EQ(fs::file_size(movedAside()[0]), spoiledSize) << "the old store is kept as it was";
        }

        EXPECT_EQ(settings.path(), file);
        // key1 is among the keys the damaged store held, so an empty answer shows that nothing was
        // carried over.
        EXPECT_EQ(settings.getStringForKey("key1"), "");
        settings.setStringForKey("lastselserver", "s1");
        EXPECT_EQ(restart().getStringForKey("lastselserver"), "s1");
    }
}

TEST_F(UserDefaultTest, AStoreThatAnotherProgramHoldsLockedIsLeftAlone) {
    // Creates a good store and closes it, so that the lock is the one obstacle when it is opened
    // again.
    UserDefault::shared().setStringForKey("lastselserver", "s1");
    UserDefault::resetForTests(file);
    sqlite3* other = nullptr;
    sqlite3_open(file.c_str(), &other);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    engine::LogCapture log;
    // An empty path is how the store says that it has no file. A locked file is not a broken one,
    // so it must not be moved aside.
    EXPECT_EQ(UserDefault::shared().path(), "");  // in memory for now
    EXPECT_TRUE(log.contains("they live in memory until the game ends"));
    EXPECT_TRUE(movedAside().empty());

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // With the lock released the same file opens again, its old value intact.
    EXPECT_EQ(restart().getStringForKey("lastselserver"), "s1");
}

TEST_F(UserDefaultTest, WithNowhereToWriteTheSettingsLiveInMemory) {
    std::ofstream(dir.path("blocker")) << "a file where a directory should be";
    // blocker is a regular file, so no directory can be created beneath it and the store has no
    // place to go.
    UserDefault::resetForTests(dir.path("blocker/deeper/settings.sqlite"));
    engine::LogCapture log;
    UserDefault& settings = UserDefault::shared();
    EXPECT_TRUE(log.contains("they live in memory until the game ends"));
    EXPECT_EQ(settings.path(), "");
    settings.setBoolForKey("effectOff", true);
    settings.flush();
    EXPECT_TRUE(settings.getBoolForKey("effectOff"));
}

TEST_F(UserDefaultTest, TheDefaultStoreLivesInTheWritableDirectory) {
    // Without an argument the store falls back to its default place, under the "data" directory
    // that SetUp made the writable one.
    UserDefault::resetForTests();
    UserDefault::shared().setIntegerForKey("data_version", 9);
    UserDefault::shared().flush();
    EXPECT_EQ(UserDefault::shared().path(), dir.path("data/") + UserDefault::kFileName);
    EXPECT_TRUE(fs::is_regular_file(dir.path("data/") + UserDefault::kFileName));
}

}  // namespace
