#pragma once
// Named notifications, delivered synchronously on the posting thread (the main thread).
//
// Observers are plain addresses: the centre never retains or dereferences them, so an object
// must remove itself (removeAllObservers(this)) before it dies. Registering the same observer
// for the same name again is ignored, and the first handler stays. Observers run in the order
// they registered; removing any observer, even the one running, is safe during a delivery, and
// an observer removed before its turn is not called. Observers added during a delivery hear
// the next post of that name, not the current one.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
public:
    using Handler = std::function<void(Ref* object)>;

    static NotificationCenter& shared();

    void addObserver(const void* observer, const std::string& name, Handler handler);
    void removeObserver(const void* observer, const std::string& name);
    void removeAllObservers(const void* observer);
    // Calls every observer of the name with the object. The object is kept alive until the
    // last observer returned; observers retain what they keep beyond the call.
    void postNotification(const std::string& name, Ref* object = nullptr);

    bool hasObserver(const void* observer, const std::string& name) const;
    size_t observerCount(const std::string& name) const;

    // Tests: forgets every observer of the shared centre, so that one test's screens cannot
    // hear the next test's posts.
    static void resetForTests();

private:
    struct Observer {
        const void* observer;
        Handler handler;
        bool active = true;  // cleared on removal; a delivery in progress skips it
    };
    using Observers = std::vector<std::shared_ptr<Observer>>;

    std::unordered_map<std::string, Observers> observersByName_;
};

}  // namespace engine
