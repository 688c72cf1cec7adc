#pragma once
// Helpers shared by the HTTP suites: a bounded wait that drains the main-thread queue, and a
// target object whose lifetime the tests can watch.

#include <chrono>
#include <thread>

#include "engine/base/MainThreadQueue.h"
#include "engine/base/Ref.h"

namespace httptest {

// Drains the main-thread queue until `done()` holds or `limit` has passed; true when it held.
template <class Predicate>
bool waitUntil(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        engine::MainThreadQueue::shared().drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Stands for a screen: counts live instances.
class Screen : public engine::Ref {
public:
    static inline int alive = 0;
    Screen() { ++alive; }
    ~Screen() override { --alive; }
};

}  // namespace httptest
