/*
 * Runs the built gxserver binary as a separate process and checks its ready line, its exit codes
 * and its reaction to SIGTERM. Each test starts a child with spawn(), reads or closes the pipe,
 * and then reaps the child with waitExit(). Exit codes tell the cases apart: 0 for help and for a
 * stop on SIGTERM, 2 for an unknown flag, 1 for a start that fails.
 */
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <regex>

#include "ServerHarness.h"

namespace {

struct Child {
    // Stays -1 when pipe() fails and is also -1 when fork() fails, so a test checks it before it
    // reads from out.
    pid_t pid = -1;
    FILE* out = nullptr;
};

// Starts gxserver with its standard output on a pipe.
Child spawn(const std::vector<std::string>& args)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        // The array holds pointers into args, not copies; they only have to last until execv
        // replaces the process image.
        std::vector<char*> argv{const_cast<char*>(GXSERVER_BINARY)};
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(GXSERVER_BINARY, argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the stdio buffers
        // inherited from the test process, which exit() would run and flush a second time.
        _exit(127);
    }
    // The parent has to give up its write end: while it is open, reading the pipe never reaches
    // end of file, and the help loop below would not end.
    close(pipeFds[1]);
    return {pid, fdopen(pipeFds[0], "r")};
}

int waitExit(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, so an abort cannot pass for the exit code 1 that a
    // failed start is expected to give.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Process, PrintsTheReadyLineServesAndStopsOnSigterm)
{
    // Port 0 lets the system choose free ports; the real numbers come from the ready line.
    Child child = spawn({"--http-port", "0", "--socket-port", "0", "--ranges", GX_TEST_RANGES_FILE});
    ASSERT_GT(child.pid, 0);
    char line[256] = {};
    // Blocks until the child prints a line, so the requests below need no sleep or retry.
    ASSERT_TRUE(std::fgets(line, sizeof line, child.out));
    std::cmatch match;
    ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(gxserver listening http=(\d+) socket=(\d+)\n)"))) << line;
    httplib::Client client("127.0.0.1", std::stoi(match[1]));
    client.set_read_timeout(5, 0);
    auto init = client.Post("/init", test::initBody("d"), "text/plain");
    ASSERT_TRUE(init);
    EXPECT_EQ(nlohmann::json::parse(init->body)["ok"], 1);
    test::SocketClient socket(std::stoi(match[2]));
    EXPECT_TRUE(socket.connected());
    kill(child.pid, SIGTERM);
    EXPECT_EQ(waitExit(child.pid), 0);
    std::fclose(child.out);
}

TEST(Process, HelpListsEveryFlagAndBadFlagsFail)
{
    Child help = spawn({"--help"});
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, help.out)) text += buffer;
    std::fclose(help.out);
    EXPECT_EQ(waitExit(help.pid), 0);
    for (const char* flag : {"--http-port", "--socket-port", "--host", "--seed", "--state", "--test-control",
                             "--request-log", "--salt", "--ranges", "--entry-ok", "--packages", "--affiche",
                             "--store-wait-ms", "--skip-damaged-players"})
        EXPECT_NE(text.find(flag), std::string::npos) << flag;

    Child bad = spawn({"--no-such-flag"});
    std::fclose(bad.out);
    EXPECT_EQ(waitExit(bad.pid), 2);
    Child missing = spawn({"--http-port", "0", "--socket-port", "0", "--ranges", "/nonexistent/ranges.json"});
    std::fclose(missing.out);
    EXPECT_EQ(waitExit(missing.pid), 1);
}

TEST(Process, ADamagedStoredPlayerEndsTheStartWithAClearMessageNotAnAbort)
{
    const std::string path = test::tempPath("process-damaged.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // money2 holds text where the start expects something else. The table is written before the
    // server runs, so the bad row is met during its start.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE players (uid INTEGER PRIMARY KEY, state TEXT NOT NULL);"
                               "INSERT INTO players VALUES (1001, '{\"nickname\":\"小明\",\"money2\":\"many\"}');",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    Child child = spawn({"--http-port", "0", "--socket-port", "0", "--ranges", GX_TEST_RANGES_FILE, "--state", path});
    std::fclose(child.out);
    EXPECT_EQ(waitExit(child.pid), 1);  // "gxserver: stored player 1001 is damaged: member "money2": …"
    std::filesystem::remove(path);
}
