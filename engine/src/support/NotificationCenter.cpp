/*
 * Delivers named notifications to registered handlers, which run one after another before
 * postNotification returns. observersByName_ maps a name to its list of shared entries; an
 * observer appears at most once in a list, and a list that becomes empty is dropped from the map.
 * Removal also clears the entry's active flag, which a post still working through its own copy of
 * the list relies on.
 */
#include "engine/support/NotificationCenter.h"

#include <algorithm>

#include "engine/base/RefPtr.h"

namespace engine {

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter centre;
    return centre;
}

void NotificationCenter::resetForTests() {
    // Clearing the map alone would not stop a post in progress, whose copy still holds the
    // entries.
    for (auto& [name, observers] : shared().observersByName_) {
        for (auto& entry : observers) entry->active = false;
    }
    shared().observersByName_.clear();
}

// A second registration of the same observer and name is ignored, and the first handler stays. To
// change a handler, remove the observer first.
void NotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler) {
    if (hasObserver(observer, name)) return;
    observersByName_[name].push_back(
        std::make_shared<Observer>(Observer{observer, std::move(handler)}));
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    auto found = observersByName_.find(name);
    if (found == observersByName_.end()) return;
    Observers& observers = found->second;
    std::erase_if(observers, [observer](const std::shared_ptr<Observer>& entry) {
        if (entry->observer != observer) return false;
        entry->active = false;
        return true;
    });
    // Dropping the empty list keeps the map from filling up with names nobody listens to.
    if (observers.empty()) observersByName_.erase(found);
}

void NotificationCenter::removeAllObservers(const void* observer) {
    for (auto it = observersByName_.begin(); it != observersByName_.end();) {
        std::erase_if(it->second, [observer](const std::shared_ptr<Observer>& entry) {
            if (entry->observer != observer) return false;
            entry->active = false;
            return true;
        });
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = it->second.empty() ? observersByName_.erase(it) : std::next(it);
    }
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    auto found = observersByName_.find(name);
    if (found == observersByName_.end()) return;
    // The snapshot keeps each handler alive while it runs, even when it removes itself, and
    // lets handlers change the lists freely; `active` tells who was removed meanwhile.
    const Observers snapshot = found->second;
    // A handler may release the last other reference to the object, and the handlers after it
    // still need it.
    const RefPtr<Ref> keepAlive(object);
    // Handlers run in the order they were added. One added during this post is not in the copy and
    // first hears the next post.
    for (const auto& entry : snapshot) {
        if (entry->active) entry->handler(object);
    }
}

bool NotificationCenter::hasObserver(const void* observer, const std::string& name) const {
    auto found = observersByName_.find(name);
    if (found == observersByName_.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(),
                       [observer](const auto& entry) { return entry->observer == observer; });
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    auto found = observersByName_.find(name);
    return found == observersByName_.end() ? 0 : found->second.size();
}

}  // namespace engine
