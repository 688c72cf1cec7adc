// The socket against real loopback peers: framing over TCP, partial sends, the limits, failed
// and pending connects, and drops. Every wait for the network thread is bounded.
#include "Net/NetSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "LoopbackPeer.h"
#include "WaitUntil.h"
#include "engine/base/Log.h"

namespace {

// The network thread publishes a connect's result in its flags before it writes the log line, so
// a test that looks for the line waits for it.
bool logged(const engine::LogCapture& log, const std::string& line) {
    return waitUntil([&] { return log.contains(line); });
}

std::string header(unsigned length) {
    return {static_cast<char>(length >> 8), static_cast<char>(length & 0xff)};
}

class NetSocketTest : public ::testing::Test {
protected:
    void connect() {
        socket.StartSocket(LoopbackPeer::kHost, peer.port());
        ASSERT_TRUE(peer.accept());
        ASSERT_TRUE(waitUntil([&] { return socket.IsConnected(); }));
    }
    // Waits for count bodies and takes them off the receive queue, oldest first.
    std::vector<std::string> receive(size_t count) {
        std::vector<std::string> bodies;
        waitUntil([&] {
            while (!socket.IsEmptyWithReceiveQueue()) {
                const auto frame = std::make_unique<Recv_struct>(socket.GetFrontReceiveData());
                EXPECT_EQ(frame->data[frame->length], '\0');
                bodies.emplace_back(frame->body());
                socket.PopReceiveQueue();
            }
            return bodies.size() >= count;
        });
        return bodies;
    }

    engine::LogCapture log;
    LoopbackPeer peer;
    NetSocket socket;
};

TEST_F(NetSocketTest, ConnectsAndExchangesFrames) {
    connect();
    EXPECT_FALSE(socket.IsConnecting());
    EXPECT_TRUE(log.contains("StartSocket connect"));
    EXPECT_TRUE(logged(log, "connect ok"));

    ASSERT_TRUE(socket.AddSendQueue(R"({"cmd":"heart"})"));
    ASSERT_TRUE(socket.AddSendQueue(""));
    EXPECT_EQ(peer.readFrame(), R"({"cmd":"heart"})");
    EXPECT_EQ(peer.readFrame(), "");
    EXPECT_TRUE(waitUntil([&] { return socket.GetSendQueueSize() == 0; }));

    peer.sendFrame(R"({"cmd":"login","result":1})");
    EXPECT_EQ(receive(1), std::vector<std::string>{R"({"cmd":"login","result":1})"});
}

TEST_F(NetSocketTest, FramesArriveWholeHoweverTheStreamIsCut) {
    connect();
    // Byte by byte (the peer has no delay on), then two frames and a cut one in one write,
    // then the largest frame the header allows in uneven pieces.
    const std::string first = header(9) + "{\"a\":123}";
    for (char byte : first) peer.sendBytes(std::string_view(&byte, 1));
    peer.sendBytes(header(1) + "b" + header(0) + header(2) + "c");
    peer.sendBytes("d");
    const std::string big(kMaxReceiveBody, 'x');
    const std::string bigFrame = header(32767) + big;
    for (size_t at = 0; at < bigFrame.size(); at += 1000) peer.sendBytes(bigFrame.substr(at, 1000));

    EXPECT_EQ(receive(5), (std::vector<std::string>{"{\"a\":123}", "b", "", "cd", big}));
    EXPECT_TRUE(socket.IsConnected());
}

TEST(NetSocketSending, ASlowPeerGetsEveryFrameIntactAfterPartialSends) {
    // A small receive window on the peer and many large bodies: the client's sends are cut
    // short and must continue with the first unsent byte.
    LoopbackPeer peer(4096);
    NetSocket socket;
    socket.StartSocket(LoopbackPeer::kHost, peer.port());
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(waitUntil([&] { return socket.IsConnected(); }));

    std::vector<std::string> bodies;
    for (int i = 0; i < 24; ++i) {
        std::string body(kMaxSendBody - static_cast<size_t>(i), static_cast<char>('a' + i));
        body.front() = '<';
        body.back() = '>';
        bodies.push_back(body);
        ASSERT_TRUE(socket.AddSendQueue(body));
    }
    for (const auto& body : bodies) {
        const auto got = peer.readFrame();
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, body);
    }
    EXPECT_TRUE(waitUntil([&] { return socket.GetSendQueueSize() == 0; }));
    EXPECT_TRUE(socket.IsConnected());
}

TEST_F(NetSocketTest, AFloodWaitsInTheSocketWhileTheQueueIsFullAndNothingIsLost) {
    connect();
    constexpr size_t kFlood = NetSocket::kMaxReceiveQueue + 300;
    std::string burst;
    for (size_t i = 0; i < kFlood; ++i) {
        const std::string body = std::to_string(i);
        burst += header(static_cast<unsigned>(body.size())) + body;
    }
    peer.sendBytes(burst);
    ASSERT_TRUE(waitUntil([&] { return socket.GetReceiveQueueSize() == NetSocket::kMaxReceiveQueue; }))
        << socket.GetReceiveQueueSize();
    EXPECT_FALSE(waitUntil([&] { return socket.GetReceiveQueueSize() > NetSocket::kMaxReceiveQueue; },
                           std::chrono::milliseconds(100)));
    const std::vector<std::string> bodies = receive(kFlood);
    ASSERT_EQ(bodies.size(), kFlood);
    for (size_t i = 0; i < kFlood; ++i) EXPECT_EQ(bodies[i], std::to_string(i));
    EXPECT_TRUE(socket.IsConnected());
}

TEST_F(NetSocketTest, ABodyTooLongToFrameIsRefusedWithALogLine) {
    connect();
    EXPECT_FALSE(socket.AddSendQueue(std::string(kMaxSendBody + 1, 'x')));
    EXPECT_TRUE(log.contains("send body too long: 32767 bytes"));
    EXPECT_EQ(socket.GetSendQueueSize(), 0u);
    ASSERT_TRUE(socket.AddSendQueue(std::string(kMaxSendBody, 'y')));
    EXPECT_EQ(peer.readFrame(), std::string(kMaxSendBody, 'y'));
}

TEST_F(NetSocketTest, AHeaderAnnouncingTooMuchClosesTheConnection) {
    connect();
    peer.sendBytes(header(2) + "ok" + header(40000) + "garbage");
    EXPECT_TRUE(waitUntil([&] { return !socket.IsConnected(); }));
    EXPECT_TRUE(peer.waitForClose());
    EXPECT_TRUE(log.contains("receive header announces 40000 bytes"));
    EXPECT_EQ(receive(1), std::vector<std::string>{"ok"});  // what came before is still delivered
}

TEST_F(NetSocketTest, APeerClosingMidFrameEndsTheConnectionButKeepsWhatArrived) {
    connect();
    peer.sendBytes(header(3) + "one" + header(10) + "abc");
    ASSERT_EQ(receive(1), std::vector<std::string>{"one"});
    peer.closeConnection();
    EXPECT_TRUE(waitUntil([&] { return !socket.IsConnected(); }));
    EXPECT_FALSE(socket.IsConnecting());
    EXPECT_TRUE(socket.IsEmptyWithReceiveQueue());  // the cut frame is never delivered

    // Bodies queued after the drop wait for the next connection, which starts a clean stream.
    socket.StopSocket();
    socket.StartSocket(LoopbackPeer::kHost, peer.port());
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(waitUntil([&] { return socket.IsConnected(); }));
    peer.sendFrame("two");
    EXPECT_EQ(receive(1), std::vector<std::string>{"two"});
}

TEST(NetSocketConnect, ARefusedConnectEndsAndHoldsTheThreadUntilStopped) {
    engine::LogCapture log;
    NetSocket socket;
    const int port = LoopbackPeer::closedPort();
    socket.StartSocket(LoopbackPeer::kHost, port);
    ASSERT_TRUE(logged(log, "connect failed"));
    EXPECT_FALSE(socket.IsConnecting());
    EXPECT_FALSE(socket.IsConnected());

    // The ended thread is still held: starting again only logs.
    log.clear();
    socket.StartSocket(LoopbackPeer::kHost, port);
    EXPECT_TRUE(log.contains("StartSocket connect"));
    EXPECT_FALSE(socket.IsConnecting());
    EXPECT_FALSE(log.contains("connect failed"));

    // After a stop the next start tries again.
    socket.StopSocket();
    socket.StartSocket(LoopbackPeer::kHost, port);
    ASSERT_TRUE(logged(log, "connect failed"));
    EXPECT_FALSE(socket.IsConnected());
}

TEST(NetSocketConnect, StoppingAPendingConnectDoesNotWaitForIt) {
    engine::LogCapture log;
    BlackHoleServer server;
    NetSocket socket;
    socket.setConnectTimeout(std::chrono::minutes(5));
    socket.StartSocket(LoopbackPeer::kHost, server.port());
    EXPECT_TRUE(socket.IsConnecting());
    socket.StartSocket(LoopbackPeer::kHost, server.port() + 1);  // while connecting: only logged
    const auto lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "StartSocket connect"), 2);
    EXPECT_TRUE(socket.IsConnecting());
    socket.StopSocket();  // would hang the test for minutes if it waited for the connect
    EXPECT_FALSE(socket.IsConnecting());
    EXPECT_FALSE(socket.IsConnected());
}

// Told on the network thread, so it only counts.
class CountingDelegate : public SocketDelegate {
public:
    void socketConnectState(bool connected) override { ++(connected ? ups : downs); }
    std::atomic<int> ups{0}, downs{0};
};

TEST(NetSocketConnect, TheDelegateHearsEachConnectResult) {
    CountingDelegate delegate;
    LoopbackPeer peer;
    NetSocket socket;
    socket.setDelegate(&delegate);
    socket.StartSocket(LoopbackPeer::kHost, peer.port());
    ASSERT_TRUE(waitUntil([&] { return delegate.ups == 1; }));
    socket.StopSocket();
    socket.StartSocket(LoopbackPeer::kHost, LoopbackPeer::closedPort());
    ASSERT_TRUE(waitUntil([&] { return delegate.downs == 1; }));
    EXPECT_EQ(delegate.ups, 1);
}

TEST(NetSocketConnect, AConnectThatNeverCompletesTimesOut) {
    engine::LogCapture log;
    BlackHoleServer server;
    NetSocket socket;
    socket.setConnectTimeout(std::chrono::milliseconds(100));
    socket.StartSocket(LoopbackPeer::kHost, server.port());
    ASSERT_TRUE(logged(log, "connect failed"));
    EXPECT_FALSE(socket.IsConnecting());
    EXPECT_FALSE(socket.IsConnected());
}

TEST(NetSocketConnect, AHostThatIsNotDottedIPv4TextFails) {
    engine::LogCapture log;
    NetSocket socket;
    socket.StartSocket("localhost", 1);
    ASSERT_TRUE(logged(log, "connect failed"));
    EXPECT_FALSE(socket.IsConnecting());
    EXPECT_FALSE(socket.IsConnected());
}

TEST_F(NetSocketTest, StoppingAQuietConnectionIsPromptAndClosesIt) {
    connect();  // the peer accepts and never says anything
    socket.StopSocket();
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_TRUE(peer.waitForClose());
}

}  // namespace
