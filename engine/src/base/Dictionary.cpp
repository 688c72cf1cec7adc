/*
 * Maps string keys to reference-counted objects, holding a reference to each value while it is
 * stored. A missing key reads as null, and null is not stored as a value, so the two cases cannot
 * be confused.
 */
#include "engine/base/Dictionary.h"

#include "engine/base/Array.h"
#include "engine/base/Values.h"

namespace engine {

Dictionary* Dictionary::create() {
    auto* dictionary = new Dictionary();
    dictionary->autorelease();
    return dictionary;
}

Ref* Dictionary::objectForKey(std::string_view key) const {
    auto it = objects_.find(key);
    return it == objects_.end() ? nullptr : it->second.get();
}

// Setting null removes the key.
void Dictionary::setObject(Ref* object, std::string_view key) {
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    auto it = objects_.find(key);
    if (it == objects_.end()) {
        objects_.emplace(std::string(key), object);
    } else {
        it->second = object;
    }
}

void Dictionary::removeObjectForKey(std::string_view key) {
    auto it = objects_.find(key);
    if (it == objects_.end()) return;
    // Holds the value until its entry is gone, so a destructor that looks at this dictionary sees
    // it without the key.
    RefPtr<Ref> removed = std::move(it->second);
    objects_.erase(it);
}

void Dictionary::removeAllObjects() {
    decltype(objects_) removed;
    // The values are released after the map is already empty.
    removed.swap(objects_);
}

std::vector<std::string> Dictionary::allKeyStrings() const {
    std::vector<std::string> keys;
    keys.reserve(objects_.size());
    for (const auto& [key, value] : objects_) keys.push_back(key);
    return keys;
}

Array* Dictionary::allKeys() const {
    // The array and its strings are new autoreleased objects, so changing them leaves the
    // dictionary's keys alone.
    Array* keys = Array::createWithCapacity(objects_.size());
    for (const auto& [key, value] : objects_) keys->addObject(String::create(key));
    return keys;
}

}  // namespace engine
