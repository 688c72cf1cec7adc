/*
 * Turns lists of command-line words into server options without starting a server. The parser also
 * takes an optional salt from outside the flags, and its result holds either the options or an
 * error text. A salt flag wins over the salt passed beside the flags, and that one wins over the
 * built-in default.
 */
#include <gtest/gtest.h>

#include "ServerOptions.h"

TEST(ServerOptions, DefaultsAreLoopbackAndTheLocalSalt)
{
    // No flags and no outside salt, so what comes back is the defaults alone, with test control
    // off and no state file.
    const auto parsed = parseServerOptions({}, std::nullopt);
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->host, "127.0.0.1");
    EXPECT_EQ(parsed.options->signSalt, "gx-standin-salt1");
    EXPECT_EQ(parsed.options->signSalt.size(), 16u);
    EXPECT_FALSE(parsed.options->testControl);
    EXPECT_TRUE(parsed.options->statePath.empty());
}

TEST(ServerOptions, ReadsEveryFlagAndRefusesBadOnes)
{
    // Port 0 is accepted, and -1002 is taken as the value of its flag although it starts with a
    // dash.
    const auto parsed = parseServerOptions({"--http-port", "0", "--socket-port", "0", "--seed", "9", "--state", "w.db",
                                            "--test-control", "--request-log", "r.log", "--packages", "a.zip,b.zip",
                                            "--entry-ok", "-1002", "--salt", "flag-salt", "--store-wait-ms", "50",
                                            "--skip-damaged-players"},
                                           std::string("env-salt"));
    ASSERT_TRUE(parsed.options) << parsed.error;
    const ServerOptions& o = *parsed.options;
    EXPECT_EQ(o.httpPort, 0);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.statePath, "w.db");
    EXPECT_TRUE(o.testControl);
    EXPECT_EQ(o.packages, (std::vector<std::string>{"a.zip", "b.zip"}));
    EXPECT_EQ(o.entryOk, -1002);
    EXPECT_EQ(o.signSalt, "flag-salt");
    EXPECT_EQ(o.storeWaitMs, 50);
    EXPECT_TRUE(o.skipDamagedPlayers);
    EXPECT_EQ(parseServerOptions({}, std::string("env-salt")).options->signSalt, "env-salt");
    // An empty value gives an empty list, not a list holding one empty name.
    EXPECT_TRUE(parseServerOptions({"--packages", ""}, std::nullopt).options->packages.empty());

    // In order: a port above 65535, a flag without its value, an unknown flag, a seed that is no
    // number, a session of zero seconds and a negative wait. One bad flag leaves no options at
    // all.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--http-port", "70000"}, {"--http-port"},
                                                {"--bogus"}, {"--seed", "x"}, {"--session-seconds", "0"},
                                                {"--store-wait-ms", "-1"}})
        EXPECT_FALSE(parseServerOptions(bad, std::nullopt).options) << bad[0];
    EXPECT_NE(usageText().find("--test-control"), std::string::npos);
    EXPECT_NE(usageText().find("--request-log"), std::string::npos);
}
