/*
 * An ordered list of reference-counted objects on top of a vector of RefPtr, so the array holds a
 * reference to each element while it is stored. Null objects are not stored, and an index out of
 * range gives null or does nothing, so a null result from a lookup means there was no such
 * element.
 */
#include "engine/base/Array.h"

#include <algorithm>

#include "engine/base/Values.h"

namespace engine {

// The result is autoreleased: a caller that needs it beyond the pool's next drain must retain it.
Array* Array::create() {
    auto* array = new Array();
    array->autorelease();
    return array;
}

Array* Array::createWithCapacity(size_t capacity) {
    Array* array = create();
    array->objects_.reserve(capacity);
    return array;
}

Array* Array::createWithArray(const Array* other) {
    Array* array = create();
    // A shallow copy: both arrays share the same elements, and a null source gives an empty array.
    if (other) array->objects_ = other->objects_;
    return array;
}

Ref* Array::objectAtIndex(size_t index) const {
    return index < objects_.size() ? objects_[index].get() : nullptr;
}

Ref* Array::lastObject() const { return objects_.empty() ? nullptr : objects_.back().get(); }

// Compares by identity, not by content.
size_t Array::indexOfObject(const Ref* object) const {
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].get() == object) return i;
    }
    return npos;
}

size_t Array::indexOfString(std::string_view text) const {
    for (size_t i = 0; i < objects_.size(); ++i) {
        // Elements of other types yield null from the cast and are skipped.
        auto* s = dynamic_cast<String*>(objects_[i].get());
        if (s && s->isEqual(text)) return i;
    }
    return npos;
}

void Array::addObject(Ref* object) {
    if (object) objects_.emplace_back(object);
}

void Array::addObjectsFromArray(const Array* other) {
    if (!other) return;
    auto copy = other->objects_;  // other may be this array
    objects_.insert(objects_.end(), copy.begin(), copy.end());
}

void Array::insertObject(Ref* object, size_t index) {
    if (!object) return;
    // An index past the end appends: 9 in an array of three becomes 3.
    index = std::min(index, objects_.size());
    objects_.emplace(objects_.begin() + static_cast<std::ptrdiff_t>(index), object);
}

void Array::removeObject(const Ref* object) {
    size_t index = indexOfObject(object);
    if (index != npos) removeObjectAtIndex(index);
}

void Array::removeObjectAtIndex(size_t index) {
    if (index >= objects_.size()) return;
    // Keep the element alive until it is out of the vector: its destructor may look at us.
    RefPtr<Ref> removed = std::move(objects_[index]);
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Array::removeFirstObject() { removeObjectAtIndex(0); }

void Array::removeLastObject() {
    if (!objects_.empty()) removeObjectAtIndex(objects_.size() - 1);
}

void Array::removeAllObjects() {
    std::vector<RefPtr<Ref>> removed;
    // Empties the array before the elements are released, so a destructor that reaches this array
    // finds it already empty.
    removed.swap(objects_);
}

void Array::exchangeObjectAtIndex(size_t a, size_t b) {
    if (a < objects_.size() && b < objects_.size()) std::swap(objects_[a], objects_[b]);
}

void Array::sort(const std::function<bool(Ref*, Ref*)>& less) {
    // A stable sort keeps elements that compare equal in their current order.
    std::stable_sort(objects_.begin(), objects_.end(),
                     [&](const RefPtr<Ref>& x, const RefPtr<Ref>& y) { return less(x.get(), y.get()); });
}

}  // namespace engine
