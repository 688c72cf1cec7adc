/*
 * Checks how the build settings are put together: built-in values first, then a JSON file named by
 * an environment variable, then single environment variables on top. A test changes the file or
 * the environment, has the settings read again and looks at the shared instance. That instance and
 * the environment belong to the whole process, so the fixture clears the variables on both sides
 * of a test and reloads at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Framework/GXBuildSettings.h"
#include "engine/base/Log.h"

namespace {

class BuildSettings : public ::testing::Test {
protected:
    // Variables from the developer's shell would otherwise override the values under test. Nothing
    // is reloaded here, so a test must call reload() itself before it reads a setting.
    void SetUp() override {
        ::unsetenv("GX_SETTINGS_FILE");
        ::unsetenv("GX_ENTRY_SERVER");
        ::unsetenv("GX_SIGN_SALT");
        // The process id keeps test programs that run side by side from sharing one file.
        file = (std::filesystem::temp_directory_path() / ("gx-settings-" + std::to_string(::getpid()) + ".json")).string();
    }
    void TearDown() override {
        ::unsetenv("GX_SETTINGS_FILE");
        ::unsetenv("GX_ENTRY_SERVER");
        ::unsetenv("GX_SIGN_SALT");
        std::filesystem::remove(file);
        // Reloading comes after the variables are cleared, otherwise the values of this test would
        // stay in the shared settings for the next one.
        GXBuildSettings::reload();
    }
    // The stream is a temporary that closes at the end of the statement, so the text is complete
    // on disk before the next line reads it. An existing file is overwritten.
    void write(const std::string& text) { std::ofstream(file) << text; }
    std::string file;
};

}  // namespace

TEST_F(BuildSettings, LocalPlayValuesMatchTheStandInServer) {
    GXBuildSettings::reload();
    const auto& settings = GXBuildSettings::shared();
    EXPECT_EQ(settings.getEntryServer(), "http://127.0.0.1:8600");
    EXPECT_EQ(settings.getSignSalt(), "gx-standin-salt1");
    EXPECT_EQ(settings.getClientVersion(), "1.5.0");
    // Only the lengths are compared, so a failing check prints a number and not the key.
    EXPECT_EQ(settings.paymentKit(1).appId.size(), 12u);
    EXPECT_EQ(settings.paymentKit(1).appKey.size(), 16u);
    EXPECT_EQ(settings.paymentKit(4).appId.size(), 7u);
    EXPECT_EQ(settings.paymentKit(4).appKey.size(), 32u);
    EXPECT_TRUE(settings.paymentKit(3).appId.empty() && settings.paymentKit(3).appKey.empty());
}

TEST_F(BuildSettings, FileThenEnvironmentOverrideWithoutRecompiling) {
    // The file names only some settings: what it leaves out keeps its built-in value, even inside
    // one payment kit. The slash at the end of the server address is dropped on loading.
    write(R"({"entry_server": "http://10.1.2.3:9000/", "sign_salt": "file-salt-16char",
              "payment_kits": {"4": {"app_key": "FEDCBA9876543210FEDCBA9876543210"}}})");
    ::setenv("GX_SETTINGS_FILE", file.c_str(), 1);
    GXBuildSettings::reload();
    EXPECT_EQ(GXBuildSettings::shared().getEntryServer(), "http://10.1.2.3:9000");
    EXPECT_EQ(GXBuildSettings::shared().getSignSalt(), "file-salt-16char");
    EXPECT_EQ(GXBuildSettings::shared().paymentKit(4).appKey, "FEDCBA9876543210FEDCBA9876543210");
    EXPECT_EQ(GXBuildSettings::shared().paymentKit(4).appId.size(), 7u);  // the id stays

    ::setenv("GX_SIGN_SALT", "env-salt-16chars", 1);
    ::setenv("GX_ENTRY_SERVER", "http://127.0.0.1:8601", 1);
    // The file variable is still set, so this reload sees both sources, and the environment wins.
    GXBuildSettings::reload();
    EXPECT_EQ(GXBuildSettings::shared().getSignSalt(), "env-salt-16chars");
    EXPECT_EQ(GXBuildSettings::shared().getEntryServer(), "http://127.0.0.1:8601");
}

TEST_F(BuildSettings, BadInputIsRefusedAndSecretsAreNeverLogged) {
    // Capturing starts before the refused salt is read, so whatever is logged about the refusal is
    // searched as well.
    engine::LogCapture log;
    ::setenv("GX_SIGN_SALT", "short-salt", 1);
    GXBuildSettings::reload();
    // The refused salt has 10 characters, the ones accepted in these tests have 16. A refusal
    // leaves the built-in value in force.
    EXPECT_EQ(GXBuildSettings::shared().getSignSalt(), "gx-standin-salt1");
    write("{not json");
    EXPECT_FALSE(GXBuildSettings::shared().loadFile(file));
    EXPECT_FALSE(GXBuildSettings::shared().loadFile(file + ".missing"));
    EXPECT_EQ(GXBuildSettings::shared().getEntryServer(), "http://127.0.0.1:8600");

    std::string description = GXBuildSettings::shared().describe();
    // The refused salt is searched for too, since a complaint about it could easily quote it. The
    // strings listed must not be empty: find() reports an empty string at position 0, and the
    // check would fail.
    for (const std::string& secret : {GXBuildSettings::shared().getSignSalt(), GXBuildSettings::shared().paymentKit(1).appKey,
                                      GXBuildSettings::shared().paymentKit(4).appKey, std::string("short-salt")}) {
        EXPECT_EQ(description.find(secret), std::string::npos);
        for (const auto& line : log.lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}
