#pragma once
// The real transport: libcurl's multi interface driven by one worker thread. Transfers run
// side by side, connections to the same host are kept open and reused, and each completion
// is reported from the worker thread. Destroying the transport cancels what is in flight and
// joins the thread.

#include <memory>

#include "engine/network/HttpTransport.h"

namespace engine {

class CurlHttpTransport : public HttpTransport {
public:
    CurlHttpTransport();
    ~CurlHttpTransport() override;

    void start(Completion completion) override;
    void submit(HttpTransfer transfer) override;

private:
    class Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine
