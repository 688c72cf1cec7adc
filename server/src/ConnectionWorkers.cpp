#include "ConnectionWorkers.h"

ConnectionWorkers::ConnectionWorkers(std::size_t maxThreads) : maxThreads_(maxThreads) {}

ConnectionWorkers::~ConnectionWorkers() { shutdown(); }

void ConnectionWorkers::enqueue(std::function<void()> job)
{
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
    // Idle threads that are already woken take the jobs ahead of this one.
    if (idle_ >= jobs_.size()) {
        wake_.notify_one();
    } else if (threads_.size() < maxThreads_) {
        threads_.emplace_back([this] { work(); });
    }
}

void ConnectionWorkers::shutdown()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (auto& thread : threads) thread.join();
}

std::size_t ConnectionWorkers::threads() const
{
    std::lock_guard lock(mutex_);
    return threads_.size();
}

void ConnectionWorkers::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        --idle_;
        // Jobs still queued at the stop are accepted connections: serve them so they close.
        if (jobs_.empty()) return;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}
