#pragma once
// The HTTP server's threads: one per open connection, so a keep-alive connection that sits
// idle ties up only its own thread and never keeps a new client waiting. Threads are made
// when every existing one is busy, up to a limit (then connections wait for a thread), and
// are kept for the next connections. The server closes idle keep-alive connections after a
// few seconds, so even at the limit a connection waits no longer than that.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

class ConnectionWorkers : public httplib::TaskQueue {
public:
    explicit ConnectionWorkers(std::size_t maxThreads);
    ~ConnectionWorkers() override;
    ConnectionWorkers(const ConnectionWorkers&) = delete;
    ConnectionWorkers& operator=(const ConnectionWorkers&) = delete;

    // Serves one accepted connection (the library's job closes it at the end).
    void enqueue(std::function<void()> job) override;
    // Lets the running jobs end and joins every thread.
    void shutdown() override;

    std::size_t threads() const;

private:
    void work();

    const std::size_t maxThreads_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};
