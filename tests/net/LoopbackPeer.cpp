#include "LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>


namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

int listenOnFreePort(int backlog, int receiveBuffer, int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    // Set on the listener, the accepted connection inherits it (and the window it announces).
    if (receiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // Port 0 asks the kernel for a free port; the number is known only after bind, so getsockname
    // reads it back below.
    sockaddr_in address = loopback(0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, backlog) != 0) {
        // A throw from here also ends the owner's constructor, whose destructor then never runs,
        // so the descriptor is closed first.
        close(fd);
        throw std::runtime_error("bind or listen failed");
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// True means that a recv or accept will not block, which includes a closed or failed connection
// and not just data. An interrupted poll starts again with the full limit. A descriptor of -1 is
// ignored by poll, so it ends as a timeout.
bool waitFor(int fd, short events, std::chrono::milliseconds limit) {
    pollfd entry{fd, events, 0};
    int ready;
    do {
        ready = poll(&entry, 1, static_cast<int>(limit.count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

}  // namespace

LoopbackPeer::LoopbackPeer(int receiveBuffer) : receiveBuffer_(receiveBuffer) {
    listener_ = listenOnFreePort(4, receiveBuffer, port_);
}

LoopbackPeer::~LoopbackPeer() {
    closeConnection();
    close(listener_);
}

bool LoopbackPeer::accept(std::chrono::milliseconds limit) {
    if (!waitFor(listener_, POLLIN, limit)) return false;
    // The old connection is dropped only once a new client is waiting; after a timeout it stays
    // usable.
    closeConnection();
    connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection_ < 0) return false;
    const int one = 1;
    // Without the delay algorithm small writes leave at once, which tests that cut a stream byte
    // by byte count on.
    setsockopt(connection_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

void LoopbackPeer::sendBytes(std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error instead of a signal that would end the test process.
        const ssize_t sent = send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) throw std::runtime_error("peer send failed");
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
}

void LoopbackPeer::sendFrame(std::string_view body) {
    std::string frame;
    // High byte first: a body of 300 bytes gets 0x01 0x2c. Two bytes can announce 65535 at most.
    frame.push_back(static_cast<char>(body.size() >> 8));
    frame.push_back(static_cast<char>(body.size() & 0xff));
    frame.append(body);
    sendBytes(frame);
}

// The limit applies to each wait, not to the whole read. A count of 0 returns an empty string
// without waiting, which is how an empty frame is read.
std::optional<std::string> LoopbackPeer::readExactly(size_t count, std::chrono::milliseconds limit) {
    std::string bytes(count, '\0');
    size_t got = 0;
    while (got < count) {
        if (!waitFor(connection_, POLLIN, limit)) return std::nullopt;
        const ssize_t n = recv(connection_, bytes.data() + got, count - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += static_cast<size_t>(n);
    }
    return bytes;
}

std::optional<std::string> LoopbackPeer::readFrame(std::chrono::milliseconds limit) {
    const auto header = readExactly(2, limit);
    if (!header) return std::nullopt;
    // The casts keep bytes from 0x80 up positive: 0x00 0xc8 gives 200, where a signed char would
    // make the low byte -56.
    const size_t length = (static_cast<unsigned char>((*header)[0]) << 8) | static_cast<unsigned char>((*header)[1]);
    return readExactly(length, limit);
}

bool LoopbackPeer::waitForClose(std::chrono::milliseconds limit) {
    char scratch[4096];
    while (waitFor(connection_, POLLIN, limit)) {
        const ssize_t n = recv(connection_, scratch, sizeof scratch, 0);
        // A reset counts as closed just like an orderly end; data that arrives first is thrown
        // away.
        if (n == 0 || (n < 0 && errno != EINTR)) return true;
    }
    return false;
}

void LoopbackPeer::closeConnection() {
    if (connection_ >= 0) close(connection_);
    // The -1 makes a second call do nothing, which accept and the destructor rely on.
    connection_ = -1;
}

int LoopbackPeer::closedPort() {
    int port = 0;
    close(listenOnFreePort(1, 0, port));
    return port;
}

BlackHoleServer::BlackHoleServer() {
    listener_ = listenOnFreePort(0, 0, port_);
    // The kernel completes handshakes for backlog + 1 clients before it starts dropping them.
    const sockaddr_in address = loopback(port_);
    for (int& filler : fillers_) {
        // Non-blocking, because connect would otherwise hang here on the clients that the full
        // queue leaves pending.
        filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
}

BlackHoleServer::~BlackHoleServer() {
    for (int filler : fillers_) close(filler);
    close(listener_);
}
