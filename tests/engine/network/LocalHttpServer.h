#pragma once
// An HTTP server on 127.0.0.1 with a free port, serving from its own threads while a test
// runs. Handlers that stall wait on a Gate, which the server opens before it stops, so that
// no test can hang on a stalled handler.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace httptest {

class Gate {
public:
    // Blocks until opened, for at most `limit`.
    void wait(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [this] { return open_; });
    }
    bool isOpen() {
        std::lock_guard lock(mutex_);
        return open_;
    }
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

class LocalHttpServer {
public:
    LocalHttpServer() = default;
    ~LocalHttpServer() { stop(); }

    httplib::Server& routes() { return server_; }

    // Binds (the socket accepts connections from here on) and starts serving.
    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    void stop() {
        if (!thread_.joinable()) return;
        stalls.open();
        // stop() only takes effect once the serving thread has started listening.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    Gate stalls;  // what stalling handlers wait for

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

}  // namespace httptest
