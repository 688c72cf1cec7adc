#pragma once
// The seam between the HTTP client and whatever moves the bytes: libcurl on a worker thread
// in the game (CurlHttpTransport), an in-process script in tests (InProcessHttpTransport).
// A transport sees plain data only, never the reference-counted request, so worker threads
// never touch reference counts. Destroying a transport cancels what it has in flight: its
// completion is not called afterwards.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/network/HttpRequest.h"

namespace engine {

struct HttpTransfer {
    uint64_t id = 0;
    HttpRequest::Type method = HttpRequest::Type::Post;
    std::string url;
    std::string body;
    std::vector<std::string> headers;
    double connectTimeout = 0;  // seconds
    double readTimeout = 0;     // seconds
    // A longer answer body fails the transfer; the transport stops reading it there. 0: no bound.
    size_t maxResponseBytes = 0;
};

struct HttpTransferResult {
    bool succeeded = false;  // a complete answer arrived (any status)
    long statusCode = 0;
    std::string body;
    std::string error;  // why the transfer failed
};

// The error text of a transfer whose answer was longer than its bound.
inline std::string answerTooLong(size_t maxBytes) {
    return "the answer is longer than " + std::to_string(maxBytes) + " bytes";
}

class HttpTransport {
public:
    // Called once per submitted transfer, from any thread, unless the transport is destroyed first.
    using Completion = std::function<void(uint64_t id, HttpTransferResult result)>;

    virtual ~HttpTransport() = default;
    // Called once by the client before the first submit.
    virtual void start(Completion completion) = 0;
    virtual void submit(HttpTransfer transfer) = 0;
};

}  // namespace engine
