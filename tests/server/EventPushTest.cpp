// The event engine in the running server: a boss on a compressed schedule pushed live to the
// players who watch it, what survives a restart, the socket frames in the request log, and
// connections that misbehave (never read, send nothing).

#include <fstream>
#include <future>

#include "ServerHarness.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// What a test needs to act as one account: the token goes into HTTP bodies, while loginKey is the
// complete text of the socket's login frame, not just a key.
struct Player {
    int uid = 0;
    std::string token;
    std::string loginKey;
};

// The role name is "玩家" followed by puid, so "p1" plays as 玩家p1, the name the direct attack calls
// below use.
Player signUp(test::RunningServer& running, const std::string& puid)
{
    auto created = running.signUp("玩家" + puid, puid);
    return {created["userdata"]["uid"], created["token"], created["userdata"]["login_key"]};
}

// Waits up to 5 s for the serving thread to count what the test expects.
bool eventually(const std::function<bool()>& done)
{
    const auto deadline = SteadyClock::now() + std::chrono::seconds(5);
    while (!done() && SteadyClock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asked once more after the loop, so a condition that came true during the last sleep still
    // counts.
    return done();
}

// No message becomes a JSON null, which callers can test for. Malformed text gives a discarded
// value instead of an exception, because the third argument turns exceptions off.
nlohmann::json parsed(const std::optional<std::string>& body)
{
    return body ? nlohmann::json::parse(*body, nullptr, false) : nlohmann::json();
}

// A socket logged in as the player.
std::unique_ptr<test::SocketClient> loggedIn(test::RunningServer& running, const Player& player)
{
    auto client = std::make_unique<test::SocketClient>(running.server->socketPort());
    client->sendFrame(player.loginKey);
    // The login's answer is consumed here, so the next receive by the caller sees the first frame
    // that follows it: a snapshot or a push.
    EXPECT_EQ(parsed(client->receive())["result"], 1);
    return client;
}

// The two vectors run in parallel: times[i] is when pushes[i] was read.
struct Received {
    std::vector<nlohmann::json> pushes;
    std::vector<SteadyClock::time_point> times;
};

// Pushes until one says the boss is over (state 3), at most 15 s.
Received untilTheBossIsOver(test::SocketClient& client)
{
    Received received;
    const auto deadline = SteadyClock::now() + std::chrono::seconds(15);
    while (SteadyClock::now() < deadline) {
        auto push = parsed(client.receive());
        // Null means that receive came back without a message, so there is nothing more to wait
        // for. The deadline is checked only between receives.
        if (push.is_null()) break;
        received.pushes.push_back(push);
        received.times.push_back(SteadyClock::now());
        // A push without boss_state counts as -1 and does not end the loop. The closing push is
        // stored before the break, so callers can check it as the last element.
        if (push["data"].value("boss_state", -1) == 3) break;
    }
    return received;
}

std::vector<std::string> titles(const nlohmann::json& lines)
{
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(line["title"]);
    return out;
}

// Flattens the lines of all pushes in order of arrival. A push may carry several folded lines or
// none, so lines are compared rather than pushes.
std::vector<std::string> worldLines(const Received& received)
{
    std::vector<std::string> out;
    for (const auto& push : received.pushes)
        for (const auto& title : titles(push["data"].value("fight_record", nlohmann::json::array()))) out.push_back(title);
    return out;
}

TEST(EventPushes, ACompressedBossRunsItsCourseAndEachWatcherGetsEveryLineOnceInOrder)
{
    test::RunningServer running;
    const Player first = signUp(running, "p1");
    const Player second = signUp(running, "p2");
    const Player bystander = signUp(running, "p3");
    // Waits 4 s, runs 8 s.
    running.control("boss", {{"schedule", {{"wait", 4}, {"run", 8}, {"rest", 60}}}});
    // Asking for the boss index is what makes a player a watcher. The bystander skips this
    // request, which is why its logged-in socket must stay silent later.
    for (const Player* watcher : {&first, &second}) {
        const auto index = running.post("wbb/index", "ver=1.5.0&token=" + watcher->token);
        EXPECT_EQ(index["data"]["boss_state"], 0);
        EXPECT_EQ(index["data"]["boss_start_countdown"], 4);
    }
    auto firstSocket = loggedIn(running, first);
    auto secondSocket = loggedIn(running, second);
    auto bystanderSocket = loggedIn(running, bystander);  // logged in, watches nothing
    test::SocketClient anonymous(running.server->socketPort());  // never logs in

    // Both watchers read at once, so that the times they get their pushes can be compared.
    auto firstReceived = std::async(std::launch::async, [&] { return untilTheBossIsOver(*firstSocket); });
    // Reading starts before the clock moves, so the recorded times are those of arrival. The
    // futures are declared after the sockets they use, and a std::async future waits in its
    // destructor, so the sockets outlive their readers.
    auto secondReceived = std::async(std::launch::async, [&] { return untilTheBossIsOver(*secondSocket); });
    // The event clock is moved by hand while the pushes are spaced in real time. The order
    // matters: 4 s reach the opening, the three ordered strikes need an open boss, and 8 more
    // seconds use up the run.
    running.clock.advance(4);  // the boss opens
    running.control("boss_npc_attack", {{"times", 3}});
    running.clock.advance(8);  // simulated attackers strike on their own, then the boss is over

    const Received received[] = {firstReceived.get(), secondReceived.get()};
    const auto index = running.post("wbb/index", "ver=1.5.0&token=" + first.token);
    ASSERT_EQ(index["data"]["boss_state"], 3);
    // The index taken after the end serves as the reference. It keeps at most ten lines, which is
    // enough here: three ordered strikes plus simulated ones 3 to 7 s apart within an 8 s run.
    const auto expected = titles(index["data"]["fight_record"]);
    ASSERT_GE(expected.size(), 3u);
    for (const auto& got : received) {
        ASSERT_FALSE(got.pushes.empty());
        // The first frame after the login answer must be the opening itself, so nothing may be
        // pushed to a watcher while the boss is still waiting.
        EXPECT_EQ(got.pushes.front()["data"]["boss_state"], 1);
        EXPECT_EQ(got.pushes.back()["data"]["boss_state"], 3);
        // Equality covers loss, duplicates and order at once, for both watchers against the same
        // list.
        EXPECT_EQ(worldLines(got), expected);
        for (std::size_t i = 1; i < got.times.size(); ++i)
            EXPECT_GE(got.times[i] - got.times[i - 1], std::chrono::milliseconds(800)) << "push " << i;
    }
    // A short time out is enough, since both watchers have had their last push by now. An empty
    // receive alone could also mean a closed connection, so the bystander is checked for that as
    // well.
    bystanderSocket->setTimeout(300);
    anonymous.setTimeout(300);
    EXPECT_FALSE(bystanderSocket->receive());
    EXPECT_FALSE(anonymous.receive());
    EXPECT_FALSE(bystanderSocket->closed());
}

TEST(EventPushes, AWatcherThatLogsInGetsTheStateAndCutOrDroppedSocketsGetNothingMore)
{
    test::RunningServer running;
    const Player player = signUp(running, "p1");
    // State 1 opens the boss at once with 5000 blood, so no clock has to be moved.
    running.control("boss", {{"state", 1}, {"blood", 5000}});
    running.post("wbb/index", "ver=1.5.0&token=" + player.token);
    // Struck before any socket exists, so the login below can learn of it only from the snapshot:
    // 5000 - 1200 = 3800 blood and a total of 1200 for this player.
    running.server->eventEngine().boss().attack(player.uid, "玩家p1", 1200, false);
    {
        auto socket = loggedIn(running, player);
        const auto snapshot = parsed(socket->receive());
        // top_record is compared with itself on purpose: its content is left open, while the
        // comparison still fixes the exact set of members.
        EXPECT_EQ(snapshot["data"], (nlohmann::json{{"boss_blood", 3800}, {"boss_state", 1},
                                                    {"top_record", snapshot["data"]["top_record"]}, {"my_atk_total", 1200}}));
        EXPECT_FALSE(snapshot["data"].contains("fight_record"));
        // The cut fault stops an event push half-way too.
        running.control("socket_cut");
        // The strike supplies the push that the cut set up just before breaks off.
        running.control("boss_npc_attack", {{"times", 1}});
        EXPECT_FALSE(socket->receive());
        EXPECT_TRUE(socket->closed());
        // Some bytes did arrive but never made a whole message, which tells a cut frame from a
        // connection closed before anything was sent.
        EXPECT_GT(socket->pendingBytes(), 2u);
    }
    {
        // The cut does not carry over to the next connection: the login answer and the snapshot
        // both arrive whole.
        auto socket = loggedIn(running, player);
        EXPECT_EQ(parsed(socket->receive())["cmd"], "wbb");  // the snapshot again
        running.control("socket_drop", {{"uid", player.uid}});
        EXPECT_FALSE(socket->receive());
        EXPECT_TRUE(socket->closed());
    }
    // The server notices closed connections on its own thread, so the count is polled instead of
    // read once.
    EXPECT_TRUE(eventually([&] { return running.server->events().loggedInConnections() == 0; }));
}

TEST(EventPushes, TheBossAndItsResultsSurviveARestartWithTheStateFile)
{
    ServerOptions options = test::serverOptions();
    options.statePath = test::tempPath("events.db");
    nlohmann::json before;
    int uid = 0;
    {
        test::RunningServer running(options);
        const Player player = signUp(running, "p1");
        uid = player.uid;
        // A countdown of 600 s keeps the boss open while its state is collected.
        running.control("boss", {{"state", 1}, {"countdown", 600}});
        running.server->eventEngine().boss().attack(player.uid, "玩家p1", 4321, false);
        running.control("boss_npc_attack", {{"times", 2}});
        // Taken after the player's attack and the simulated ones, so blood, ranking, own records
        // and world lines all have content to lose.
        before = running.post("wbb/index", "ver=1.5.0&token=" + player.token)["data"];
        EXPECT_EQ(before["my_atk_total"], 4321);
    }
    {
        // The first server was destroyed at the end of its block, so this one has only the state
        // file to start from. The same uid must come back, or the player's own attacks could not
        // be matched.
        test::RunningServer restarted(options);
        const auto login = restarted.post("login", test::loginBody("p1", "dev-p1", restarted.ltokens->of("p1")));
        ASSERT_EQ(login["userdata"]["uid"], uid);
        const auto after = restarted.post("wbb/index", "ver=1.5.0&token=" + login["token"].get<std::string>())["data"];
        // Compared before the killing blow below, which changes nearly all of these members.
        EXPECT_EQ(after, before);
        BossEvent& boss = restarted.server->eventEngine().boss();
        // The kill is left for the third server to find: a defeated boss must stay defeated after
        // a restart too.
        EXPECT_TRUE(boss.attack(uid, "玩家p1", 5'000'000, true).killed);
    }
    {
        test::RunningServer again(options);
        BossEvent& boss = again.server->eventEngine().boss();
        EXPECT_EQ(boss.state(), 2);
        EXPECT_EQ(boss.attack(uid, "玩家p1", 1, false).refusal, "BOSS已被击败");
        // Setting state 3 brings in a fresh boss that closes at once, so the last result changes
        // from the kill to a boss that survived.
        again.control("boss", {{"state", 3}});
        EXPECT_EQ(boss.lastResult()["killed"], false);  // the fresh boss that closed at once
    }
    std::filesystem::remove(options.statePath);
}

// The request log's lines, read until one matches or 5 s pass.
std::vector<nlohmann::json> logLinesUntil(const std::string& path, const std::function<bool(const nlohmann::json&)>& wanted)
{
    // Each pass reads the file from the start into a cleared vector, so no line is counted twice.
    // After the time out the lines of the last pass are returned and the caller's own checks
    // report what is missing.
    std::vector<nlohmann::json> lines;
    const auto deadline = SteadyClock::now() + std::chrono::seconds(5);
    do {
        lines.clear();
        std::ifstream in(path);
        bool found = false;
        for (std::string text; std::getline(in, text);) {
            lines.push_back(nlohmann::json::parse(text, nullptr, false));
            found = found || wanted(lines.back());
        }
        if (found) return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (SteadyClock::now() < deadline);
    return lines;
}

TEST(EventPushes, TheRequestLogShowsTheFramesAClientSentWithTheKeyMasked)
{
    ServerOptions options = test::serverOptions();
    options.requestLogPath = test::tempPath("requests.log");
    {
        test::RunningServer running(options);
        const Player player = signUp(running, "p1");
        auto socket = loggedIn(running, player);
        socket->sendFrame(R"({"cmd":"heart"})");
        // The heartbeat is sent last on this connection, so once its line is in the log the
        // login's line should be there before it.
        const auto lines = logLinesUntil(options.requestLogPath, [](const nlohmann::json& line) {
            return line["body"] == R"({"cmd":"heart"})";
        });
        std::vector<std::string> frames;
        for (const auto& line : lines)
            if (line["method"] == "SOCKET") frames.push_back(line["body"]);
        // loginKey is JSON text; only its "key" member is secret. The expected login line keeps
        // cmd and uid readable and shows *** for the key.
        const std::string key = nlohmann::json::parse(player.loginKey)["key"];
        EXPECT_EQ(frames, (std::vector<std::string>{R"({"cmd":"login","key":"***","uid":)" + std::to_string(player.uid) + "}",
                                                    R"({"cmd":"heart"})"}));
        // The raw text of the whole file is searched, not just the socket lines, so the key
        // showing up in an HTTP line would fail the test as well.
        std::ifstream in(options.requestLogPath);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(all.find(key), std::string::npos);  // the key itself never
        EXPECT_NE(all.find(R"("path":"/login/createrole")"), std::string::npos);  // beside the HTTP lines
    }
    std::filesystem::remove(options.requestLogPath);
}

TEST(EventSocketLimits, AClientThatNeverReadsIsDroppedWithBoundedMemoryAndLog)
{
    ServerOptions options = test::serverOptions();
    options.requestLogPath = test::tempPath("flood.log");
    {
        test::RunningServer running(options);
        const Player player = signUp(running, "p1");
        test::SocketClient client(running.server->socketPort(), 4096);
        // Login frames, each answered, as fast as the server takes them; the answers are never read.
        std::string burst;
        for (int i = 0; i < 1000; ++i) burst += *frames::encode(player.loginKey);
        std::size_t sent = 0;
        bool dropped = false;
        const auto deadline = SteadyClock::now() + std::chrono::seconds(20);
        // Two limits end the loop if the server never drops the client: 200 << 20 = 209,715,200
        // bytes sent, or 20 s.
        while (!dropped && sent < (std::size_t{200} << 20) && SteadyClock::now() < deadline) {
            // MSG_DONTWAIT returns at once when the send buffer is full, so the deadline is still
            // checked. MSG_NOSIGNAL turns a write to a closed connection into EPIPE; without it
            // SIGPIPE would end the test process.
            const ssize_t n = send(client.fd(), burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) sent += static_cast<std::size_t>(n);
            else if (errno == EPIPE || errno == ECONNRESET) dropped = true;
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(dropped) << sent << " bytes sent";
        // The highest queue size seen is compared with the limit in the default settings, which
        // this test leaves as it is.
        EXPECT_LE(running.server->events().mostQueuedBytes(), EventSocketServer::Settings{}.maxQueuedBytes);
        EXPECT_TRUE(eventually([&] { return running.server->events().openConnections() == 0; }));
    }
    // Thousands of frames, a bounded number of log lines about them.
    std::ifstream in(options.requestLogPath);
    // Counted after the block above has destroyed the server, so the log no longer grows. The
    // lower bound matters too: a log without any socket line would otherwise pass.
    int socketLines = 0;
    for (std::string text; std::getline(in, text);)
        if (text.find(R"("method":"SOCKET")") != std::string::npos) ++socketLines;
    EXPECT_GT(socketLines, 0);
    EXPECT_LT(socketLines, 200);
    std::filesystem::remove(options.requestLogPath);
}

TEST(EventSocketLimits, AConnectionWithoutFramesIsClosedAfterTheIdleTimeOut)
{
    ServerOptions options = test::serverOptions();
    options.socketIdleSeconds = 1;
    test::RunningServer running(options);
    const Player player = signUp(running, "p1");
    test::SocketClient silent(running.server->socketPort());
    auto beating = loggedIn(running, player);
    const auto start = SteadyClock::now();
    // The silent one goes after about a second; heartbeats keep the other open meanwhile.
    silent.setTimeout(100);
    // Each receive on the silent socket waits up to 100 ms, which also paces the heartbeats to
    // about ten a second, far inside the idle limit of 1 s.
    while (!silent.closed() && SteadyClock::now() - start < std::chrono::seconds(5)) {
        beating->sendFrame(R"({"cmd":"heart"})");
        silent.receive();
    }
    EXPECT_TRUE(silent.closed());
    // 900 ms rather than 1000, because the silent connection was opened before start was taken and
    // its idle time was already running.
    EXPECT_GE(SteadyClock::now() - start, std::chrono::milliseconds(900));
    beating->setTimeout(100);
    // Nothing to read and still open: heartbeats keep a connection alive but get no answer.
    EXPECT_FALSE(beating->receive());
    EXPECT_FALSE(beating->closed());
    EXPECT_EQ(running.server->events().loggedInConnections(), 1);
}

}  // namespace
