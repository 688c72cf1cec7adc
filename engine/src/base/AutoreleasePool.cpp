#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {
namespace {

class FramePool : public AutoreleasePool {};

std::vector<AutoreleasePool*>& poolStack() {
    static std::vector<AutoreleasePool*> stack;
    return stack;
}

}  // namespace

AutoreleasePool& AutoreleasePool::framePool() {
    // Never destroyed: objects may still be autoreleased during static destruction.
    static FramePool* pool = new FramePool();
    return *pool;
}

AutoreleasePool& AutoreleasePool::current() {
    auto& stack = poolStack();
    return stack.empty() ? framePool() : *stack.back();
}

AutoreleasePool::~AutoreleasePool() { drain(); }

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    // A destructor may autorelease more objects into this pool; keep going until it is empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

ScopedAutoreleasePool::ScopedAutoreleasePool() { poolStack().push_back(this); }

ScopedAutoreleasePool::~ScopedAutoreleasePool() {
    drain();
    poolStack().pop_back();
}

}  // namespace engine
