#pragma once
// The client end of the event socket: one IPv4 TCP connection to the game's socket server,
// served by one network thread per connection, and two locked queues through which the main
// thread hands over bodies to send and picks up bodies received. It frames opaque bodies
// (NetFraming.h) and knows nothing of their content; the socket manager is its only user.
//
// Threads: the main thread starts, stops, enqueues and polls; the network thread connects,
// sends, receives and enqueues received frames. Each queue has its own mutex, never held
// across a socket call. Failures are reported only as log lines; callers watch the
// connected/connecting flags and reconnect at their own pace.
//
// After a failed connect or a dropped connection the network thread has ended but its handle
// is still held, so StartSocket does nothing until StopSocket has joined it.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "Net/NetFraming.h"

// Told of the connect result and of received bodies, on the network thread. The socket
// manager creates its socket without one and polls instead.
class SocketDelegate {
public:
    virtual ~SocketDelegate() = default;
    virtual void socketReceiveData(const Recv_struct& /*data*/) {}
    virtual void socketConnectState(bool /*connected*/) {}
};

class NetSocket {
public:
    NetSocket();
    ~NetSocket();
    NetSocket(const NetSocket&) = delete;
    NetSocket& operator=(const NetSocket&) = delete;

    void setDelegate(SocketDelegate* delegate) { delegate_ = delegate; }
    // How long a connect attempt may wait for the server before it counts as failed (10 s
    // unless set; set it before StartSocket).
    void setConnectTimeout(std::chrono::milliseconds timeout) { connectTimeout_ = timeout; }

    // Main thread. Starts connecting to host (dotted IPv4 text, no name lookup) and port,
    // unless a connect is already under way or the previous connection's thread is still held.
    // Always returns true.
    bool StartSocket(const std::string& host, int port);
    // Main thread. Ends the connection and joins the network thread; returns within a few
    // milliseconds, also while a connect is still pending.
    void StopSocket();

    bool IsConnected() const { return connected_; }
    bool IsConnecting() const { return connecting_; }

    // Main thread. Queues a body for sending; a body longer than kMaxSendBody cannot be framed
    // and is refused with a log line (false).
    bool AddSendQueue(const std::string& body);
    size_t GetSendQueueSize() const;

    bool IsEmptyWithReceiveQueue() const;
    size_t GetReceiveQueueSize() const;
    // Received messages waiting for the main thread beyond which the socket is not read.
    static constexpr size_t kMaxReceiveQueue = 256;
    // A copy of the oldest received body (an empty one when none is waiting).
    Recv_struct GetFrontReceiveData() const;
    void PopReceiveQueue();

private:
    void InitData();
    void StartThread();
    void StopThread();
    void CloseSocket();
    void ResetData();
    void ResetSendData();
    void ResetReveData();

    // Network thread.
    void WorkThread();
    void ConnectServer();
    bool SetSocket();
    bool WaitForConnect();
    void NetLogic();
    void SendData();
    void ReceiveData();
    void DropConnection();
    // Readiness test: kind 1 readable, kind 2 writable. 1 ready, 0 timed out (or no socket,
    // or another kind), -1 error.
    int TestingNet(int seconds, int microseconds, int kind);
    void informDelegate(bool connected);

    SocketDelegate* delegate_ = nullptr;
    std::atomic<bool> connected_{false};
    std::atomic<bool> connecting_{false};
    std::atomic<bool> stopRequested_{false};  // set by StopSocket; the network thread leaves at once

    mutable std::mutex endpointMutex_;  // host and port: written on the main thread, read by the network thread
    std::string host_;
    int port_ = 0;
    std::chrono::milliseconds connectTimeout_{10000};

    mutable std::mutex receiveMutex_;
    std::deque<Recv_struct> receiveQueue_;
    mutable std::mutex sendMutex_;
    std::deque<std::string> sendQueue_;

    std::atomic<int> socket_{-1};  // -1: no socket

    // The frame in flight (network thread only): header and body, and how far it got.
    std::string sendFrame_;
    int32_t sendRemaining_ = 0;  // 0: nothing in flight
    int32_t sendDone_ = 0;

    // Receiving (network thread only): the decoder, one read's worth of bytes, the frame being handed over.
    FrameDecoder receiver_;
    std::array<char, Recv_struct::kDataSize> readBuffer_{};
    Recv_struct incoming_;

    std::thread thread_;
};
