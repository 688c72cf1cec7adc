// The whole sign-in played for real: gxserver on free loopback ports, gxclient headless with a
// script, as a player would go through it. The first run downloads the resource package (held
// back by the server for a moment so that its progress shows), chooses a server, registers a
// new player and reaches the hub; the second run on the same data directory finds its server
// and player again and goes straight into the hub.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// gxserver as a child process; ready once it has printed its listening line.
class ServerProcess {
public:
    explicit ServerProcess(const fs::path& state) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string stateArg = state.string();
        char* argv[] = {const_cast<char*>(GXSERVER_PATH), const_cast<char*>("--http-port"), const_cast<char*>("0"),
                        const_cast<char*>("--socket-port"), const_cast<char*>("0"), const_cast<char*>("--state"),
                        stateArg.data(), const_cast<char*>("--test-control"), nullptr};
        if (posix_spawn(&pid_, GXSERVER_PATH, &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        output_ = fdopen(out[0], "r");
        char line[256];
        // The ready line comes first; a server that dies ends the read.
        while (output_ && std::fgets(line, sizeof line, output_)) {
            std::smatch match;
            std::string text(line);
            if (std::regex_search(text, match, std::regex("gxserver listening http=([0-9]+) socket=([0-9]+)"))) {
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
    int httpPort() const { return httpPort_; }

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    int httpPort_ = 0;
};

// One of the server's test controls; true when it answered 200.
bool postTestControl(int port, const std::string& verb, const std::string& json) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/_test/" + verb;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, json.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    long status = 0;
    const bool sent = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return sent && status == 200;
}

struct ClientRun {
    int exitCode = -1;
    std::string output;
};

class SignInEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("gx-e2e-signin-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // A failing run keeps its directory (shots, data, scripts) for a look; GX_E2E_KEEP keeps any.
    void TearDown() override {
        if (!HasFailure() && !std::getenv("GX_E2E_KEEP")) fs::remove_all(dir_);
    }

    ClientRun play(int port, const std::string& name, const std::string& script) {
        const fs::path file = dir_ / (name + ".script");
        std::ofstream(file) << script;
        const std::string command = std::string(GXCLIENT_PATH) + " --headless --entry http://127.0.0.1:" +
                                    std::to_string(port) + " --data-dir " + (dir_ / "client").string() +
                                    " --script " + file.string() + " --screenshot-dir " + (dir_ / "shots").string() +
                                    " --exit-after 120 2>&1";
        ClientRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[512];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
        const int status = pipe ? ::pclose(pipe) : -1;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }
    bool shotExists(const std::string& name) const { return fs::file_size(dir_ / "shots" / (name + ".png")) > 0; }

    fs::path dir_;
};

TEST_F(SignInEndToEnd, NewPlayerRegistersAndReachesTheHubThenComesBackStraightIn) {
    ServerProcess server(dir_ / "world.sqlite");
    ASSERT_GT(server.httpPort(), 0) << "gxserver did not report its ports";
    ASSERT_TRUE(postTestControl(server.httpPort(), "fault",
                                R"({"path":"res/gx_patch_1.zip","kind":"delay","ms":3000,"times":1})"));

    const ClientRun first = play(server.httpPort(), "first",
                                 "shot splash\n"
                                 "expect-text 更新资源:gx_patch_1.zip [0.0%] 10\n"
                                 "shot download\n"
                                 "expect-text 一区 星辰 30\n"
                                 "shot welcome\n"
                                 "tap-text 一区 星辰\n"
                                 "expect-text 二区 圣域 5\n"
                                 "shot servers\n"
                                 "tap-text 二区 圣域\n"
                                 "tap-image welcome/buttonStar0.png\n"
                                 "expect-text 选择一个黄金辉铠使 15\n"
                                 "tap-image cardsy/card_equip1_9_face.png\n"
                                 "wait 0.5\n"
                                 "shot register-hero\n"
                                 "tap-image cardImage/button_big_sure.png\n"
                                 "expect-text 填写昵称 5\n"
                                 "type 星&月\n"
                                 "shot register-nickname\n"
                                 "tap-image cardImage/button_big_sure.png\n"
                                 "expect-text 星&月 15\n"
                                 "shot hub\n"
                                 "quit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    for (const char* shot : {"splash", "download", "welcome", "servers", "register-hero", "register-nickname", "hub"})
        EXPECT_TRUE(shotExists(shot)) << shot;

    // The chosen server is remembered, the server knows the player by this device, and an old
    // player starts on the home tab with the line-up.
    const ClientRun second = play(server.httpPort(), "second",
                                  "expect-text 二区 圣域 30\n"
                                  "tap-image welcome/buttonStar0.png\n"
                                  "expect-text 星&月 15\n"
                                  "expect-text 世界BOSS 每日20:00开启 5\n"
                                  "shot home\n"
                                  "quit\n");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(shotExists("home"));
}

}  // namespace
