// The host calls the game from its own threads; everything they cause happens on the main
// thread, at the next frame, in the order each thread made its calls.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "PlatformFixture.h"

using namespace platformtest;

TEST_F(PlatformTest, CallsFromHostThreadsAreDeliveredOnTheMainThreadInOrder) {
    constexpr int kThreads = 4;
    constexpr int kCalls = 50;
    constexpr int kFirstKind = 10;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::vector<int>> receiptsByThread(kThreads);
    int offMainThread = 0;
    int notifications = 0;
    GXNavite::setMainSceneHooks({.destroyMainScene = {}, .postIAPValidateData = [&](int kind, const std::string& receipt) {
                                     if (std::this_thread::get_id() != mainThread) ++offMainThread;
                                     receiptsByThread[kind - kFirstKind].push_back(std::stoi(receipt));
                                 }});
    engine::NotificationCenter::shared().addObserver(this, "In_app_parchase_Error", [&](engine::Ref*) {
        if (std::this_thread::get_id() != mainThread) ++offMainThread;
        ++notifications;
    });

    std::atomic<int> running{kThreads};
    std::vector<std::thread> host;
    for (int t = 0; t < kThreads; ++t) {
        host.emplace_back([t, &running] {
            for (int i = 0; i < kCalls; ++i) {
                // Each thread pays with a kind of its own (kinds without encoding).
                GXNavite::hostTransactionFinished(std::to_string(i), kFirstKind + t);
                GXNavite::hostPostNotification("In_app_parchase_Error");
                EXPECT_EQ(GXNavite::appKey(3), "");
            }
            --running;
        });
    }
    while (running > 0) director->tick(1.0f / 60);
    for (std::thread& thread : host) thread.join();
    director->tick(1.0f / 60);
    engine::NotificationCenter::shared().removeAllObservers(this);

    EXPECT_EQ(offMainThread, 0);
    EXPECT_EQ(notifications, kThreads * kCalls);
    std::vector<int> inOrder(kCalls);
    for (int i = 0; i < kCalls; ++i) inOrder[i] = i;
    for (const std::vector<int>& receipts : receiptsByThread) EXPECT_EQ(receipts, inOrder);
}
