/*
 * Checks how a message title with colour tags is cut into runs of text and colour, how a hex
 * string becomes a colour, and which log lines accompany the work. Titles and expected runs sit in
 * one table; the colour parser is also called alone for its length rule.
 */
#include "Net/BroadCastMarkup.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace {

constexpr engine::Color3B kWhite{255, 255, 255};

// Digits count in either case, so #00ff7F gives 0, 255, 127. A wrong length falls back to white,
// while six characters that are not hex digits read as zeros.
TEST(BroadCastMarkup, TitlesAreCutIntoPlainAndColouredRuns) {
    const struct {
        const char* title;
        std::vector<BroadCastTextRun> runs;
    } cases[] = {
        {"A<color#FF0000>B</color>C", {{"A", kWhite}, {"B", {255, 0, 0}}, {"C", kWhite}}},
        {"plain only", {{"plain only", kWhite}}},
        {"", {}},
        {"<color#00ff7F>恭喜</color><color#102030>玩家</color>", {{"恭喜", {0, 255, 127}}, {"玩家", {16, 32, 48}}}},
        {"<color=#0000FF>x</color>", {{"x", {0, 0, 255}}}},  // anything may stand before "#"
        {"<color#FF0000></color>!", {{"", {255, 0, 0}}, {"!", kWhite}}},
        // Malformed markup keeps every character and ends.
        {"A<color#FF0000>B", {{"A", kWhite}, {"<color#FF0000>B", kWhite}}},
        {"A<color>B</color>", {{"A", kWhite}, {"<color>B", kWhite}}},
        {"<colorFF0000>B</color>", {{"<colorFF0000>B", kWhite}}},
        {"<color>x#FF0000</color>", {{"<color>x#FF0000", kWhite}}},  // ">" before "#"
        {"<color#F00>B</color>", {{"B", kWhite}}},
        {"<color#GG0000>B</color>", {{"B", {0, 0, 0}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitColorMarkup(c.title), c.runs) << c.title;
}

TEST(BroadCastMarkup, ABadColourLengthIsLoggedAndWhite) {
    engine::LogCapture log;
    EXPECT_EQ(color3FromString("#F00"), kWhite);
    EXPECT_TRUE(log.contains("error length"));
    log.clear();
    EXPECT_EQ(color3FromString("#FF0000"), (engine::Color3B{255, 0, 0}));
    EXPECT_FALSE(log.contains("error length"));
}

TEST(BroadCastMarkup, EveryCutIsLogged) {
    engine::LogCapture log;
    // One tag gives three parts; part2 still carries its opening tag, from which colorStr and
    // textStr are then taken.
    splitColorMarkup("A<color#FF0000>B</color>C");
    for (const char* line : {"tempText=A<color#FF0000>B</color>C", "part1=A", "part2=<color#FF0000>B", "part3=C",
                             "colorStr=#FF0000", "textStr=B"}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }
}

}  // namespace
