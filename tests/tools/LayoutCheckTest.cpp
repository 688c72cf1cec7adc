// The layout check on a hand-made dump of a stage list: the page title over the second row is
// the overlap it must find; boxes that overlap while their text does not, text a view cuts
// off, hidden and transparent labels and a text item's own label must not be reported.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "LayoutCheck.h"

namespace layoutcheck {
namespace {

// Parses the dump file afresh on each call, so no test sees another's changes. If the file cannot
// be read, parse meets empty input and throws, which fails the test that called it.
nlohmann::json fixture() {
    std::ifstream in(GX_LAYOUT_FIXTURE);
    return nlohmann::json::parse(in);
}

// Comparing finished lines instead of Problem values ties the tests to the wording and the order
// of the reports as well, and a failure prints them readably.
std::vector<std::string> described(const std::vector<Problem>& problems) {
    std::vector<std::string> lines;
    for (const Problem& problem : problems) lines.push_back(describe(problem));
    return lines;
}

TEST(LayoutCheck, FindsTheTitleOverTheSecondRowADigitStripUnderALabelAndTextOffTheScreen) {
    // The vectors compare in order, so the off-screen report must come before the overlaps. The
    // menu item runs from x 580 to 700 on a 640 wide screen. The title spans x 40 to 240 and the
    // row's text starts at 190, so 50 units are shared; the digit strip ends at 104 and its
    // neighbour starts at 90.
    EXPECT_EQ(described(findProblems(fixture())),
              (std::vector<std::string>{
                  "off screen: \"走出屏幕\" at (580, 1080) 120 x 40 in Scene > Menu > MenuItemLabel",
                  "overlap: \"闯关-初入圣域\" at (40, 607) 200 x 38 in Scene and \"辉铠使，继续向前！\" at (190, 582) 260 x 40 in "
                  "Scene > TableView > TableViewCell[row.png]",
                  "overlap: \"1:\" at (40, 400) 64 x 22 in Scene and \"战斗力\" at (90, 405) 80 x 24 in Scene",
              }));
}

TEST(LayoutCheck, SeesOnlyDrawnTextInsideItsViewOnceEach) {
    std::vector<std::string> texts;
    // A list and not a set, so that a text reported twice, as a menu item and again as its own
    // label, would show up as a difference.
    for (const TextNode& node : visibleTexts(fixture())) texts.push_back(node.text);
    // Not the hidden, the transparent or the one above its table; the text item's label once.
    EXPECT_EQ(texts, (std::vector<std::string>{"闯关-初入圣域", "出发吧，少年！", "体力:2", "今日剩余 3 次",
                                               "辉铠使，继续向前！", "走出屏幕", "1:", "页顶", "战斗力"}));
}

// The table hangs from its top left corner at y 900 and is 700 high, so it ends at y 200. The
// row's "20" stands at y 118 to 140 and is cut off whole. If this kind of view did not clip, that
// text would meet the other label, which covers x 500 to 620 and y 110 to 132.
TEST(LayoutCheck, TheGamesOwnTableViewCutsItsRowsOffToo) {
    // A row's text below the list's bottom edge, where a bar's text stands: hidden, not an overlap.
    const nlohmann::json dump = nlohmann::json::parse(R"({"kind":"Scene","size":[640,1136],"world":[320,568],
        "anchor":[0.5,0.5],"children":[
        {"kind":"GXTableView","size":[640,700],"world":[0,900],"anchor":[0,1],"children":[
          {"kind":"Label","text":"20","size":[38,22],"world":[555,118],"anchor":[0,0]}]},
        {"kind":"Label","text":"欢迎来到圣域","size":[120,22],"world":[500,110],"anchor":[0,0]}]})");
    // The message is evaluated only when the check fails, so front() is not called on the empty
    // list of a passing run.
    EXPECT_TRUE(findProblems(dump).empty()) << described(findProblems(dump)).front();
}

TEST(LayoutCheck, TextWhollyOutsideTheScreenIsNotSeen) {
    // On a 960 high screen the text item at y 1080 is not partly off the screen but gone.
    EXPECT_EQ(findProblems(fixture(), 640, 960).size(), 2u);
    // At 1136 high the item's top edge, 1080 + 40 = 1120, still fits, so it is seen and sticks out
    // on the right only. That makes three problems, against the two overlaps left at 960.
    EXPECT_EQ(findProblems(fixture(), 640, 1136).size(), 3u);
}

TEST(LayoutCheck, KnownProblemsMatchByTextInEitherOrderAndNeedAReason) {
    // The entries are addressed by index below, so their order matters. The first names its texts
    // the other way round from the report it has to match.
    const std::vector<KnownProblem> known = parseKnownProblems(R"([
        {"kind": "overlap", "texts": ["辉铠使.*", "闯关-.*"], "reason": "the title sits where the second row is"},
        {"kind": "off-screen", "texts": ["走出屏幕"], "reason": "a test"},
        {"kind": "off-screen", "texts": ["走出屏幕"], "under": "a.png", "reason": "only on that picture"},
        {"kind": "overlap", "texts": ["辉铠使.*", "闯.*"], "under": "row.png", "reason": "the first text on a row"},
        {"kind": "overlap", "texts": ["闯.*", "辉铠使.*"], "under": "row.png", "reason": "the title is on none"}])");
    ASSERT_EQ(known.size(), 5u);
    const std::vector<Problem> problems = findProblems(fixture());
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_TRUE(known[1].matches(problems[0]));
    EXPECT_FALSE(known[0].matches(problems[0]));
    EXPECT_TRUE(known[0].matches(problems[1]));
    EXPECT_FALSE(known[0].matches(problems[2]) || known[1].matches(problems[2]));
    EXPECT_FALSE(known[2].matches(problems[0])) << "the text is on no picture a.png";
    // "under" belongs to the first pattern of an entry. The row's text lies on row.png, so the
    // entry that names it first matches; the next entry puts the title first, which is on no
    // picture, and does not match although both texts fit.
    EXPECT_TRUE(known[3].matches(problems[1]));
    EXPECT_FALSE(known[4].matches(problems[1]));

    // In turn: an object where a list is needed, a missing reason, an overlap with one text, an
    // unknown kind, and a pattern that is no valid regular expression.
    for (const char* bad : {R"({"kind": "overlap"})", R"([{"kind": "overlap", "texts": ["a", "b"]}])",
                            R"([{"kind": "overlap", "texts": ["a"], "reason": "r"}])",
                            R"([{"kind": "touch", "texts": ["a", "b"], "reason": "r"}])",
                            R"([{"kind": "off-screen", "texts": ["("], "reason": "r"}])"})
        EXPECT_THROW(parseKnownProblems(bad), std::runtime_error) << bad;
}

// A status of -1 means that the tool could not be started or did not exit by itself.
struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs the tool through the shell. Its error output is joined to the standard output, so a failed
// check can print what the tool complained about.
ToolRun runTool(const std::string& arguments) {
    ToolRun run;
    FILE* pipe = ::popen((std::string(GXLAYOUTCHECK_PATH) + " " + arguments + " 2>&1").c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    const int status = pipe ? ::pclose(pipe) : -1;
    // pclose returns a wait status, not an exit code, so the code has to be unpacked. The -1 of a
    // failed popen does not count as a normal exit and stays -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The exit codes are what a calling script relies on: 1 for new problems, 0 when each one is
// known, 2 for input the tool cannot use.
TEST(LayoutCheckTool, FailsOnNewProblemsPassesWhenAllAreKnownAndRefusesBadInput) {
    const ToolRun fresh = runTool(GX_LAYOUT_FIXTURE);
    EXPECT_EQ(fresh.status, 1) << fresh.output;
    EXPECT_NE(fresh.output.find("3 new problem(s), 0 known"), std::string::npos) << fresh.output;

    const std::string knownFile = ::testing::TempDir() + "/gxlayoutcheck-known.json";
    std::ofstream(knownFile) << R"([
        {"kind": "overlap", "texts": ["闯关-.*", "辉铠使.*"], "reason": "the title sits where the second row is"},
        {"kind": "overlap", "texts": ["[0-9:]+", "战斗力"], "reason": "a test"},
        {"kind": "off-screen", "texts": ["走出屏幕"], "reason": "a test"}])";
    const ToolRun known = runTool("--known " + knownFile + " " + GX_LAYOUT_FIXTURE);
    EXPECT_EQ(known.status, 0) << known.output;
    // A known problem is still printed, together with its reason; it just no longer fails the run.
    EXPECT_NE(known.output.find("(known: the title sits where the second row is)"), std::string::npos) << known.output;

    // The list of known problems is valid JSON, so this shows that the shape of the dump is
    // checked too.
    EXPECT_EQ(runTool(knownFile).status, 2) << "a list is not a dump";
    EXPECT_EQ(runTool("--size 640 " + std::string(GX_LAYOUT_FIXTURE)).status, 2);
    EXPECT_EQ(runTool("").status, 2);
    std::remove(knownFile.c_str());
}

}  // namespace
}  // namespace layoutcheck
