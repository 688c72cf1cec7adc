#pragma once
// Reference-counted objects. An object starts with one reference owned by its creator;
// autorelease() hands that reference to the current pool, which drops it at the end of the
// frame. Objects are touched only on the main thread, so the count is not atomic.

#include <utility>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Drops one reference; the object is destroyed at once when it was the last.
    void release();
    // Releases the reference later, when the current autorelease pool drains.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned referenceCount_ = 1;
};

// Builds T, runs its init(args...) and returns it autoreleased, or nullptr when init fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    object->release();
    return nullptr;
}

}  // namespace engine

// Declares the usual `static T* create()` of a class with a `bool init()`.
#define GX_CREATE_FUNC(T) \
    static T* create() { return ::engine::createAutoreleased<T>(); }
