#include "engine/base/MainThreadQueue.h"

namespace engine {

MainThreadQueue& MainThreadQueue::shared() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::post(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    hasTasks_.store(true, std::memory_order_release);
}

size_t MainThreadQueue::drain() {
    // A post that this check misses is taken by the next drain.
    if (!hasTasks_.load(std::memory_order_acquire)) return 0;
    std::vector<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
        hasTasks_.store(false, std::memory_order_relaxed);
    }
    for (auto& task : batch) task();
    return batch.size();
}

size_t MainThreadQueue::discard() {
    std::vector<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(tasks_);
        hasTasks_.store(false, std::memory_order_relaxed);
    }
    return dropped.size();  // what the tasks hold goes here, outside the lock
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace engine
