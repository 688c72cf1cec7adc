#pragma once
// Pools of deferred releases. The director drains the frame pool once per frame; code that
// creates many temporaries in a loop can open a ScopedAutoreleasePool of its own.

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    // The innermost open pool (the frame pool when no scoped pool is open).
    static AutoreleasePool& current();
    // The outermost pool, drained by the director at the end of every frame.
    static AutoreleasePool& framePool();

    void add(Ref* object);
    // Releases every object added so far, including objects added while draining.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

protected:
    AutoreleasePool() = default;
    ~AutoreleasePool();

private:
    std::vector<Ref*> objects_;
};

class ScopedAutoreleasePool : public AutoreleasePool {
public:
    ScopedAutoreleasePool();
    ~ScopedAutoreleasePool();
};

}  // namespace engine
