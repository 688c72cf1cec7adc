#pragma once
// A small TCP server on 127.0.0.1 for the socket tests: it listens on a free port, accepts one
// client and speaks raw bytes or frames to it. Every wait is bounded.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

class LoopbackPeer {
public:
    // receiveBuffer > 0 makes the accepted connection's receive buffer that small, so that a
    // client sending much more has to send in parts.
    explicit LoopbackPeer(int receiveBuffer = 0);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    static constexpr const char* kHost = "127.0.0.1";
    int port() const { return port_; }

    bool accept(std::chrono::milliseconds limit = std::chrono::seconds(10));
    void sendBytes(std::string_view bytes);
    void sendFrame(std::string_view body);
    // The next frame's body, or nothing when none arrived in time or the client closed.
    std::optional<std::string> readFrame(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // True when the client closed the connection (after any bytes still unread).
    bool waitForClose(std::chrono::milliseconds limit = std::chrono::seconds(10));
    void closeConnection();

    // A port on 127.0.0.1 where nobody listens.
    static int closedPort();

private:
    std::optional<std::string> readExactly(size_t count, std::chrono::milliseconds limit);

    int listener_ = -1;
    int connection_ = -1;
    int port_ = 0;
    int receiveBuffer_ = 0;
};

// A listener whose accept queue is full and which never accepts: a client's connect to it
// stays pending (the server drops its handshake), as with an unreachable server.
class BlackHoleServer {
public:
    BlackHoleServer();
    ~BlackHoleServer();
    BlackHoleServer(const BlackHoleServer&) = delete;
    BlackHoleServer& operator=(const BlackHoleServer&) = delete;
    int port() const { return port_; }

private:
    int listener_ = -1;
    int fillers_[4] = {-1, -1, -1, -1};
    int port_ = 0;
};
