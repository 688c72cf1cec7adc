/*
 * Exercises the event socket of a server running in-process: signing in with the key from the HTTP
 * answer, pushes to one player or to all, refused keys and a connection cut on purpose. signIn()
 * creates the player over HTTP, a SocketClient sends the login frame, and control("push") makes
 * the server send. A test reads the login answer before it pushes, since a connection gets no
 * pushes until its login is accepted.
 */
#include "ServerHarness.h"

namespace {

struct SignedIn {
    // A complete login message, sent unchanged as the body of a frame.
    std::string loginKey;
    int uid = 0;
    int port = 0;
};

SignedIn signIn(test::RunningServer& running, const std::string& puid)
{
    auto created = running.signUp("玩家" + puid, puid);
    return {created["userdata"]["login_key"], created["userdata"]["uid"], created["userdata"]["socket_port"]};
}

nlohmann::json parsed(const std::optional<std::string>& body)
{
    // A missing frame becomes a null value and a body that is not JSON a discarded one, so the
    // comparison in the test fails instead of the parse throwing.
    return body ? nlohmann::json::parse(*body, nullptr, false) : nlohmann::json();
}

}  // namespace

TEST(SocketServer, LoginKeyByteByByteIsAcceptedAndPushesArrive)
{
    test::RunningServer running;
    const SignedIn player = signIn(running, "p1");
    EXPECT_EQ(player.port, running.server->socketPort());
    test::SocketClient client(player.port);
    ASSERT_TRUE(client.connected());
    const std::string loginFrame = *frames::encode(player.loginKey);
    // The server may get the frame in many small pieces and has to keep them until the frame is
    // whole.
    for (char byte : loginFrame) client.sendRaw(std::string(1, byte));
    EXPECT_EQ(parsed(client.receive()), (nlohmann::json{{"cmd", "login"}, {"result", 1}}));
    EXPECT_EQ(running.server->events().loggedInConnections(), 1);

    // A heartbeat and an empty frame in one segment: accepted, nothing answered.
    client.sendRaw(*frames::encode(R"({"cmd":"heart"})") + *frames::encode(""));
    // uid 0 addresses every connection that is logged in.
    running.control("push", {{"uid", 0}, {"message", {{"cmd", "wbb"}, {"data", {{"boss_blood", 812345}, {"boss_state", 1}}}}}});
    const auto push = parsed(client.receive());
    EXPECT_EQ(push["cmd"], "wbb");
    EXPECT_EQ(push["data"]["boss_blood"], 812345);

    // The largest frame the client can read comes through whole.
    const std::string filler(32767 - std::string(R"({"cmd":"sw","pad":""})").size(), 'x');
    running.control("push", {{"uid", player.uid}, {"message", {{"cmd", "sw"}, {"pad", filler}}}});
    const auto large = client.receive();
    ASSERT_TRUE(large);
    EXPECT_EQ(large->size(), 32767u);
    EXPECT_EQ(parsed(large)["pad"], filler);
}

TEST(SocketServer, BadKeysAreRefusedAndGetNoPushes)
{
    test::RunningServer running;
    const SignedIn player = signIn(running, "p1");
    const SignedIn other = signIn(running, "p2");

    test::SocketClient stranger(running.server->socketPort());
    // The uid is real and only the key is wrong, so knowing a player's uid is not enough.
    stranger.sendFrame(R"({"cmd":"login","uid":)" + std::to_string(player.uid) + R"(,"key":"guessed"})");
    EXPECT_EQ(parsed(stranger.receive())["result"], 0);
    // Every frame of the client is a JSON object: anything else ends the connection.
    for (const char* frame : {"not json at all", "[1,2]", "\"login\""}) {
        // Each bad frame needs a connection of its own, because the server closes it.
        test::SocketClient garbage(running.server->socketPort());
        garbage.sendFrame(frame);
        EXPECT_FALSE(garbage.receive()) << frame;
        EXPECT_TRUE(garbage.closed()) << frame;
    }

    // Pushes addressed to one player reach only that player's connection.
    test::SocketClient mine(running.server->socketPort());
    test::SocketClient theirs(running.server->socketPort());
    mine.sendFrame(player.loginKey);
    theirs.sendFrame(other.loginKey);
    ASSERT_EQ(parsed(mine.receive())["result"], 1);
    ASSERT_EQ(parsed(theirs.receive())["result"], 1);
    // The personal push goes first and the broadcast second, so a push that went astray would
    // reach the other player before the broadcast and fail the check there.
    running.control("push", {{"uid", player.uid}, {"message", {{"cmd", "wbb"}, {"data", {{"my_atk_total", 5}}}}}});
    running.control("push", {{"uid", 0}, {"message", {{"cmd", "sw"}, {"data", {{"total_1", 1}}}}}});
    EXPECT_EQ(parsed(mine.receive())["cmd"], "wbb");
    EXPECT_EQ(parsed(mine.receive())["cmd"], "sw");
    EXPECT_EQ(parsed(theirs.receive())["cmd"], "sw");  // the first thing it gets is the broadcast
    // Silence is the expected result here, so the whole time-out is spent waiting; 200 ms replaces
    // the default of five seconds.
    stranger.setTimeout(200);
    EXPECT_FALSE(stranger.receive());  // nothing before a login

    // A sign-in elsewhere ends the session, and with it the key.
    running.post("login", test::loginBody("p1", "dev-p1", running.ltokens->of("p1")));
    test::SocketClient late(running.server->socketPort());
    late.sendFrame(player.loginKey);
    EXPECT_EQ(parsed(late.receive())["result"], 0);
}

TEST(SocketServer, CutFaultClosesInTheMiddleOfAFrame)
{
    test::RunningServer running;
    const SignedIn player = signIn(running, "p1");
    test::SocketClient client(player.port);
    client.sendFrame(player.loginKey);
    ASSERT_EQ(parsed(client.receive())["result"], 1);
    // Set only after the login answer has been read, so the fault hits the push that follows and
    // not the login.
    running.control("socket_cut");
    running.control("push", {{"uid", 0}, {"message", {{"cmd", "wbb"}, {"data", {{"boss_blood", 1}}}}}});
    EXPECT_FALSE(client.receive());  // the connection ends with half a frame
    // The decoder keeps what it received after the close: more than two bytes prove that part of
    // the frame arrived, not merely that the connection ended.
    EXPECT_GT(client.pendingBytes(), 2u);
}
