#pragma once
// An ordered array of reference-counted objects. It retains what it holds and releases
// elements when they are removed or when the array goes away.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class Array : public Ref {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    static Array* create();
    static Array* createWithCapacity(size_t capacity);
    // A new array holding the same objects (the objects are shared, not copied).
    static Array* createWithArray(const Array* other);

    size_t count() const { return objects_.size(); }
    bool empty() const { return objects_.empty(); }
    Ref* objectAtIndex(size_t index) const;  // nullptr when out of range
    Ref* lastObject() const;
    bool containsObject(const Ref* object) const { return indexOfObject(object) != npos; }
    size_t indexOfObject(const Ref* object) const;
    // Value search for boxed text: the first engine::String with the same characters.
    size_t indexOfString(std::string_view text) const;

    void addObject(Ref* object);
    void addObjectsFromArray(const Array* other);
    void insertObject(Ref* object, size_t index);  // index clamped to count()
    void removeObject(const Ref* object);           // first occurrence
    void removeObjectAtIndex(size_t index);
    void removeFirstObject();
    void removeLastObject();
    void removeAllObjects();
    void exchangeObjectAtIndex(size_t a, size_t b);

    // Stable sort; `less` says whether its first argument goes before its second.
    void sort(const std::function<bool(Ref*, Ref*)>& less);

    // Typed iteration: for (auto* card : array->as<Card>()) — skips objects of other kinds.
    template <class T>
    std::vector<T*> as() const {
        std::vector<T*> typed;
        typed.reserve(objects_.size());
        for (const auto& o : objects_) {
            if (auto* t = dynamic_cast<T*>(o.get())) typed.push_back(t);
        }
        return typed;
    }
    auto begin() const { return objects_.begin(); }
    auto end() const { return objects_.end(); }

private:
    Array() = default;
    std::vector<RefPtr<Ref>> objects_;
};

}  // namespace engine
