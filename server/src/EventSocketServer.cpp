#include "EventSocketServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "Frames.h"
#include "engine/base/Log.h"

struct EventSocketServer::Connection {
    int fd = -1;
    int uid = 0;  // 0 until the login was accepted
    frames::Decoder decoder;
    std::string out;
    bool closeWhenWritten = false;  // closes once out has gone (a cut frame)
    bool broken = false;            // the peer left or the connection failed
};

namespace {

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }

std::string reply(const nlohmann::json& message) { return *frames::encode(message.dump()); }

}  // namespace

EventSocketServer::EventSocketServer(KeyCheck keyCheck) : keyCheck_(std::move(keyCheck)) {}

EventSocketServer::~EventSocketServer() { stop(); }

bool EventSocketServer::start(const std::string& host, int port, std::string& error)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        error = "socket server: bad IPv4 listen address " + host;
        return false;
    }
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listenFd_, 64) != 0) {
        error = "socket server: cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    socklen_t length = sizeof address;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    setNonBlocking(listenFd_);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
}

void EventSocketServer::stop()
{
    if (!running_.exchange(false)) return;
    wake();
    thread_.join();
    for (auto& connection : connections_) close(connection.fd);
    connections_.clear();
    close(listenFd_);
    close(wakeFd_);
    listenFd_ = wakeFd_ = -1;
}

void EventSocketServer::wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] auto written = write(wakeFd_, &one, sizeof one);
}

bool EventSocketServer::push(int uid, const std::string& body)
{
    auto frame = frames::encode(body);
    if (!frame) return false;
    {
        std::lock_guard lock(pendingMutex_);
        pending_.push_back({uid, std::move(*frame)});
    }
    wake();
    return true;
}

void EventSocketServer::run()
{
    while (running_) {
        std::vector<pollfd> fds{{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        for (const auto& connection : connections_)
            fds.push_back({connection.fd, static_cast<short>(POLLIN | (connection.out.empty() ? 0 : POLLOUT)), 0});
        if (poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR) break;
        if (fds[1].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] auto got = read(wakeFd_, &count, sizeof count);
        }
        for (std::size_t i = 0; i < fds.size() - 2; ++i) {
            Connection& connection = connections_[i];
            if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) connection.broken = !readFrom(connection);
            if (!connection.broken && !connection.out.empty()) connection.broken = !writeTo(connection);
        }
        if (fds[0].revents & POLLIN) acceptAll();
        deliverPending();
        dropClosed();
        countLoggedIn();
    }
}

void EventSocketServer::acceptAll()
{
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Connection connection;
        connection.fd = fd;
        connections_.push_back(std::move(connection));
    }
}

bool EventSocketServer::readFrom(Connection& connection)
{
    char buffer[32 * 1024];
    for (;;) {
        const ssize_t got = recv(connection.fd, buffer, sizeof buffer, 0);
        if (got == 0) return false;
        if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        connection.decoder.feed({buffer, static_cast<std::size_t>(got)});
        while (auto body = connection.decoder.next()) handleFrame(connection, *body);
    }
}

void EventSocketServer::handleFrame(Connection& connection, const std::string& body)
{
    if (body.empty()) return;  // an empty frame carries nothing
    const auto message = nlohmann::json::parse(body, nullptr, false);
    const bool isObject = !message.is_discarded() && message.is_object();
    const std::string cmd = isObject && message.contains("cmd") && message["cmd"].is_string()
                                ? message["cmd"].get<std::string>() : "";
    if (cmd == "heart") return;
    if (cmd == "login" || !isObject) {
        // The login frame is the login key text the game server handed out.
        const int uid = isObject && message.value("uid", nlohmann::json()).is_number_integer() ? message["uid"].get<int>() : 0;
        const std::string key = isObject && message.value("key", nlohmann::json()).is_string() ? message["key"].get<std::string>() : "";
        const bool accepted = uid > 0 && keyCheck_(uid, key);
        connection.uid = accepted ? uid : 0;
        countLoggedIn();  // before the reply goes out, so a client that got it sees the count
        engine::log("socket: login of player %d %s", uid, accepted ? "accepted" : "refused");
        queue(connection, reply({{"cmd", "login"}, {"result", accepted ? 1 : 0}}));
        return;
    }
    engine::log("socket: ignored a \"%s\" frame", cmd.c_str());
}

void EventSocketServer::deliverPending()
{
    std::vector<Pending> pending;
    {
        std::lock_guard lock(pendingMutex_);
        pending.swap(pending_);
    }
    for (auto& message : pending) {
        for (auto& connection : connections_) {
            if (connection.uid == 0 || (message.uid != 0 && connection.uid != message.uid)) continue;
            if (connection.closeWhenWritten || connection.broken) continue;
            if (cutNext_.exchange(false)) {
                queue(connection, message.frame.substr(0, 2 + (message.frame.size() - 2) / 2));
                connection.closeWhenWritten = true;
                continue;
            }
            queue(connection, message.frame);
        }
    }
    // Write at once; what does not fit waits for POLLOUT.
    for (auto& connection : connections_)
        if (!connection.broken && !connection.out.empty()) connection.broken = !writeTo(connection);
}

void EventSocketServer::dropClosed()
{
    std::erase_if(connections_, [](const Connection& connection) {
        if (!connection.broken && !(connection.closeWhenWritten && connection.out.empty())) return false;
        close(connection.fd);
        return true;
    });
}

void EventSocketServer::countLoggedIn()
{
    loggedIn_ = static_cast<int>(std::count_if(connections_.begin(), connections_.end(),
                                               [](const Connection& c) { return c.uid != 0; }));
}

void EventSocketServer::queue(Connection& connection, std::string frame) { connection.out += frame; }

bool EventSocketServer::writeTo(Connection& connection)
{
    while (!connection.out.empty()) {
        const ssize_t sent = send(connection.fd, connection.out.data(), connection.out.size(), MSG_NOSIGNAL);
        if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        connection.out.erase(0, static_cast<std::size_t>(sent));
    }
    return true;
}
