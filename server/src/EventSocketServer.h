#pragma once
// The event socket server: framed JSON over TCP (see Frames.h). A client first sends its login
// key text and gets {"cmd":"login","result":1} when the key belongs to a live session (0
// otherwise); heartbeats {"cmd":"heart"} keep nothing but the connection. Pushed messages
// ("wbb", "sw", or anything a test sends) go only to logged-in connections. One thread serves
// every connection with poll(); pushes from other threads are queued and wake it.
//
// A connection is closed when the client does not keep up (more than maxQueuedBytes wait to
// be sent), when it sends a frame that is not a JSON object or is longer than a client frame
// may be, and when no frame came from it for idleTimeout. Event pushes go out at most one per
// pushInterval per connection (PushPacer); the raw pushes of the test controls go at once.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

class EventSocketServer {
public:
    using KeyCheck = std::function<bool(int uid, const std::string& key)>;
    struct Settings {
        std::chrono::milliseconds idleTimeout{180'000};  // three heartbeats of the client
        std::size_t maxQueuedBytes = 256 * 1024;
        std::chrono::milliseconds pushInterval{1000};
    };
    // Called on the serving thread: after a login was accepted, and for every frame a client
    // sent (its text with the login key masked), unless that connection's log budget is spent.
    using LoginListener = std::function<void(int uid)>;
    using FrameListener = std::function<void(int connection, const std::string& maskedBody)>;

    explicit EventSocketServer(KeyCheck keyCheck);
    EventSocketServer(KeyCheck keyCheck, Settings settings);
    ~EventSocketServer();
    EventSocketServer(const EventSocketServer&) = delete;
    EventSocketServer& operator=(const EventSocketServer&) = delete;

    // Set before start().
    void onLogin(LoginListener listener) { loginListener_ = std::move(listener); }
    void onFrame(FrameListener listener) { frameListener_ = std::move(listener); }

    // Binds and starts serving; port 0 picks a free port.
    bool start(const std::string& host, int port, std::string& error);
    void stop();
    int port() const { return port_; }

    // Queues a message for one player's connections (uid > 0) or for every logged-in one
    // (uid 0), to go at once. Returns false when the body cannot be framed for the client.
    bool push(int uid, const std::string& body);
    // An event push for one player's connections, paced and folded (see PushPacer).
    void pushEvent(int uid, nlohmann::json message);
    // Closes every connection of the player (uid 0: every logged-in connection).
    void drop(int uid);
    // Fault injection: the next pushed frame stops in the middle and its connection closes.
    void cutNextFrame() { cutNext_ = true; }
    // Tests: how many connections are open and logged in, and the most bytes that ever waited
    // for one connection, as of the serving thread's last round.
    int loggedInConnections() const { return loggedIn_.load(); }
    int openConnections() const { return open_.load(); }
    std::size_t mostQueuedBytes() const { return mostQueued_.load(); }

    // A client frame as the logs show it: the values of secret members replaced.
    static std::string maskedFrame(const std::string& body);

private:
    struct Connection;
    struct Pending {
        int uid;
        std::string frame;                   // raw pushes
        std::optional<nlohmann::json> event;  // paced pushes
        bool drop = false;
    };
    using SteadyClock = std::chrono::steady_clock;
    void run();
    int pollTimeout(SteadyClock::time_point now) const;
    void acceptAll();
    bool readFrom(Connection& connection);  // false: closed
    void handleFrame(Connection& connection, const std::string& body);
    void deliverPending();
    void sendDueEvents(SteadyClock::time_point now);
    void closeIdle(SteadyClock::time_point now);
    void dropClosed();
    void countConnections();
    void queue(Connection& connection, std::string frame);
    void queuePush(Connection& connection, std::string frame);  // a push, cut when the fault is armed
    bool writeTo(Connection& connection);  // false: the connection failed
    void wake();

    KeyCheck keyCheck_;
    Settings settings_;
    LoginListener loginListener_;
    FrameListener frameListener_;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    int port_ = 0;
    int nextConnectionId_ = 1;
    std::atomic<bool> running_{false};
    std::atomic<bool> cutNext_{false};
    std::atomic<int> loggedIn_{0};
    std::atomic<int> open_{0};
    std::atomic<std::size_t> mostQueued_{0};
    std::thread thread_;
    std::mutex pendingMutex_;
    std::vector<Pending> pending_;
    std::vector<Connection> connections_;  // touched only by the serving thread
};
