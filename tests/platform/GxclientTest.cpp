// The real gxclient, headless, driven by a script on its demo scene: exit codes, the PNG and
// the JSON it writes, a failing line named on the way out, the log's levels and file, and (where
// Xvfb and scrot are installed) a real X window that shows what the client draws.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "../engine/support/TempDirectory.h"
#include "engine/textures/Image.h"

namespace {

// Runs the built client as a child process through a shell and judges it from outside, by its exit
// code, its captured text and the files it leaves in the fixture's directory. Most tests hand a
// script to run(), which saves it, builds the command line, waits for the child and returns a
// ClientRun; read() then fetches what the client wrote. Two runs within one test share the script,
// data and picture paths, so files must be checked before a later run can change them. The X
// display test builds its own command, because a screenshot tool has to work beside the running
// client.
struct ClientRun {
    int exitCode = -1;
    std::string output;  // standard error and output together
};

class Gxclient : public ::testing::Test {
protected:
    // Headless unless `window`: then in a window of SDL's off-screen video driver.
    ClientRun run(const std::string& script, const std::string& extraFlags = "", bool window = false) {
        dir.write("script.txt", script);
        // extraFlags goes in unquoted, so the shell splits "--size 320x568" into two arguments.
        // The variable in front applies to this one command and leaves the test's own environment
        // alone.
        std::string command = std::string(window ? "SDL_VIDEODRIVER=offscreen " : "") + GXCLIENT_PATH +
                              (window ? "" : " --headless") + " --demo --data-dir " + dir.path("data") + " --script " +
                              dir.path("script.txt") + " --screenshot-dir " + dir.path("shots") + " " + extraFlags +
                              " 2>&1";
        ClientRun result;
        // popen captures standard output only; the 2>&1 at the end of the command brings the error
        // messages into the same text.
        FILE* pipe = ::popen(command.c_str(), "r");
        // A line longer than 511 bytes arrives in several pieces, which are joined again in
        // output.
        char buffer[512];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
        // pclose waits for the child, so the pipe is read to its end first; otherwise a child
        // blocked on a full pipe would never finish.
        int status = pipe ? ::pclose(pipe) : -1;
        // An exit code lies between 0 and 255, so -1 stands apart: popen failed or the shell was
        // ended by a signal. A program that the shell can't find shows up as 127.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }
    // A file that can't be opened reads as an empty string, which lets a test check that nothing
    // was written. Binary mode keeps the PNG bytes unchanged.
    std::string read(const std::string& name) {
        std::ifstream in(dir.path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TempDirectory dir;
};

TEST_F(Gxclient, RunsAScriptOnTheDemoSceneAndWritesThePictureAndTheDump) {
    ClientRun result = run(
        "expect-text 点一下按钮\n"
        "tap-text 点我\n"
        "expect-text 按钮点了 1 次 5\n"
        "shot counted\n"
        "dump counted\n"
        "quit\n",
        "--size 320x568");
    ASSERT_EQ(result.exitCode, 0) << result.output;

    std::string png = read("shots/counted.png");
    auto picture = engine::Image::decode(png, "counted.png");
    ASSERT_TRUE(picture) << "no picture written";
    EXPECT_EQ(picture->width(), 320);
    EXPECT_EQ(picture->height(), 568);

    // An empty or broken dump makes parse throw, which GoogleTest reports as a failure of this
    // test.
    auto dump = nlohmann::json::parse(read("shots/counted.json"));
    EXPECT_EQ(dump["kind"], "Scene");
    bool found = false;
    // The lambda calls itself for the children, so it needs a named std::function captured by
    // reference. Nodes without a text fall back to "". The checks inside run only on a matching
    // label, hence the separate found flag.
    std::function<void(const nlohmann::json&)> search = [&](const nlohmann::json& node) {
        if (node.value("text", "") == "按钮点了 1 次") {
            found = true;
            EXPECT_EQ(node["visible"], true);
            EXPECT_EQ(node["world"][0], 320);  // the design stays 640 wide at any frame size
        }
        for (const auto& child : node["children"]) search(child);
    };
    search(dump);
    EXPECT_TRUE(found) << "the dump has no label showing the count";
}

TEST_F(Gxclient, AFailingExpectationExitsNonZeroNamingTheLine) {
    ClientRun result = run("wait 0.1\nexpect-text 不存在的文字 0.2\nshot never\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("line 2 (expect-text 不存在的文字 0.2)"), std::string::npos) << result.output;
    EXPECT_TRUE(read("shots/never.png").empty());
}

// The script has no quit, so reaching its end must also give exit code 0. With no --size the
// picture has the default 640x1136.
TEST_F(Gxclient, InAWindowTheScriptSeesAndShootsTheSame) {
    ClientRun result = run("tap-text 点我\nexpect-text 按钮点了 1 次\nshot window\n", "", true);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto picture = engine::Image::decode(read("shots/window.png"), "window.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 640);
    EXPECT_EQ(picture->height(), 1136);
}

// Code 2 means the script or a flag was refused, as opposed to 1 for an expectation that failed
// while running.
TEST_F(Gxclient, BadCommandLinesAndScriptsStopBeforeStarting) {
    EXPECT_EQ(run("tap 1\n").exitCode, 2);
    ClientRun result = run("quit\n", "--size big");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("bad value for --size: 'big'"), std::string::npos) << result.output;
}

TEST_F(Gxclient, TheWholeLogGoesToTheDataDirectoryAndTheConsoleGetsWarningsAndMilestones) {
    const std::string script = "shot picture\nquit\n";
    ClientRun quiet = run(script);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    const std::string logFile = dir.path("data") + "/gxclient.log";
    // rfind with position 0 can match only at the very start, so this line must come before any
    // other output.
    EXPECT_EQ(quiet.output.rfind("gxclient: the whole log goes to " + logFile, 0), 0u) << quiet.output;
    EXPECT_EQ(quiet.output.find("script: wrote"), std::string::npos) << "an ordinary line on the console";
    // Read before the verbose run, which uses the same data directory, so the line is known to
    // come from the quiet one.
    EXPECT_NE(read("data/gxclient.log").find("[info] script: wrote"), std::string::npos);

    ClientRun verbose = run(script, "--verbose");
    ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_NE(verbose.output.find("[info] script: wrote"), std::string::npos) << verbose.output;
}

TEST_F(Gxclient, ScriptHelpListsTheCommands) {
    ClientRun help = run("", "--script-help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("  expect-text [--outside-fields] TEXT [SECONDS]"), std::string::npos) << help.output;
}

// The shell's "command -v" exits with 0 only if it finds the program; its output is thrown away.
bool onPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A window on a virtual X display (xvfb-run), photographed from outside with scrot while the
// script holds still: the window's part of the screen is the client's own picture of the frame.
TEST_F(Gxclient, OnAnXDisplayTheRealWindowShowsTheFrameTheClientDraws) {
    if (!onPath("xvfb-run") || !onPath("scrot")) GTEST_SKIP() << "xvfb-run or scrot is not installed";
    // The wait after the shot keeps the window open while scrot photographs the screen.
    dir.write("script.txt", "tap-text 点我\nexpect-text 按钮点了 1 次\nshot window\nwait 3\nquit\n");
    // The screen is larger than the frame, so the window keeps the frame's size, centred.
    constexpr int kScreenW = 700, kScreenH = 1200, kWindowX = (kScreenW - 640) / 2, kWindowY = (kScreenH - 1136) / 2;
    // The client runs in the background while the loop polls up to 200 times, about 10 seconds,
    // for a picture that isn't empty. The final wait makes the client's exit code that of the
    // whole script.
    dir.write("play.sh", std::string(GXCLIENT_PATH) + " --demo --data-dir " + dir.path("data") + " --script " +
                             dir.path("script.txt") + " --screenshot-dir " + dir.path("shots") + " &\n" +
                             "client=$!\n"
                             "for i in $(seq 1 200); do [ -s " + dir.path("shots/window.png") +
                             " ] && break; sleep 0.05; done\n"
                             "scrot " + dir.path("screen.png") + "\n"
                             "wait $client\n");
    const std::string command = "xvfb-run -a -s '-screen 0 " + std::to_string(kScreenW) + "x" +
                                std::to_string(kScreenH) + "x24' sh " + dir.path("play.sh") + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ASSERT_EQ(pipe ? ::pclose(pipe) : -1, 0) << output;

    auto frame = engine::Image::decode(read("shots/window.png"), "window.png");
    auto screen = engine::Image::decode(read("screen.png"), "screen.png");
    ASSERT_TRUE(frame && screen) << output;
    ASSERT_EQ(screen->width(), kScreenW);
    ASSERT_EQ(screen->height(), kScreenH);
    // The comparison below indexes both buffers as rows of four bytes per pixel, so their sizes
    // are checked first.
    ASSERT_EQ(frame->pixels().size(), size_t(640 * 1136 * 4));
    ASSERT_EQ(screen->pixels().size(), size_t(kScreenW * kScreenH * 4));
    // The spinner turns between the two pictures; everything else is the same.
    size_t differing = 0;
    for (int y = 0; y < 1136; ++y)
        for (int x = 0; x < 640; ++x)
            for (int c = 0; c < 3; ++c) {
                const int a = frame->pixels()[size_t(y * 640 + x) * 4 + c];
                // Frame pixel (0, 0) is compared with screen pixel (30, 32), at byte (32 * 700 +
                // 30) * 4 = 89720.
                const int b = screen->pixels()[size_t((y + kWindowY) * kScreenW + x + kWindowX) * 4 + c];
                // Small colour differences up to 24 are accepted. The break counts a pixel once
                // even if several channels differ; alpha isn't compared.
                if (std::abs(a - b) > 24) {
                    ++differing;
                    break;
                }
            }
    // One twentieth of the 727040 pixels, so fewer than 36352 may differ.
    EXPECT_LT(differing, size_t(640 * 1136 / 20)) << "pixels that differ from the client's own picture";
}

}  // namespace
