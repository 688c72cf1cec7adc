#pragma once
// Sends requests and delivers every answer on the main thread, through the engine's
// main-thread queue, in the order the transfers completed. Several requests may be in flight
// at once; the transport reuses connections.
//
// What counts as a transfer failure (isSucceeded() false): no connection (refused,
// unreachable, name not resolved), a time-out (connect or read limit), an incomplete answer
// (the connection closed before the whole body arrived) or any other error that leaves no
// complete HTTP answer. A complete answer is a success whatever its status code: a 404 or 500
// is handed over with its status and body, and the caller decides what its body means.
// An answer body longer than the answer bound (4 MiB unless set) is a transfer failure too:
// the transport stops reading there, so a hostile server cannot fill the memory.
//
// Time limits apply to each send and are taken when it is sent. The connect limit bounds
// establishing the connection; the read limit bounds the whole exchange, from the start of
// the transfer to the last byte of the answer.
//
// Shutdown: destroying the client cancels every transfer in flight and stops the transport's
// thread; no callback runs afterwards, and the requests and targets it held are released.
//
// Request bodies are logged with the values of secret fields masked (HttpLogMask.h).
// The client is used on the thread that made it, the main thread (requests and their targets
// are reference-counted without locks).

#include <cstdint>
#include <memory>
#include <thread>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/network/HttpTransport.h"

namespace engine {

class HttpClient {
public:
    explicit HttpClient(std::unique_ptr<HttpTransport> transport);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The game's client. Made on first use with the libcurl transport unless one was installed.
    static HttpClient& shared();
    // Replaces the shared client by one over `transport` with the same time limits (tests
    // install the in-process one); what the old one had in flight is dropped.
    static HttpClient& resetShared(std::unique_ptr<HttpTransport> transport);
    // Shuts the shared client down (cancels what is in flight); the next shared() makes a new one.
    static void destroyShared();

    // Sends the request as it stands now. The client keeps the request and its target alive
    // until the answer has been delivered.
    void send(HttpRequest* request);

    void setConnectTimeout(double seconds) { connectTimeout_ = seconds; }
    void setReadTimeout(double seconds) { readTimeout_ = seconds; }
    double getConnectTimeout() const { return connectTimeout_; }
    double getReadTimeout() const { return readTimeout_; }
    // Bytes of an answer body at most (0: no bound), taken when a request is sent.
    void setMaxResponseBytes(size_t bytes) { maxResponseBytes_ = bytes; }
    size_t getMaxResponseBytes() const { return maxResponseBytes_; }

    // Sends whose answer has not been delivered yet.
    size_t inFlight() const { return inFlight_.size(); }

private:
    struct InFlight {
        RefPtr<HttpRequest> request;
        RefPtr<Ref> target;
        HttpRequest::ResponseCallback callback;
    };
    struct Mailbox;

    void deliver(uint64_t id, HttpTransferResult result);

    std::unique_ptr<HttpTransport> transport_;
    std::shared_ptr<Mailbox> mailbox_;  // queued deliveries hold it weakly: none runs after us
    std::unordered_map<uint64_t, InFlight> inFlight_;
    std::thread::id mainThread_ = std::this_thread::get_id();
    uint64_t nextId_ = 1;
    static constexpr double kDefaultConnectTimeout = 30;
    static constexpr double kDefaultReadTimeout = 60;
    double connectTimeout_ = kDefaultConnectTimeout;
    double readTimeout_ = kDefaultReadTimeout;
    static constexpr size_t kDefaultMaxResponseBytes = 4 * 1024 * 1024;
    size_t maxResponseBytes_ = kDefaultMaxResponseBytes;
};

}  // namespace engine
