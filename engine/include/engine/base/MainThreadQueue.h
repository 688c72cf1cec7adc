#pragma once
// Work handed to the main thread by worker threads (HTTP transfers, the package updater,
// socket I/O). Workers post; the director drains the queue once per frame, in posting order.

#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    static MainThreadQueue& shared();

    // Any thread.
    void post(Task task);
    // Main thread: runs every task posted before the call (tasks they post run next frame).
    // Returns how many ran.
    size_t drain();
    size_t pending() const;
    // Drops every pending task unrun (a reset between tests); returns how many.
    size_t discard();

private:
    mutable std::mutex mutex_;
    std::deque<Task> tasks_;
};

}  // namespace engine
