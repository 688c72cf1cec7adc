// Reading scripts: every command's form, the text and time-out rules, and errors that name
// the line.

#include <gtest/gtest.h>

#include "Script.h"

using namespace desktop;

namespace {

// Feeds script text to parseScript and compares what comes back: the commands with their verb,
// numbers, text, time-out and line number, or one error string. Valid lines go through a table,
// one script per row, so each row is judged apart from the others. Bad lines go through a second
// table that holds just the reason, and the test adds the script name and line in front. The help
// text is checked as well, so it has to change together with the commands. Nothing is run here;
// the commands are only read.
TEST(ScriptParse, EveryCommandAndItsArguments) {
    struct Case {
        std::string line;
        ScriptVerb verb;
        std::vector<double> numbers;
        std::string text;
        // Rows that give no time-out expect 10, which also pins the parser's default for commands
        // that never wait, such as tap.
        double timeout = 10;
    };
    // A last word becomes the time-out only if it is a plain, non-negative number with text before
    // it: "等级 15" gives the text "等级" and 15, while "x -3" and "1.5.2" stay whole. The type row
    // keeps its trailing space, but the tap row loses its indent and "\r".
    std::vector<Case> cases{
        {"wait 1.5", ScriptVerb::Wait, {1.5}, ""},
        {"tap 320 100", ScriptVerb::Tap, {320, 100}, ""},
        {"drag 10 20 300 400 0.5", ScriptVerb::Drag, {10, 20, 300, 400, 0.5}, ""},
        {"key back", ScriptVerb::KeyBack, {}, ""},
        {"type 小明 and friends ", ScriptVerb::Type, {}, "小明 and friends "},
        {"tap-text 开始游戏", ScriptVerb::TapText, {}, "开始游戏"},
        {"tap-image welcome/buttonStar0.png", ScriptVerb::TapImage, {}, "welcome/buttonStar0.png"},
        {"expect-text 网络不给力!", ScriptVerb::ExpectText, {}, "网络不给力!"},
        {"expect-text 等级 15", ScriptVerb::ExpectText, {}, "等级", 15},
        {"expect-text Level 2.5", ScriptVerb::ExpectText, {}, "Level", 2.5},
        {"expect-text 第 3 关", ScriptVerb::ExpectText, {}, "第 3 关"},
        {"expect-text 1.5.2", ScriptVerb::ExpectText, {}, "1.5.2"},
        {"expect-text 42", ScriptVerb::ExpectText, {}, "42"},  // the only word is the text
        {"expect-text x -3", ScriptVerb::ExpectText, {}, "x -3"},
        {"expect-text --outside-fields 星矢 5", ScriptVerb::ExpectText, {}, "星矢", 5},
        {"expect-image loading_1.png 3", ScriptVerb::ExpectImage, {}, "loading_1.png", 3},
        {"shot after-login", ScriptVerb::Shot, {}, "after-login"},
        {"dump main", ScriptVerb::Dump, {}, "main"},
        {"quit", ScriptVerb::Quit, {}, ""},
        {"  tap 1 2\r", ScriptVerb::Tap, {1, 2}, ""},
    };
    for (const Case& c : cases) {
        ParsedScript parsed = parseScript(c.line, "s.txt");
        ASSERT_EQ(parsed.error, "") << c.line;
        // Stops the test here, because reading commands[0] of an empty list is undefined.
        ASSERT_EQ(parsed.script.commands.size(), 1u) << c.line;
        const ScriptCommand& command = parsed.script.commands[0];
        EXPECT_EQ(command.verb, c.verb) << c.line;
        EXPECT_EQ(command.numbers, c.numbers) << c.line;
        EXPECT_EQ(command.text, c.text) << c.line;
        EXPECT_EQ(command.timeout, c.timeout) << c.line;
    }
}

TEST(ScriptParse, TheOutsideFieldsOptionIsReadOnlyInFrontOfExpectText) {
    EXPECT_TRUE(parseScript("expect-text --outside-fields 星矢", "s").script.commands[0].outsideFields);
    // Elsewhere it is text: a label may show the words.
    const ScriptCommand typed = parseScript("tap-text --outside-fields 星矢", "s").script.commands[0];
    EXPECT_EQ(typed.text, "--outside-fields 星矢");
    EXPECT_FALSE(typed.outsideFields);
    // With nothing after it, the option is itself the text to look for, so the line still parses.
    EXPECT_EQ(parseScript("expect-text --outside-fields", "s").script.commands[0].text, "--outside-fields");
}

TEST(ScriptParse, TheHelpListsEveryCommandWithItsArgumentsAndTheComments) {
    const std::string help = scriptHelp();
    for (const char* usage : {"wait SECONDS", "tap X Y", "drag X1 Y1 X2 Y2 SECONDS", "key back", "type TEXT", "tap-text TEXT",
                              "tap-image NAME", "expect-text [--outside-fields] TEXT [SECONDS]",
                              "expect-image NAME [SECONDS]", "shot NAME", "dump NAME", "quit"})
        EXPECT_NE(help.find(std::string("  ") + usage + "\n"), std::string::npos) << usage;
    EXPECT_NE(help.find("'#' (comments)"), std::string::npos);
}

TEST(ScriptParse, BlankLinesAndCommentsAreSkippedButCounted) {
    // By line: comment, empty, blanks, tap, indented comment, quit. The commands therefore carry 4
    // and 6, not 1 and 2.
    ParsedScript parsed = parseScript("# start\n\n   \ntap 1 2\n  # more\nquit\n", "s.txt");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.script.commands.size(), 2u);
    EXPECT_EQ(parsed.script.commands[0].line, 4);
    EXPECT_EQ(parsed.script.commands[1].line, 6);
}

TEST(ScriptParse, BadLinesAreNamedWithTheirNumber) {
    struct Case {
        std::string line, error;
    };
    std::vector<Case> cases{
        {"jump 1", "unknown command 'jump'"},
        {"tap 1", "tap needs 2 numbers"},
        {"tap 1 two", "tap: 'two' is not a number"},
        {"wait", "wait needs 1 number"},
        {"wait -1", "wait: seconds cannot be negative"},
        {"key home", "key knows only 'back'"},
        {"type", "type needs a text"},
        {"quit now", "quit takes nothing after it"},
        {"shot ../outside", "shot: '../outside' is not a plain file name"},
        {"dump ..", "dump: '..' is not a plain file name"},
    };
    for (const Case& c : cases) {
        ParsedScript parsed = parseScript("wait 0\n" + c.line + "\n", "s.txt");
        EXPECT_EQ(parsed.error, "script s.txt line 2: " + c.error) << c.line;
    }
    // No line was read, so this error carries the path without a line number.
    EXPECT_EQ(loadScript("/nonexistent/s.txt").error, "script /nonexistent/s.txt: cannot be read");
}

}  // namespace
