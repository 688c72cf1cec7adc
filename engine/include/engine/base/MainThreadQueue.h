#pragma once
// Work handed to the main thread by worker threads (HTTP transfers, the package updater,
// socket I/O). Workers post; the director drains the queue once per frame, in posting order.
// An empty queue is seen without taking the lock, so draining it every frame (or in a loop
// waiting for an answer) costs nothing and never holds up a worker's post.

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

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
    std::vector<Task> tasks_;
    std::atomic<bool> hasTasks_{false};  // set with the first post, cleared by the drain that takes it
};

}  // namespace engine
