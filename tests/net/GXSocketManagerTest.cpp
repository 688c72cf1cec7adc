// The socket manager: received bodies to notifications, the poll's pace, the heartbeat and
// reconnects, sending and login, against a real loopback peer and the manual clock.
#include "Net/GXSocketManager.h"

#include <cstring>
#include <memory>

#include "LoopbackPeer.h"
#include "SocketTestSupport.h"
#include "engine/base/Log.h"

namespace {

// length carries the byte count, so a body may hold zero bytes, as the "sw" case below does. The
// body has to fit the data area, because the copy is not bounded here.
std::unique_ptr<Recv_struct> received(std::string_view body) {
    auto data = std::make_unique<Recv_struct>();
    data->length = static_cast<int32_t>(body.size());
    std::memcpy(data->data, body.data(), body.size());
    return data;
}

using SocketManagerMessages = SocketManagerFixture;

TEST_F(SocketManagerMessages, EveryUsableMessageIsPostedUnderItsCommandAndTheRestIsDropped) {
    // The empty name and "5" are listened to as well, so that a message wrongly posted for an
    // empty or numeric cmd would be recorded instead of going unheard.
    CommandRecorder recorder({"wbb", "sw", "", "5"});
    const struct {
        std::string_view body;
        const char* posted;  // nullptr: dropped
    } cases[] = {
        {R"({"cmd":"wbb","data":{"blood":10}})", R"(wbb {"cmd":"wbb","data":{"blood":10}})"},
        {std::string_view("{\"cmd\":\"sw\"}\0{\"cmd\":\"wbb\"}", 25), R"(sw {"cmd":"sw"})"},  // up to the first zero
        {"not json", nullptr},
        {R"({"cmd":"wbb")", nullptr},
        {R"({"cmd":""})", nullptr},
        {R"({"cmd":5})", nullptr},
        {R"({"cmd":null,"data":1})", nullptr},
        {R"({"data":1})", nullptr},
        {R"(["cmd","wbb"])", nullptr},
        {"", nullptr},
        {R"({"cmd":"nobody_listens"})", nullptr},  // posted, with nobody to hear it
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that a post is compared with its own body and not with what
        // earlier cases left.
        recorder.posts.clear();
        // No tick is needed: the observers run inside this call, so the posts can be checked as
        // soon as it returns.
        manager()->processMessgaeString(*received(c.body));
        if (c.posted) {
            EXPECT_EQ(recorder.posts, std::vector<std::string>{c.posted}) << c.body;
        } else {
            EXPECT_TRUE(recorder.posts.empty()) << c.body;
        }
    }
}

TEST_F(SocketManagerMessages, TheMessageLivesUntilTheFrameEndsUnlessRetained) {
    engine::RefPtr<SocketMessage> kept;
    SocketMessage* seen = nullptr;
    // The observer keeps the object twice, as a plain pointer and in a RefPtr. The RefPtr adds the
    // reference that has to outlast the drain below.
    engine::NotificationCenter::shared().addObserver(this, "CMD_wbb_NOTIFICATION", [&](engine::Ref* object) {
        seen = static_cast<SocketMessage*>(object);
        kept = seen;
    });
    manager()->processMessgaeString(*received(R"({"cmd":"wbb","n":7})"));
    ASSERT_TRUE(seen);
    // Draining by hand stands in for the end of the frame and gives up the pool's reference.
    // Without the one in kept, the message would be gone here.
    engine::AutoreleasePool::framePool().drain();
    EXPECT_EQ(kept->getReferenceCount(), 1u);  // only ours is left
    EXPECT_EQ(kept->getCmd(), "wbb");
    EXPECT_EQ(kept->getValue()["n"].getInt(), 7);
    // The observer captures this test's locals by reference, so it has to be removed before they
    // go out of scope.
    engine::NotificationCenter::shared().removeAllObservers(this);
}

class SocketManagerTest : public SocketManagerFixture {
protected:
    // Brings up the first connection of a test and leaves exactly one "connect_state" in the
    // recorder, which the later counts build on. It waits for a count of 1, so it does not suit a
    // second connection; tests wait for 2 themselves.
    void connect() {
        manager()->startConnect(LoopbackPeer::kHost, peer.port());
        ASSERT_TRUE(peer.accept());
        ASSERT_TRUE(tickUntil([&] { return recorder.count("connect_state") == 1; }));
    }

    // Both members are built after the fixture's constructor has reset the engine and destroyed
    // before its destructor resets it again, so the recorder's observers survive the first reset
    // and are removed before the second.
    LoopbackPeer peer;
    CommandRecorder recorder{{"connect_state", "login", "wbb"}};
};

// The network thread fills the queue on its own, while messages leave it only when the poll is
// ticked. The test separates the two to show the pace.
TEST_F(SocketManagerTest, ABurstIsPostedOneMessageATickInArrivalOrder) {
    connect();
    std::string burst;
    for (int i = 0; i < 100; ++i) burst += *encodeFrame(R"({"cmd":"wbb","i":)" + std::to_string(i) + "}");
    peer.sendBytes(burst);
    // All 100 frames must be queued before the first tick; otherwise a tick could find the queue
    // empty and the counts below would depend on timing.
    ASSERT_TRUE(waitUntil([&] { return manager()->getSocket().GetReceiveQueueSize() == 100; }));

    for (int i = 0; i < 100; ++i) {
        tick();
        // The recorder already holds "connect_state", so after tick i there are 1 + (i + 1) posts:
        // 2 for i = 0 and 101 for i = 99.
        ASSERT_EQ(recorder.posts.size(), 2u + static_cast<size_t>(i)) << "tick " << i;
        EXPECT_EQ(recorder.posts.back(), R"(wbb {"cmd":"wbb","i":)" + std::to_string(i) + "}");
    }
    // One more tick with an empty queue must add nothing.
    tick();
    EXPECT_EQ(recorder.posts.size(), 101u);
}

TEST_F(SocketManagerTest, TheHeartbeatReconnectsAfterADropAndEachConnectionIsAnnouncedOnce) {
    // The key set here is what login sends on the second connection.
    setSocketEndpoint(LoopbackPeer::kHost, peer.port(), "key-1");
    connect();
    manager()->openHeart();
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_EQ(recorder.count("connect_state"), 1u);

    // One long tick on the manual clock makes the heartbeat due at once, without waiting in real
    // time.
    tick(GXSocketManager::kHeartInterval);
    EXPECT_EQ(peer.readFrame(), R"({"cmd":"heart"})");

    peer.closeConnection();
    // The drop has to be noticed first. While the manager still counts as connected, the next
    // heartbeat would be sent and not start a reconnect.
    ASSERT_TRUE(waitUntil([&] { return !manager()->IsConnected(); }));
    tick(GXSocketManager::kHeartInterval);  // down: reconnects and sends nothing
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(tickUntil([&] { return recorder.count("connect_state") == 2; }));
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_EQ(recorder.count("connect_state"), 2u);

    // The first thing on the new connection is what is sent now, then the next heartbeat.
    manager()->login();
    tick(GXSocketManager::kHeartInterval);
    // Had the heartbeat that found the connection down been queued, it would be read here ahead of
    // the key.
    EXPECT_EQ(peer.readFrame(), "key-1");
    EXPECT_EQ(peer.readFrame(), R"({"cmd":"heart"})");
}

TEST_F(SocketManagerTest, SendingWhileDownReconnects) {
    connect();
    peer.closeConnection();
    ASSERT_TRUE(waitUntil([&] { return !manager()->IsConnected(); }));

    // On loopback the new connection may be up at once, so this one may or may not go out.
    manager()->sendDataWithValue(JsonValue::makeObject().set("cmd", "early"));
    // Neither a tick nor openHeart has run since the drop, so a client arriving here proves that
    // the send itself started the connect.
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(tickUntil([&] { return recorder.count("connect_state") == 2; }));

    manager()->sendDataWithValue(JsonValue::makeObject().set("cmd", "kept").set("n", 1));
    auto frame = peer.readFrame();
    // Frames keep their order, so "early" can only come before "kept", and skipping one frame is
    // enough.
    if (frame == R"({"cmd":"early"})") frame = peer.readFrame();
    EXPECT_EQ(frame, R"({"cmd":"kept","n":1})");
}

using SocketManagerConnecting = SocketManagerFixture;

TEST_F(SocketManagerConnecting, WhatIsOfferedWhileTheConnectIsPendingIsDropped) {
    BlackHoleServer server;
    // The key matters: login sends nothing without one, and the empty queue below would then say
    // nothing about login.
    setSocketEndpoint(LoopbackPeer::kHost, server.port(), "key");
    GXSocketManager* manager = SocketManagerFixture::manager();
    manager->startConnect(LoopbackPeer::kHost, server.port());
    ASSERT_TRUE(manager->IsConnecting());
    manager->sendDataWithValue(JsonValue::makeObject().set("cmd", "wbb_attack"));
    manager->login();
    manager->sayHeart();
    EXPECT_TRUE(manager->IsConnecting());  // none of them started another connect
    // An empty queue shows that the three were discarded and not held back until the connect
    // completes.
    EXPECT_EQ(manager->getSocket().GetSendQueueSize(), 0u);
}

TEST_F(SocketManagerTest, LoginSendsTheKeyAsGivenAndNeverLogsIt) {
    // Capturing starts before the connect, so the lines written while connecting are searched for
    // the key too.
    engine::LogCapture log;
    // The separators in the key would show any escaping or wrapping, since the frame body is
    // compared with it character for character.
    const char* key = "k=3f9a&uid=77|sig";
    setSocketEndpoint(LoopbackPeer::kHost, peer.port(), key);
    connect();
    manager()->login();
    EXPECT_EQ(peer.readFrame(), key);
    for (const auto& line : log.lines()) EXPECT_EQ(line.find(key), std::string::npos) << line;

    // Without a key nothing is sent: the next frame the peer sees is the heartbeat.
    GXUser::sharedInstance()->setloginKey(nullptr);
    manager()->login();
    // The heartbeat serves as a marker: reading it as the next frame proves that login sent
    // nothing, with no need to wait for a timeout.
    manager()->sayHeart();
    EXPECT_EQ(peer.readFrame(), R"({"cmd":"heart"})");
}

TEST_F(SocketManagerTest, AServerThatNeverAnswersLeavesTheChannelQuietAndStopsPromptly) {
    connect();
    for (int i = 0; i < 60; ++i) tick();
    EXPECT_EQ(recorder.posts, std::vector<std::string>{"connect_state"});
    manager()->StopSocket();
    EXPECT_FALSE(manager()->IsConnected());
    EXPECT_TRUE(peer.waitForClose());
    // Stopping must also remove the poll's timer, or NetMessageLogic would go on being called
    // every interval.
    EXPECT_FALSE(engine::Director::getInstance()->getScheduler().isScheduled(
        manager(), engine::TimerKey::of(&GXSocketManager::NetMessageLogic)));
}

TEST_F(SocketManagerTest, ARefusedConnectIsSilentAndTheHeartbeatTriesAgain) {
    engine::LogCapture log;
    // Counts calls to StartSocket by their log line, which is written at the start of each attempt
    // whatever its result.
    const auto attempts = [&] {
        const auto lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("StartSocket connect") != std::string::npos;
        });
    };
    manager()->startConnect(LoopbackPeer::kHost, LoopbackPeer::closedPort());
    manager()->openHeart();
    // The refusal is found on the network thread, so the test ticks until the pending state ends
    // before it looks at the result.
    ASSERT_TRUE(tickUntil([&] { return !manager()->IsConnecting(); }));
    EXPECT_FALSE(manager()->IsConnected());
    EXPECT_EQ(attempts(), 1);
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_EQ(attempts(), 1);  // nothing retries faster than the heartbeat
    tick(GXSocketManager::kHeartInterval);
    EXPECT_EQ(attempts(), 2);
    ASSERT_TRUE(tickUntil([&] { return !manager()->IsConnecting(); }));
    // Neither failed attempt may post "connect_state"; that notification is for connections that
    // came up.
    EXPECT_TRUE(recorder.posts.empty());
}

}  // namespace
