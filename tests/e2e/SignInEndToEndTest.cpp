// The whole sign-in played for real: gxserver on free loopback ports, gxclient headless with a
// script, as a player would go through it. The first run downloads the resource package,
// chooses a server, registers a new player and reaches the hub; the second run on the same
// data directory finds its server and player again and goes straight into the hub.
#include <gtest/gtest.h>

#include <csignal>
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
                        stateArg.data(), nullptr};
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
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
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

    const ClientRun first = play(server.httpPort(), "first",
                                 "expect-text 一区 星辰 30\n"
                                 "shot welcome\n"
                                 "tap-text 一区 星辰\n"
                                 "expect-text 二区 圣域 5\n"
                                 "tap-text 二区 圣域\n"
                                 "tap-image welcome/buttonStar0.png\n"
                                 "expect-text 选择一个黄金辉铠使 15\n"
                                 "tap-image cardsy/card_equip1_9_face.png\n"
                                 "wait 0.5\n"
                                 "tap-image cardImage/button_big_sure.png\n"
                                 "expect-text 填写昵称 5\n"
                                 "type 星&月\n"
                                 "tap-image cardImage/button_big_sure.png\n"
                                 "expect-text 星&月 15\n"
                                 "shot hub\n"
                                 "quit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(shotExists("welcome"));
    EXPECT_TRUE(shotExists("hub"));

    // The chosen server is remembered, and the server knows the player by this device.
    const ClientRun second = play(server.httpPort(), "second",
                                  "expect-text 二区 圣域 30\n"
                                  "tap-image welcome/buttonStar0.png\n"
                                  "expect-text 星&月 15\n"
                                  "quit\n");
    EXPECT_EQ(second.exitCode, 0) << second.output;
}

}  // namespace
