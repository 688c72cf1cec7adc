// The channel against the stand-in event socket server, in-process: login with the key the
// game server hands out, pushes to the screen, and a connection cut in the middle of a frame
// that the heartbeat brings back, logged in again.
#include <memory>

#include "EventSocketServer.h"
#include "Net/GXSocketChannel.h"
#include "SocketTestSupport.h"

namespace {

constexpr int kUid = 7;
constexpr const char* kLoginKey = R"({"cmd":"login","uid":7,"key":"s3cret"})";

class ChannelWithEventServer : public SocketManagerFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.start("127.0.0.1", 0, error)) << error;
        setSocketEndpoint("127.0.0.1", server.port(), kLoginKey);
    }
    void TearDown() override { server.stop(); }

    EventSocketServer server{[](int uid, const std::string& key) { return uid == kUid && key == "s3cret"; }};
    std::vector<int> pushes;
};

TEST_F(ChannelWithEventServer, LogsInHearsPushesAndComesBackAfterACut) {
    auto channel = std::make_unique<GXSocketChannel>(
        "wbb", [&](SocketMessage* message) { pushes.push_back(message->getValue()["data"].getInt()); });
    ASSERT_TRUE(tickUntil([&] { return channel->isLoggedIn(); }));
    EXPECT_EQ(server.loggedInConnections(), 1);

    server.push(kUid, R"({"cmd":"wbb","data":1})");
    server.push(0, R"({"cmd":"wbb","data":2})");
    ASSERT_TRUE(tickUntil([&] { return pushes.size() == 2; }));
    EXPECT_EQ(pushes, (std::vector<int>{1, 2}));

    server.cutNextFrame();
    server.push(kUid, R"({"cmd":"wbb","data":3})");
    ASSERT_TRUE(waitUntil([&] { return !manager()->IsConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return server.loggedInConnections() == 0; }));
    tick(GXSocketManager::kHeartInterval);
    // The server counts the login only once the new connection sent it.
    ASSERT_TRUE(tickUntil([&] { return server.loggedInConnections() == 1 && channel->isLoggedIn(); }));

    server.push(kUid, R"({"cmd":"wbb","data":4})");
    ASSERT_TRUE(tickUntil([&] { return pushes.size() == 3; }));
    EXPECT_EQ(pushes.back(), 4);  // the cut frame never arrives

    channel.reset();
    EXPECT_TRUE(waitUntil([&] { return server.loggedInConnections() == 0; }));
}

}  // namespace
