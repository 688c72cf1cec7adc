/*
 * Drives a set of timed events from one background thread and sends players the snapshots of what
 * they watch. Events and the store must be in place before start, because tick walks the event
 * list without a lock. The mutex here guards only the running flag, which start and stop use to
 * control the thread.
 */
#include "EventEngine.h"

#include "Clock.h"
#include "engine/base/Log.h"

std::int64_t EventContext::nowMs() const { return clock.nowMilliseconds(); }

// Keeps no state: the same stream and draw repeat the same number, so a caller needs a new draw
// for each number.
std::uint64_t EventContext::random(std::uint64_t stream, std::uint64_t draw) const
{
    // SplitMix64 of (seed, stream, draw): independent, reproducible streams.
    std::uint64_t z = seed ^ (stream * 0x9e3779b97f4a7c15ull) ^ (draw << 1);
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

bool EventContext::save(const std::string& name, const nlohmann::json& state) const
{
    // Without a store this reports success, so events can run unsaved.
    return !store || store->save(name, state);
}

EventEngine::EventEngine(const Clock& clock, std::uint64_t seed, PushHub::Sender sender, BossEvent::Settings boss)
    : hub_(std::move(sender)), context_{clock, hub_, seed, nullptr}
{
    auto event = std::make_unique<BossEvent>(context_, std::move(boss));
    // The plain pointer stays valid when the list grows, since only the owning pointers move.
    boss_ = event.get();
    events_.push_back(std::move(event));
}

EventEngine::~EventEngine() { stop(); }

bool EventEngine::attachStore(std::unique_ptr<EventStore> store, std::string& error)
{
    for (auto& event : events_) {
        auto loaded = store->load(event->storeName());
        if (!loaded.error.empty()) {
            error = loaded.error;
            return false;
        }
        if (loaded.state && !event->restore(*loaded.state, error)) return false;
    }
    // Adopted only once every event has loaded; after a failure, events restored earlier keep that
    // state but no store is attached.
    store_ = std::move(store);
    context_.store = store_.get();
    return true;
}

void EventEngine::add(std::unique_ptr<TimedEvent> event) { events_.push_back(std::move(event)); }

void EventEngine::start(std::chrono::milliseconds period)
{
    {
        std::lock_guard lock(tickerMutex_);
        if (running_) return;
        running_ = true;
    }
    ticker_ = std::thread([this, period] {
        std::unique_lock lock(tickerMutex_);
        while (running_) {
            // Released during the tick so that stop can clear the flag meanwhile; the wait tests
            // the flag first, so that stop is not missed.
            lock.unlock();
            tick();
            lock.lock();
            tickerWake_.wait_for(lock, period, [this] { return !running_; });
        }
    });
}

void EventEngine::stop()
{
    {
        std::lock_guard lock(tickerMutex_);
        if (!running_) return;
        running_ = false;
    }
    tickerWake_.notify_all();
    // Joined outside the lock, which the ticker needs to leave its loop.
    ticker_.join();
}

void EventEngine::tick()
{
    for (auto& event : events_) event->advance();
}

void EventEngine::loggedIn(int uid)
{
    const std::string topic = hub_.watching(uid);
    for (auto& event : events_) {
        if (event->topic() != topic) continue;
        if (auto snapshot = event->snapshotFor(uid)) hub_.sendTo(uid, *snapshot);
    }
}
