// Worker threads hand work to the main thread while the director runs frames: everything
// arrives, on the main thread, in each worker's posting order.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "engine/core/Director.h"

namespace {

TEST(MainThreadDelivery, WorkPostedFromWorkersArrivesInOrderDuringFrames) {
    constexpr int kWorkers = 4;
    constexpr int kPerWorker = 500;
    auto* director = engine::Director::getInstance();
    director->reset();
    const auto mainThread = std::this_thread::get_id();

    std::vector<int> lastSeen(kWorkers, -1);  // touched only by delivered tasks (main thread)
    int delivered = 0;
    bool inOrder = true;
    bool onMainThread = true;
    std::atomic<int> finishedWorkers = 0;

    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < kPerWorker; ++i) {
                engine::MainThreadQueue::shared().post([&, w, i] {
                    onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
                    inOrder = inOrder && lastSeen[w] == i - 1;
                    lastSeen[w] = i;
                    ++delivered;
                });
            }
            ++finishedWorkers;
        });
    }
    // Frames run while the workers post; one more frame collects what came last.
    while (finishedWorkers < kWorkers) director->tick(1 / 60.0f);
    for (auto& worker : workers) worker.join();
    director->tick(1 / 60.0f);

    EXPECT_EQ(delivered, kWorkers * kPerWorker);
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(onMainThread);
    director->reset();
}

}  // namespace
