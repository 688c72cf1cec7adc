#pragma once
// What end-to-end tests share: gxserver as a child process on free loopback ports, its test
// controls, and gxclient played headless with a script on a data directory of the test's own.

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "LayoutCheck.h"

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

// gxserver with its test controls on; ready once it has printed its listening line. With a
// request log, every request is appended to that file as one JSON line. New players start past
// the tutorial unless `tutorial` says otherwise (only the tutorial's own runs play it).
class ServerProcess {
  public:
    explicit ServerProcess(const fs::path& state, const fs::path& requestLog = {}, bool tutorial = false) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string stateArg = state.string();
        char* argv[] = {const_cast<char*>(GXSERVER_PATH),
                        const_cast<char*>("--http-port"),
                        const_cast<char*>("0"),
                        const_cast<char*>("--socket-port"),
                        const_cast<char*>("0"),
                        const_cast<char*>("--state"),
                        stateArg.data(),
                        const_cast<char*>("--test-control"),
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr};
        size_t next = 8;
        if (!tutorial) argv[next++] = const_cast<char*>("--skip-tutorial");
        std::string logArg = requestLog.string();
        if (!logArg.empty()) {
            argv[next++] = const_cast<char*>("--request-log");
            argv[next++] = logArg.data();
        }
        if (posix_spawn(&pid_, GXSERVER_PATH, &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        output_ = fdopen(out[0], "r");
        char line[256];
        // The ready line comes first; a server that dies ends the read.
        while (output_ && std::fgets(line, sizeof line, output_)) {
            std::smatch match;
            std::string text(line);
            if (std::regex_search(text, match,
                                  std::regex("gxserver listening http=([0-9]+) socket=([0-9]+)"))) {
                httpPort_ = std::stoi(match[1]);
                break;
            }
        }
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (output_) std::fclose(output_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int httpPort() const { return httpPort_; }

  private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    int httpPort_ = 0;
};

// One of the server's test controls; true when it answered 200.
inline bool postTestControl(int port, const std::string& verb, const std::string& json) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/_test/" + verb;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, json.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    long status = 0;
    const bool sent = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return sent && status == 200;
}

// The bodies of the requests to this path in gxserver's request log, in order, the token cut
// off.
inline std::vector<std::string> loggedBodies(const fs::path& log, const std::string& path) {
    std::vector<std::string> bodies;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (!entry.is_object() || entry.value("path", "") != "/" + path) continue;
        const std::string body = entry.value("body", "");
        bodies.push_back(body.substr(0, body.find("&token=")));
    }
    return bodies;
}

// A script from its lines.
inline std::string script(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// From the welcome screen to the hub of a new player of this nickname, on server 1.
inline std::string signUpScript(const std::string& nickname) {
    return script({
        "expect-text 一区 星辰 30",
        "tap-image welcome/buttonStar0.png",
        "expect-text 选择一个黄金辉铠使 15",
        "tap-image cardsy/card_equip1_9_face.png",
        "wait 0.5",
        "tap-image cardImage/button_big_sure.png",
        "expect-text 填写昵称 20",
        "type " + nickname,
        "tap-image cardImage/button_big_sure.png",
        "expect-text --outside-fields " + nickname + " 15",
    });
}

struct ClientRun {
    int exitCode = -1;
    std::string output;
};

// A test with a directory of its own for the client's data, scripts, shots and dumps.
class EndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("gx-e2e-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // A failing run keeps its directory (shots, data, scripts) for a look; GX_E2E_KEEP keeps any.
    void TearDown() override {
        if (!HasFailure() && !std::getenv("GX_E2E_KEEP")) fs::remove_all(dir_);
    }

    // Checks about order and content play the game this many times faster than the wall clock;
    // checks about pacing play at 1. Network time-outs stay in real seconds either way.
    static constexpr double kOrderAndContent = 4;

    // Plays the script to its end (or its first failing line) against the entry server on port.
    // Every screen it shoots is dumped too, and every dump must be free of new text collisions.
    ClientRun play(int port, const std::string& name, const std::string& script, double timeScale = 1) {
        const fs::path file = dir_ / (name + ".script");
        std::vector<std::string> dumps;
        std::ofstream(file) << withDumpsOfShots(script, dumps);
        const std::string command =
            std::string(GXCLIENT_PATH) + " --headless --entry http://127.0.0.1:" + std::to_string(port) +
            " --data-dir " + (dir_ / "client").string() + " --script " + file.string() +
            " --screenshot-dir " + shotDir().string() + " --time-scale " + std::to_string(timeScale) +
            " --exit-after 120 2>&1";
        ClientRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[512];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
        const int status = pipe ? ::pclose(pipe) : -1;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        for (const std::string& dumped : dumps) checkLayout(dumped);
        return run;
    }
    fs::path shotDir() const { return dir_ / "shots"; }
    bool shotExists(const std::string& name) const {
        std::error_code error;
        return fs::file_size(shotDir() / (name + ".png"), error) > 0 && !error;
    }

    // The scene graph the script wrote with `dump NAME`; null when there is none.
    nlohmann::json dump(const std::string& name) const {
        std::ifstream in(shotDir() / (name + ".json"));
        return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    }

    fs::path dir_;

  private:
    // The script with a `dump NAME` after every `shot NAME`; dumps gets every name dumped.
    static std::string withDumpsOfShots(const std::string& script, std::vector<std::string>& dumps) {
        std::istringstream in(script);
        std::string out;
        for (std::string line; std::getline(in, line);) {
            out += line + "\n";
            for (const std::string command : {"shot ", "dump "})
                if (line.rfind(command, 0) == 0) {
                    dumps.push_back(line.substr(command.size()));
                    if (command == "shot ") out += "dump " + dumps.back() + "\n";
                }
        }
        return out;
    }

    // Text that overlaps other text or runs off the screen fails the test, unless it is a
    // known problem of the layouts themselves (tests/e2e/known_layout_problems.json).
    void checkLayout(const std::string& name) const {
        const nlohmann::json scene = dump(name);
        if (!scene.is_object()) return;  // a run that stopped early; its own checks fail it
        static const std::vector<layoutcheck::KnownProblem> known = [] {
            std::ifstream in(GX_KNOWN_LAYOUT_PROBLEMS);
            return layoutcheck::parseKnownProblems(std::string(std::istreambuf_iterator<char>(in), {}));
        }();
        for (const layoutcheck::Problem& problem : layoutcheck::findProblems(scene)) {
            const bool isKnown = std::any_of(known.begin(), known.end(),
                                             [&](const auto& k) { return k.matches(problem); });
            EXPECT_TRUE(isKnown) << name << ": " << layoutcheck::describe(problem);
        }
    }
};

// Calls visit for the node and every node below it, depth first in the order of the dump.
inline void forEachNode(const nlohmann::json& node, const std::function<void(const nlohmann::json&)>& visit) {
    if (!node.is_object()) return;
    visit(node);
    if (const auto children = node.find("children"); children != node.end())
        for (const auto& child : *children) forEachNode(child, visit);
}

// The first node, depth first, that pred accepts; null when none does.
inline const nlohmann::json* findNode(const nlohmann::json& root,
                                      const std::function<bool(const nlohmann::json&)>& pred) {
    const nlohmann::json* found = nullptr;
    forEachNode(root, [&](const nlohmann::json& node) {
        if (!found && pred(node)) found = &node;
    });
    return found;
}

}  // namespace e2e
