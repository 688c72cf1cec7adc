// gxclient's command line.

#include <gtest/gtest.h>

#include "ClientOptions.h"

using namespace desktop;

namespace {

// Feeds argument lists straight to parseClientOptions and checks both halves of the result: the
// options and the error text. An empty error means success, so a good command line is checked
// field by field and a bad one by its message. With no arguments the frame is 640 by 1136, time
// runs at scale 1 and no exit time is set.
TEST(ClientOptions, DefaultsAndEveryFlag) {
    ParsedOptions none = parseClientOptions({});
    EXPECT_EQ(none.error, "");
    EXPECT_FALSE(none.options.headless);
    EXPECT_EQ(none.options.width, 640);
    EXPECT_EQ(none.options.height, 1136);
    EXPECT_EQ(none.options.screenshotDir, ".");
    EXPECT_FALSE(none.options.exitAfter);
    EXPECT_FALSE(none.options.openLinks || none.options.demo || none.options.verbose || none.options.scriptHelp);
    EXPECT_EQ(none.options.timeScale, 1);

    // Both ways of giving a value are covered: --screenshot-dir carries its value after an equals
    // sign, the other valued flags take the next argument.
    ParsedOptions all = parseClientOptions({"--entry", "http://127.0.0.1:8600", "--headless", "--size", "720x1280",
                                            "--data-dir", "/tmp/d", "--script", "s.txt", "--screenshot-dir=shots",
                                            "--exit-after", "2.5", "--account", "小明", "--open-links", "--demo",
                                            "--time-scale", "4", "--verbose", "--script-help"});
    // Fatal on purpose, because the field checks below say nothing useful once parsing has failed.
    ASSERT_EQ(all.error, "");
    EXPECT_EQ(all.options.entry, "http://127.0.0.1:8600");
    EXPECT_TRUE(all.options.headless);
    EXPECT_EQ(all.options.width, 720);
    EXPECT_EQ(all.options.height, 1280);
    EXPECT_EQ(all.options.dataDir, "/tmp/d");
    EXPECT_EQ(all.options.script, "s.txt");
    EXPECT_EQ(all.options.screenshotDir, "shots");
    EXPECT_EQ(all.options.exitAfter, 2.5);
    EXPECT_EQ(all.options.account, "小明");
    EXPECT_TRUE(all.options.openLinks);
    EXPECT_TRUE(all.options.demo);
    EXPECT_EQ(all.options.timeScale, 4);
    EXPECT_TRUE(all.options.verbose);
    EXPECT_TRUE(all.options.scriptHelp);
}

TEST(ClientOptions, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Time scales 0 and 1000 are refused even with --headless, while 4, a good value, is refused
    // without it. That keeps the range error apart from the missing-flag error.
    std::vector<Case> cases{
        {{"--size", "640"}, "bad value for --size: '640'"},
        {{"--size", "0x100"}, "bad value for --size: '0x100'"},
        {{"--size=640x-1"}, "bad value for --size: '640x-1'"},
        {{"--exit-after", "soon"}, "bad value for --exit-after: 'soon'"},
        {{"--script"}, "--script needs a value"},
        {{"--headless", "--time-scale", "0"}, "bad value for --time-scale: '0'"},
        {{"--headless", "--time-scale=1000"}, "bad value for --time-scale: '1000'"},
        {{"--time-scale", "4"}, "--time-scale needs --headless"},
        {{"--fullscreen"}, "unknown argument '--fullscreen'"},
    };
    for (const Case& c : cases) EXPECT_EQ(parseClientOptions(c.args).error, c.error);
}

}  // namespace
