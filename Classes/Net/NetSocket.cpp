#include "Net/NetSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "engine/base/Log.h"

namespace {

constexpr int kSocketBufferSize = 32768;
// A pending connect checks for a stop request this often, so stopping never waits longer.
constexpr auto kConnectWaitSlice = std::chrono::milliseconds(10);

bool setIntOption(int fd, int level, int name, int value) {
    return setsockopt(fd, level, name, &value, sizeof value) == 0;
}

}  // namespace

NetSocket::NetSocket() { InitData(); }

NetSocket::~NetSocket() {
    StopSocket();
    {
        std::lock_guard lock(receiveMutex_);
        receiveQueue_.clear();
    }
    ResetData();
}

void NetSocket::InitData() {
    socket_ = -1;
    delegate_ = nullptr;
    ResetData();
}

bool NetSocket::StartSocket(const std::string& host, int port) {
    engine::log("StartSocket connect");
    if (connecting_) return true;
    {
        std::lock_guard lock(endpointMutex_);
        host_ = host;
        port_ = port;
    }
    StartThread();
    return true;
}

void NetSocket::StartThread() {
    if (thread_.joinable()) return;
    // Set before the thread starts, so that the thread's own result always overrides it.
    connecting_ = true;
    stopRequested_ = false;
    thread_ = std::thread(&NetSocket::WorkThread, this);
}

void NetSocket::StopSocket() {
    // The network thread leaves within one readiness test (or one connect wait slice); the
    // descriptor is closed only after it has been joined, so its number is never reused
    // under the thread's feet.
    stopRequested_ = true;
    connected_ = false;
    StopThread();
    CloseSocket();
}

void NetSocket::StopThread() {
    connecting_ = false;
    if (thread_.joinable()) thread_.join();
}

void NetSocket::CloseSocket() {
    const int fd = socket_.exchange(-1);
    if (fd >= 0) close(fd);
    connected_ = false;
}

bool NetSocket::AddSendQueue(const std::string& body) {
    auto frame = encodeFrame(body);
    if (!frame) {
        engine::log("send body too long: %zu bytes (at most %zu), dropped", body.size(), kMaxSendBody);
        return false;
    }
    std::lock_guard lock(sendMutex_);
    sendQueue_.push_back(std::move(*frame));
    return true;
}

size_t NetSocket::GetSendQueueSize() const {
    std::lock_guard lock(sendMutex_);
    return sendQueue_.size();
}

bool NetSocket::IsEmptyWithReceiveQueue() const {
    std::lock_guard lock(receiveMutex_);
    return receiveQueue_.empty();
}

size_t NetSocket::GetReceiveQueueSize() const {
    std::lock_guard lock(receiveMutex_);
    return receiveQueue_.size();
}

Recv_struct NetSocket::GetFrontReceiveData() const {
    std::lock_guard lock(receiveMutex_);
    return receiveQueue_.empty() ? Recv_struct{} : receiveQueue_.front();
}

void NetSocket::PopReceiveQueue() {
    std::lock_guard lock(receiveMutex_);
    if (!receiveQueue_.empty()) receiveQueue_.pop_front();
}

// Bodies already received stay in the receive queue: they are still delivered.
void NetSocket::ResetData() {
    {
        std::lock_guard lock(sendMutex_);
        sendQueue_.clear();
    }
    connected_ = false;
    connecting_ = false;
    {
        std::lock_guard lock(endpointMutex_);
        host_.clear();
        port_ = 0;
    }
    ResetSendData();
    ResetReveData();
}

void NetSocket::ResetSendData() {
    sendFrame_.clear();
    sendRemaining_ = 0;
    sendDone_ = 0;
}

void NetSocket::ResetReveData() { receiver_.reset(); }

void NetSocket::WorkThread() {
    ConnectServer();
    while (connected_ && !stopRequested_) NetLogic();
}

void NetSocket::ConnectServer() {
    // A new stream starts clean: nothing half-received, and a frame cut off by the previous
    // connection goes again whole (it is still at the front of the send queue).
    ResetSendData();
    ResetReveData();

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd >= 0) {
        socket_ = fd;
        if (!SetSocket()) {
            engine::log("SetSocket() error");
        } else if (WaitForConnect()) {
            connecting_ = false;
            connected_ = true;
            engine::log("connect ok");
            informDelegate(true);
            return;
        } else {
            connecting_ = false;
            connected_ = false;
            engine::log("connect failed");
            informDelegate(false);
        }
    }
    CloseSocket();
    ResetData();
}

bool NetSocket::SetSocket() {
    const int fd = socket_;
    if (!setIntOption(fd, IPPROTO_TCP, TCP_NODELAY, 1)) {
        engine::log("change to NoDelay error");
        return false;
    }
    if (!setIntOption(fd, SOL_SOCKET, SO_RCVBUF, kSocketBufferSize)) {
        engine::log("change recv buffer error");
        return false;
    }
    if (!setIntOption(fd, SOL_SOCKET, SO_SNDBUF, kSocketBufferSize)) {
        engine::log("change send buffer error");
        return false;
    }
    return true;
}

// The connect is non-blocking: it waits at most the connect time-out, in short slices, and
// gives up at once when the socket is stopped.
bool NetSocket::WaitForConnect() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    {
        std::lock_guard lock(endpointMutex_);
        if (inet_pton(AF_INET, host_.c_str(), &address.sin_addr) != 1) return false;
        address.sin_port = htons(static_cast<uint16_t>(port_));
    }
    const int fd = socket_;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    if (errno != EINPROGRESS) return false;

    const auto deadline = std::chrono::steady_clock::now() + connectTimeout_;
    while (!stopRequested_) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return false;
        const auto slice = std::min<std::chrono::steady_clock::duration>(left, kConnectWaitSlice);
        pollfd entry{fd, POLLOUT, 0};
        const int ready =
            poll(&entry, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
        if (ready < 0 && errno != EINTR) return false;
        if (ready > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    return false;
}

void NetSocket::NetLogic() {
    if (!connected_) return;
    if (sendRemaining_ == 0) {
        std::lock_guard lock(sendMutex_);
        if (!sendQueue_.empty()) {
            // The front stays queued until its last byte has gone.
            sendFrame_ = sendQueue_.front();
            sendDone_ = 0;
            sendRemaining_ = static_cast<int32_t>(sendFrame_.size());
        }
    }
    if (sendRemaining_ != 0) SendData();
    ReceiveData();
}

void NetSocket::SendData() {
    const int ready = TestingNet(0, 1000, 2);
    if (ready < 0) {
        DropConnection();
        engine::log("send test error");
        return;
    }
    if (ready == 0) return;

    const ssize_t sent = send(socket_, sendFrame_.data() + sendDone_, static_cast<size_t>(sendRemaining_),
                              MSG_NOSIGNAL);  // a peer reset must not raise SIGPIPE
    if (sent < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;  // try again next pass
        // The connection is unusable; the body stays at the front of the send queue and goes
        // again whole after the next connect. The descriptor is closed by StopSocket.
        connected_ = false;
        ResetSendData();
        return;
    }
    // A short send continues with the first unsent byte on the next pass.
    sendRemaining_ -= static_cast<int32_t>(sent);
    sendDone_ += static_cast<int32_t>(sent);
    if (sendRemaining_ == 0) {
        {
            std::lock_guard lock(sendMutex_);
            if (!sendQueue_.empty()) sendQueue_.pop_front();
        }
        ResetSendData();
    }
}

void NetSocket::ReceiveData() {
    // The main thread takes one message a tick. While it is far behind, the bytes stay in the
    // socket, so TCP slows the peer down instead of this process's memory growing.
    if (GetReceiveQueueSize() >= kMaxReceiveQueue) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    // With a whole frame already buffered nothing more is read until it has been taken; with
    // something to send there is no reason to wait.
    const bool frameBuffered = receiver_.frameReady();
    const bool sending = sendRemaining_ != 0 || GetSendQueueSize() != 0;
    if (!frameBuffered && TestingNet(0, sending ? 0 : 1000, 1) > 0) {
        const ssize_t count = recv(socket_, readBuffer_.data(), readBuffer_.size(), 0);
        if (count < 1) {
            // 0 is the peer closing the connection: it ends the same way as an error.
            if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
                DropConnection();
                return;
            }
        } else {
            receiver_.append(readBuffer_.data(), static_cast<size_t>(count));
        }
    }

    switch (receiver_.step(incoming_)) {
        case FrameDecoder::Step::NeedMore: break;
        case FrameDecoder::Step::Frame: {
            std::lock_guard lock(receiveMutex_);
            receiveQueue_.push_back(incoming_);
            break;
        }
        case FrameDecoder::Step::BadHeader:
            engine::log("receive header announces %u bytes (at most %zu), closing the connection",
                        receiver_.rejectedLength(), kMaxReceiveBody);
            DropConnection();
            break;
    }
}

void NetSocket::DropConnection() {
    connected_ = false;
    CloseSocket();
    ResetData();
}

int NetSocket::TestingNet(int seconds, int microseconds, int kind) {
    const int fd = socket_;
    if (fd < 0) return 0;
    short events = 0;
    if (kind == 1) events = POLLIN;
    if (kind == 2) events = POLLOUT;
    if (events == 0) return 0;

    // poll, unlike select, works for every descriptor number.
    pollfd entry{fd, events, 0};
    const timespec wait{seconds, static_cast<long>(microseconds) * 1000};
    const int ready = ppoll(&entry, 1, &wait, nullptr);
    if (ready < 0) return errno == EINTR ? 0 : -1;
    if (ready == 0) return 0;
    // An error or hang-up counts as ready: the following send or recv reports it.
    return (entry.revents & POLLNVAL) ? -1 : 1;
}

void NetSocket::informDelegate(bool connected) {
    if (delegate_) delegate_->socketConnectState(connected);
}
