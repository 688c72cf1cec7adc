#pragma once
// The event socket server: framed JSON over TCP (see Frames.h). A client first sends its login
// key text and gets {"cmd":"login","result":1} when the key belongs to a live session (0
// otherwise); heartbeats {"cmd":"heart"} keep nothing but the connection. Pushed messages
// ("wbb", "sw", or anything a test sends) go only to logged-in connections. One thread serves
// every connection with poll(); pushes from other threads are queued and wake it.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class EventSocketServer {
public:
    using KeyCheck = std::function<bool(int uid, const std::string& key)>;
    explicit EventSocketServer(KeyCheck keyCheck);
    ~EventSocketServer();
    EventSocketServer(const EventSocketServer&) = delete;
    EventSocketServer& operator=(const EventSocketServer&) = delete;

    // Binds and starts serving; port 0 picks a free port.
    bool start(const std::string& host, int port, std::string& error);
    void stop();
    int port() const { return port_; }

    // Queues a message for one player's connections (uid > 0) or for every logged-in one
    // (uid 0). Returns false when the body cannot be framed for the client.
    bool push(int uid, const std::string& body);
    // Fault injection: the next pushed frame stops in the middle and its connection closes.
    void cutNextFrame() { cutNext_ = true; }
    // Tests: how many connections are logged in, as of the serving thread's last round.
    int loggedInConnections() const { return loggedIn_.load(); }

private:
    struct Connection;
    struct Pending {
        int uid;
        std::string frame;
    };
    void run();
    void acceptAll();
    bool readFrom(Connection& connection);  // false: closed
    void handleFrame(Connection& connection, const std::string& body);
    void deliverPending();
    void dropClosed();
    void countLoggedIn();  // broken connections, and cut ones whose last bytes went out
    void queue(Connection& connection, std::string frame);
    bool writeTo(Connection& connection);  // false: the connection failed
    void wake();

    KeyCheck keyCheck_;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    int port_ = 0;
    std::atomic<bool> running_{false};
    std::atomic<bool> cutNext_{false};
    std::atomic<int> loggedIn_{0};
    std::thread thread_;
    std::mutex pendingMutex_;
    std::vector<Pending> pending_;
    std::vector<Connection> connections_;  // touched only by the serving thread
};
