/*
 * Runs one thread that polls the listening socket, an eventfd and the client sockets, turning
 * received bytes into frames and queued messages into bytes. Other threads hand over work only by
 * appending to pending_ under pendingMutex_ and waking the loop, which owns connections_ until
 * stop() has joined it. A round reads and writes sockets, accepts newcomers, hands out pending
 * messages, sends due events and marks idle connections. Methods mark a connection broken instead
 * of removing it, so references and indexes stay valid until dropClosed() erases it near the end
 * of the round.
 */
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

#include "Frames.h"
#include "PushPacer.h"
#include "RequestLog.h"
#include "engine/base/Log.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Log lines about single frames, per connection: a burst, then a few a second. A client that
// floods the server with frames cannot flood the logs with them.
class LogBudget {
public:
    // True when a line may be written now; a line that says how many were left out comes first.
    bool allow(SteadyClock::time_point now, int connection)
    {
        // Tokens come back with elapsed time, up to kBurst. With 0.5 tokens left and 0.2 s since
        // the last call, 0.5 + 0.2 * 5 = 1.5, so the line is allowed and 0.5 remains.
        const double elapsed = std::chrono::duration<double>(now - refilled_).count();
        // Moves on a refusal too: the elapsed time is already in tokens_, and keeping the old mark
        // would credit it twice.
        refilled_ = now;
        tokens_ = std::min(kBurst, tokens_ + elapsed * kPerSecond);
        if (tokens_ < 1) {
            ++skipped_;
            return false;
        }
        tokens_ -= 1;
        if (skipped_ > 0) {
            engine::log("socket: connection %d: %ld frames not logged", connection, skipped_);
            skipped_ = 0;
        }
        return true;
    }
private:
    static constexpr double kBurst = 20;
    static constexpr double kPerSecond = 5;
    double tokens_ = kBurst;
    SteadyClock::time_point refilled_ = SteadyClock::now();
    long skipped_ = 0;
};

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }

// Dereferences the encoded frame unchecked, so the message must be short enough to fit one, as the
// login answer is.
std::string reply(const nlohmann::json& message) { return *frames::encode(message.dump()); }

// The client frames its messages in a buffer of 32768 bytes, so no frame from it is longer.
constexpr std::size_t kMaxFromClient = 32766;
// Reads per round and connection, so one fast sender cannot hold the thread.
constexpr int kMaxReadsPerRound = 16;
constexpr int kSendBufferBytes = 64 * 1024;

}  // namespace

// What the serving thread keeps for one client. The descriptor is a plain int, so destroying or
// moving a Connection does not close it; dropClosed() and stop() do that.
struct EventSocketServer::Connection {
    int id = 0;
    int fd = -1;
    int uid = 0;  // 0 until the login was accepted
    frames::Decoder decoder;
    // Bytes accepted by queue() that send() has not taken yet; while there are some, run() also
    // polls for POLLOUT.
    std::string out;
    PushPacer pacer{std::chrono::milliseconds(1000)};
    LogBudget logBudget;
    // Starts at the accept, so a client that never sends a frame times out as well.
    SteadyClock::time_point lastFrame;
    bool closeWhenWritten = false;  // closes once out has gone (a cut frame)
    bool broken = false;            // the peer left, misbehaved, or the connection failed
};

EventSocketServer::EventSocketServer(KeyCheck keyCheck) : EventSocketServer(std::move(keyCheck), Settings{}) {}

EventSocketServer::EventSocketServer(KeyCheck keyCheck, Settings settings)
    : keyCheck_(std::move(keyCheck)), settings_(settings)
{
}

// The thread must be joined before its members go; destroying a joinable std::thread would end the
// process.
EventSocketServer::~EventSocketServer() { stop(); }

// Binding and listening happen on the caller's thread, so a failure comes back through error and
// no thread is started.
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
    // Lets a restarted server bind its port while connections of the previous run still sit in
    // TIME_WAIT.
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listenFd_, 64) != 0) {
        // The text is built before close(), which may change errno.
        error = "socket server: cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    socklen_t length = sizeof address;
    // Reads back the port really bound, which differs from the argument when that was 0.
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // acceptAll() accepts until the call fails; on a blocking socket the last call would hang the
    // whole loop.
    setNonBlocking(listenFd_);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Must be set before the thread starts, or run() could see false and return at once.
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
}

void EventSocketServer::stop()
{
    // The exchange makes a second call, or one without a successful start(), do nothing.
    if (!running_.exchange(false)) return;
    // Without this the join could wait until the poll timeout, up to a second.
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
    // Adds to the eventfd counter. The write can only be refused when the counter is nearly full,
    // and then it is readable and wakes the loop anyway, so the result does not matter.
    [[maybe_unused]] auto written = write(wakeFd_, &one, sizeof one);
}

bool EventSocketServer::push(int uid, const std::string& body)
{
    // Framing on the caller's thread lets an oversized body be reported at once. True means
    // queued, not delivered.
    auto frame = frames::encode(body);
    if (!frame) return false;
    {
        std::lock_guard lock(pendingMutex_);
        pending_.push_back({uid, std::move(*frame), std::nullopt});
    }
    wake();
    return true;
}

void EventSocketServer::pushEvent(int uid, nlohmann::json message)
{
    // In pending_ a uid of 0 means every logged-in connection, so it is refused here to keep
    // events to one player.
    if (uid <= 0) return;
    {
        std::lock_guard lock(pendingMutex_);
        pending_.push_back({uid, {}, std::move(message)});
    }
    wake();
}

void EventSocketServer::drop(int uid)
{
    {
        std::lock_guard lock(pendingMutex_);
        pending_.push_back({uid, {}, std::nullopt, true});
    }
    wake();
}

std::string EventSocketServer::maskedFrame(const std::string& body)
{
    // Members keep the order the client wrote them in.
    auto message = nlohmann::ordered_json::parse(body, nullptr, false);
    // Text that does not parse has no keys to check for secrets, so only its length is shown.
    if (message.is_discarded() || !message.is_object())
        return "<" + std::to_string(body.size()) + " bytes, not a JSON object>";
    for (auto& [key, value] : message.items())
        if (RequestLog::isSecretKey(key)) value = "***";
    return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void EventSocketServer::run()
{
    while (running_) {
        // Slot 0 is the listener, slot 1 the eventfd, and slot i + 2 belongs to connections_[i].
        // The vector must not change before the loop below has used the slots.
        std::vector<pollfd> fds{{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        for (const auto& connection : connections_)
            fds.push_back({connection.fd, static_cast<short>(POLLIN | (connection.out.empty() ? 0 : POLLOUT)), 0});
        // After an interrupted poll every revents is still 0, so the round just does its timed
        // work. Leaving by break keeps running_ true, so stop() still joins and closes everything.
        if (poll(fds.data(), fds.size(), pollTimeout(SteadyClock::now())) < 0 && errno != EINTR) break;
        if (fds[1].revents & POLLIN) {
            uint64_t count;
            // One read resets the counter, however many wakes came. It must come before
            // deliverPending(): read after the swap, it could swallow the wake for a message
            // queued in between.
            [[maybe_unused]] auto got = read(wakeFd_, &count, sizeof count);
        }
        for (std::size_t i = 0; i < fds.size() - 2; ++i) {
            Connection& connection = connections_[i];
            // Hang-ups and errors go through recv() too, so data that arrived before them is still
            // handled.
            if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) connection.broken = connection.broken || !readFrom(connection);
            // Tries without checking POLLOUT, so a login answer queued by readFrom() leaves in the
            // same round; a full socket just keeps the rest.
            if (!connection.broken && !connection.out.empty()) connection.broken = !writeTo(connection);
        }
        if (fds[0].revents & POLLIN) acceptAll();
        deliverPending();
        const auto now = SteadyClock::now();
        sendDueEvents(now);
        closeIdle(now);
        dropClosed();
        countConnections();
    }
}

int EventSocketServer::pollTimeout(SteadyClock::time_point now) const
{
    auto next = now + std::chrono::milliseconds(1000);
    for (const auto& connection : connections_) {
        if (connection.broken || connection.closeWhenWritten) continue;  // nothing more goes out
        next = std::min(next, connection.lastFrame + settings_.idleTimeout);
        // An overdue event counts as due now, not in the past.
        if (auto due = connection.pacer.nextDue()) next = std::min(next, std::max(now, *due));
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
    // The cast rounds down, so 1 ms is added to avoid waking just before the deadline and
    // spinning. An event due in 250 ms gives 251; an idle deadline already passed gives 0.
    return static_cast<int>(std::clamp<long long>(wait + 1, 0, 1000));
}

void EventSocketServer::acceptAll()
{
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // Pushes are paced and small, so a small kernel buffer holds plenty; it also keeps the
        // system from growing it by megabytes for a client that does not read.
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
        Connection connection;
        // Descriptors are reused by the system after a close, these numbers are not, so log lines
        // of two clients stay apart.
        connection.id = nextConnectionId_++;
        connection.fd = fd;
        connection.pacer = PushPacer(settings_.pushInterval);
        connection.lastFrame = SteadyClock::now();
        connections_.push_back(std::move(connection));
    }
}

bool EventSocketServer::readFrom(Connection& connection)
{
    char buffer[32 * 1024];
    // At most 16 * 32 KiB = 512 KiB a round. The rest stays in the kernel, and poll() reports the
    // socket again next round.
    for (int reads = 0; reads < kMaxReadsPerRound; ++reads) {
        const ssize_t got = recv(connection.fd, buffer, sizeof buffer, 0);
        if (got == 0) return false;
        // Nothing more to read, or an interrupted call, leaves the connection open; other errors
        // end it.
        if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        connection.decoder.feed({buffer, static_cast<std::size_t>(got)});
        // One read may bring several frames or only part of one; the decoder keeps the remainder
        // for the next read.
        while (auto body = connection.decoder.next()) {
            handleFrame(connection, *body);
            if (connection.broken) return false;
        }
        // What stays buffered is the start of one frame; a client frame is never this long.
        if (connection.decoder.buffered() > kMaxFromClient + 2) {
            engine::log("socket: connection %d closed: a frame longer than %zu bytes", connection.id, kMaxFromClient);
            return false;
        }
    }
    return true;
}

void EventSocketServer::handleFrame(Connection& connection, const std::string& body)
{
    connection.lastFrame = SteadyClock::now();
    if (body.empty()) return;  // an empty frame carries nothing
    const bool logged = connection.logBudget.allow(connection.lastFrame, connection.id);
    if (logged && frameListener_) frameListener_(connection.id, maskedFrame(body));
    const auto message = nlohmann::json::parse(body, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        // Every frame of the client is a JSON object, its login key included.
        engine::log("socket: connection %d closed: a frame that is not a JSON object", connection.id);
        connection.broken = true;
        return;
    }
    const std::string cmd = message.contains("cmd") && message["cmd"].is_string() ? message["cmd"].get<std::string>() : "";
    if (cmd == "heart") return;
    if (cmd == "login") {
        // The login frame is the login key text the game server handed out.
        const int uid = message.value("uid", nlohmann::json()).is_number_integer() ? message["uid"].get<int>() : 0;
        const std::string key = message.value("key", nlohmann::json()).is_string() ? message["key"].get<std::string>() : "";
        const bool accepted = uid > 0 && keyCheck_(uid, key);
        // A refused login also logs out a connection that was logged in before.
        connection.uid = accepted ? uid : 0;
        countConnections();  // before the reply goes out, so a client that got it sees the count
        if (logged)
            engine::log("socket: login of player %d %s", uid, accepted ? "accepted" : "refused");
        // Uses queue() and not queuePush(), so an armed cut waits for a real push.
        queue(connection, reply({{"cmd", "login"}, {"result", accepted ? 1 : 0}}));
        // The listener may push from here: pendingMutex_ is not held, and its messages are
        // delivered after the reply is queued. It must not call stop(), which would join its own
        // thread.
        if (accepted && loginListener_) loginListener_(uid);
        return;
    }
    if (logged) engine::log("socket: ignored a \"%s\" frame", cmd.c_str());
}

void EventSocketServer::deliverPending()
{
    std::vector<Pending> pending;
    {
        std::lock_guard lock(pendingMutex_);
        // Swapping keeps the lock short, so pushing threads never wait for the delivery below.
        pending.swap(pending_);
    }
    for (auto& message : pending) {
        for (auto& connection : connections_) {
            if (connection.uid == 0 || (message.uid != 0 && connection.uid != message.uid)) continue;
            if (connection.closeWhenWritten || connection.broken) continue;
            if (message.drop) {
                engine::log("socket: connection %d of player %d dropped by the test controls", connection.id, connection.uid);
                connection.broken = true;
            } else if (message.event) {
                if (!connection.pacer.add(*message.event)) {
                    engine::log("socket: connection %d dropped: its client does not take its pushes", connection.id);
                    connection.broken = true;
                }
            } else {
                queuePush(connection, message.frame);  // the same frame for every connection
            }
        }
    }
}

void EventSocketServer::sendDueEvents(SteadyClock::time_point now)
{
    for (auto& connection : connections_) {
        if (connection.broken || connection.closeWhenWritten) continue;
        if (auto message = connection.pacer.take(now)) {
            auto frame = frames::encode(message->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            if (frame)
                queuePush(connection, std::move(*frame));
            else
                engine::logAt(engine::LogLevel::Warning, "socket: a \"%s\" push too long for a frame was left out",
                              message->value("cmd", "").c_str());
        }
        // Write at once; what does not fit waits for POLLOUT.
        if (!connection.broken && !connection.out.empty()) connection.broken = !writeTo(connection);
    }
}

void EventSocketServer::closeIdle(SteadyClock::time_point now)
{
    for (auto& connection : connections_) {
        if (connection.broken || now - connection.lastFrame < settings_.idleTimeout) continue;
        engine::log("socket: connection %d closed: no frame for %lld s", connection.id,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(settings_.idleTimeout).count()));
        connection.broken = true;
    }
}

void EventSocketServer::dropClosed()
{
    // The predicate runs exactly once per element, so closing inside it closes each descriptor
    // once. A connection with a cut frame stays until out is empty.
    std::erase_if(connections_, [](const Connection& connection) {
        if (!connection.broken && !(connection.closeWhenWritten && connection.out.empty())) return false;
        close(connection.fd);
        return true;
    });
}

void EventSocketServer::countConnections()
{
    loggedIn_ = static_cast<int>(std::count_if(connections_.begin(), connections_.end(),
                                               [](const Connection& c) { return c.uid != 0 && !c.broken; }));
    open_ = static_cast<int>(std::count_if(connections_.begin(), connections_.end(),
                                           [](const Connection& c) { return !c.broken; }));
}

void EventSocketServer::queuePush(Connection& connection, std::string frame)
{
    // The exchange disarms the fault, so a push to several connections is cut for the first one
    // only.
    if (!cutNext_.exchange(false)) return queue(connection, std::move(frame));
    // Keeps two bytes plus half of the rest: a 102-byte frame is cut to 2 + 50 = 52.
    queue(connection, frame.substr(0, 2 + (frame.size() - 2) / 2));
    connection.closeWhenWritten = true;
}

void EventSocketServer::queue(Connection& connection, std::string frame)
{
    if (connection.broken) return;
    // Checked before appending, so out never exceeds the limit. At 262144 bytes, 262000 waiting
    // plus a frame of 200 drops the connection.
    if (connection.out.size() + frame.size() > settings_.maxQueuedBytes) {
        // A client that does not read would otherwise make the server keep everything for it.
        engine::log("socket: connection %d dropped: %zu bytes wait for a client that does not read",
                    connection.id, connection.out.size());
        connection.broken = true;
        connection.out.clear();
        return;
    }
    connection.out += frame;
    // Only the serving thread writes mostQueued_, so comparing and then storing loses no update.
    if (connection.out.size() > mostQueued_) mostQueued_ = connection.out.size();
}

bool EventSocketServer::writeTo(Connection& connection)
{
    while (!connection.out.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE could end
        // the process.
        const ssize_t sent = send(connection.fd, connection.out.data(), connection.out.size(), MSG_NOSIGNAL);
        if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        // send() may take only part, so just that part is removed and the loop tries the rest.
        connection.out.erase(0, static_cast<std::size_t>(sent));
    }
    return true;
}
