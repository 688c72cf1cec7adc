// The protocol of the screens that listen to pushed events, through a tiny screen that holds
// a channel the way the boss lobby and the war screens do.
#include "Net/GXSocketChannel.h"

#include <memory>

#include "LoopbackPeer.h"
#include "SocketTestSupport.h"
#include "engine/core/Node.h"

namespace {

// The screen owns its channel, so destroying the screen takes the channel down, and close() does
// so earlier. The channel object stays in place after close(), which keeps isLoggedIn() and a
// second close() callable.
class TestChannelScreen : public engine::Node {
public:
    GX_CREATE_FUNC(TestChannelScreen)
    bool init() override {
        if (!Node::init()) return false;
        // The callback captures the raw screen pointer. That holds because channel_ is declared
        // after pushes and so is destroyed before the vector it writes to.
        channel_ = std::make_unique<GXSocketChannel>("wbb", [this](SocketMessage* message) {
            pushes.push_back(message->getValue()["data"].getInt());
        });
        return true;
    }
    bool isLoggedIn() const { return channel_->isLoggedIn(); }
    void close() { channel_->close(); }

    std::vector<int> pushes;

private:
    std::unique_ptr<GXSocketChannel> channel_;
};

constexpr const char* kLoginKey = "login-key-42";
const char* const kForeground = "ApplicationWillEnterForegroundNOtification";

class SocketChannelTest : public SocketManagerFixture {
protected:
    void openScreen() {
        // The endpoint has to be set before the screen is created, since init builds the channel
        // and the channel opens the connection.
        setSocketEndpoint(LoopbackPeer::kHost, peer.port(), kLoginKey);
        screen = TestChannelScreen::create();
        ASSERT_TRUE(peer.accept());
    }
    // The screen logs in on connect_state; the peer answers with the given result.
    void expectLoginAndAnswer(int result) {
        ASSERT_TRUE(waitUntil([&] {
            tick();
            return manager()->IsConnected();
        }));
        // One more frame delivers connect_state, on which the channel sends the login key as it
        // stands.
        tick();
        EXPECT_EQ(peer.readFrame(), kLoginKey);
        // Result 1 means logged in, and 0 means refused.
        peer.sendFrame(R"({"cmd":"login","result":)" + std::to_string(result) + "}");
    }
    void dropAndReconnectByHeartbeat() {
        peer.closeConnection();
        // The drop must be noticed before the clock moves on, so that the heartbeat finds the
        // socket down and connects again.
        ASSERT_TRUE(waitUntil([&] { return !manager()->IsConnected(); }));
        tick(GXSocketManager::kHeartInterval);
        ASSERT_TRUE(peer.accept());
        ASSERT_TRUE(tickUntil([&] { return manager()->IsConnected(); }));
        tick();  // connect_state
    }

    LoopbackPeer peer;
    engine::RefPtr<TestChannelScreen> screen;
};

TEST_F(SocketChannelTest, LogsInOnEveryConnectionAndHearsItsPushes) {
    openScreen();
    expectLoginAndAnswer(1);
    ASSERT_TRUE(tickUntil([&] { return screen->isLoggedIn(); }));

    peer.sendFrame(R"({"cmd":"wbb","data":5})");
    peer.sendFrame(R"({"cmd":"sw","data":6})");  // not this screen's command
    peer.sendFrame(R"({"cmd":"wbb","data":7})");
    // Frames arrive in order, so once 7 is here the "sw" frame before it has been dealt with. Had
    // it been delivered, 6 would stand second in the list.
    ASSERT_TRUE(tickUntil([&] { return screen->pushes.size() == 2; }));
    EXPECT_EQ(screen->pushes, (std::vector<int>{5, 7}));

    // The server forgets a login with its connection: the new connection logs in again.
    dropAndReconnectByHeartbeat();
    // The old login is forgotten as soon as the new connection is reported, before the server has
    // answered the key.
    EXPECT_FALSE(screen->isLoggedIn());
    EXPECT_EQ(peer.readFrame(), kLoginKey);
    peer.sendFrame(R"({"cmd":"login","result":1})");
    EXPECT_TRUE(tickUntil([&] { return screen->isLoggedIn(); }));
}

TEST_F(SocketChannelTest, ARefusedLoginIsTriedAgainOnTheNextConnect) {
    openScreen();
    expectLoginAndAnswer(0);
    // Gives the refusal plenty of frames to arrive and be handled, so the check below is not made
    // too early.
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_FALSE(screen->isLoggedIn());

    dropAndReconnectByHeartbeat();
    EXPECT_EQ(peer.readFrame(), kLoginKey);
    peer.sendFrame(R"({"cmd":"login","result":1})");
    EXPECT_TRUE(tickUntil([&] { return screen->isLoggedIn(); }));
}

TEST_F(SocketChannelTest, ReturningToTheForegroundWithTheSocketDownLogsInAgain) {
    openScreen();
    expectLoginAndAnswer(1);
    ASSERT_TRUE(tickUntil([&] { return screen->isLoggedIn(); }));
    auto& centre = engine::NotificationCenter::shared();

    peer.closeConnection();
    ASSERT_TRUE(waitUntil([&] { return !manager()->IsConnected(); }));
    centre.postNotification(kForeground);  // the first one after opening changes nothing
    // A lost socket alone does not clear the login flag; that happens on the next connect or, as
    // below, on a later return to the foreground.
    EXPECT_TRUE(screen->isLoggedIn());
    EXPECT_FALSE(manager()->IsConnecting());

    // The second return drops the login and connects at once, without waiting for a heartbeat.
    centre.postNotification(kForeground);
    EXPECT_FALSE(screen->isLoggedIn());
    // A loopback connection can be complete by the time this line runs, so either state is right.
    EXPECT_TRUE(manager()->IsConnecting() || manager()->IsConnected());
    ASSERT_TRUE(peer.accept());
    expectLoginAndAnswer(1);
    EXPECT_TRUE(tickUntil([&] { return screen->isLoggedIn(); }));
}

TEST_F(SocketChannelTest, ClosingTheScreenStopsEverything) {
    openScreen();
    expectLoginAndAnswer(1);
    ASSERT_TRUE(tickUntil([&] { return screen->isLoggedIn(); }));

    // No close() comes first: destruction alone has to shut the socket, stop both timers and
    // remove the observers.
    screen = nullptr;
    EXPECT_TRUE(peer.waitForClose());
    EXPECT_FALSE(manager()->IsConnected());
    auto& scheduler = engine::Director::getInstance()->getScheduler();
    // The timers belong to the shared manager, which outlives the screen, so they would keep
    // running if the channel did not stop them.
    EXPECT_FALSE(scheduler.isScheduled(manager(), engine::TimerKey::of(&GXSocketManager::sayHeart)));
    EXPECT_FALSE(scheduler.isScheduled(manager(), engine::TimerKey::of(&GXSocketManager::NetMessageLogic)));
    for (const char* name : {"CMD_connect_state_NOTIFICATION", "CMD_login_NOTIFICATION", "CMD_wbb_NOTIFICATION", kForeground}) {
        EXPECT_EQ(engine::NotificationCenter::shared().observerCount(name), 0u) << name;
    }
}

TEST_F(SocketChannelTest, CloseTearsDownAtOnceAndALateDestructionLeavesTheNextScreensChannelAlone) {
    openScreen();
    expectLoginAndAnswer(1);
    ASSERT_TRUE(tickUntil([&] { return screen->isLoggedIn(); }));

    // Closed while a request still holds the screen: the channel goes down now, not later.
    engine::RefPtr<TestChannelScreen> closed = screen;
    // The second reference keeps the screen alive, so whatever stops here is stopped by close()
    // and not by a destructor.
    closed->close();
    closed->close();  // a second close button tap
    EXPECT_TRUE(peer.waitForClose());
    EXPECT_FALSE(manager()->IsConnected());
    EXPECT_FALSE(closed->isLoggedIn());
    for (const char* name : {"CMD_connect_state_NOTIFICATION", "CMD_login_NOTIFICATION", "CMD_wbb_NOTIFICATION", kForeground}) {
        EXPECT_EQ(engine::NotificationCenter::shared().observerCount(name), 0u) << name;
    }

    // The next channel screen opens; the closed one dies only now, and stops nothing of it.
    screen = TestChannelScreen::create();
    ASSERT_TRUE(peer.accept());
    expectLoginAndAnswer(1);
    ASSERT_TRUE(tickUntil([&] { return screen->isLoggedIn(); }));
    // The old channel's destructor runs while the new one uses the same manager. Tearing down a
    // second time would cut the new screen's connection, timers and observers.
    closed = nullptr;
    auto& scheduler = engine::Director::getInstance()->getScheduler();
    EXPECT_TRUE(manager()->IsConnected());
    EXPECT_TRUE(scheduler.isScheduled(manager(), engine::TimerKey::of(&GXSocketManager::sayHeart)));
    EXPECT_TRUE(scheduler.isScheduled(manager(), engine::TimerKey::of(&GXSocketManager::NetMessageLogic)));
    // A push that gets through proves that the new channel's observers survived as well.
    peer.sendFrame(R"({"cmd":"wbb","data":9})");
    ASSERT_TRUE(tickUntil([&] { return !screen->pushes.empty(); }));
    EXPECT_EQ(screen->pushes, std::vector<int>{9});
}

TEST_F(SocketChannelTest, WithoutASocketHostTheScreenWorksFromHttpAlone) {
    // This test skips openScreen, so no endpoint is set: the channel is built but starts neither a
    // connection nor the heartbeat timer.
    auto quiet = engine::RefPtr<TestChannelScreen>(TestChannelScreen::create());
    EXPECT_FALSE(manager()->IsConnecting());
    EXPECT_FALSE(manager()->IsConnected());
    EXPECT_FALSE(engine::Director::getInstance()->getScheduler().isScheduled(
        manager(), engine::TimerKey::of(&GXSocketManager::sayHeart)));
}

}  // namespace
