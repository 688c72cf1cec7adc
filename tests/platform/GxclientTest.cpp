// The real gxclient, headless, driven by a script on its demo scene: exit codes, the PNG and
// the JSON it writes, and a failing line named on the way out.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "../engine/support/TempDirectory.h"
#include "engine/textures/Image.h"

namespace {

struct ClientRun {
    int exitCode = -1;
    std::string output;  // standard error and output together
};

class Gxclient : public ::testing::Test {
protected:
    // Headless unless `window`: then in a window of SDL's off-screen video driver.
    ClientRun run(const std::string& script, const std::string& extraFlags = "", bool window = false) {
        dir.write("script.txt", script);
        std::string command = std::string(window ? "SDL_VIDEODRIVER=offscreen " : "") + GXCLIENT_PATH +
                              (window ? "" : " --headless") + " --demo --data-dir " + dir.path("data") + " --script " +
                              dir.path("script.txt") + " --screenshot-dir " + dir.path("shots") + " " + extraFlags +
                              " 2>&1";
        ClientRun result;
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[512];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
        int status = pipe ? ::pclose(pipe) : -1;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }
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

    auto dump = nlohmann::json::parse(read("shots/counted.json"));
    EXPECT_EQ(dump["kind"], "Scene");
    bool found = false;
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

TEST_F(Gxclient, InAWindowTheScriptSeesAndShootsTheSame) {
    ClientRun result = run("tap-text 点我\nexpect-text 按钮点了 1 次\nshot window\n", "", true);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto picture = engine::Image::decode(read("shots/window.png"), "window.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 640);
    EXPECT_EQ(picture->height(), 1136);
}

TEST_F(Gxclient, BadCommandLinesAndScriptsStopBeforeStarting) {
    EXPECT_EQ(run("tap 1\n").exitCode, 2);
    ClientRun result = run("quit\n", "--size big");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("bad value for --size: 'big'"), std::string::npos) << result.output;
}

}  // namespace
