#pragma once
// Text-keyed dictionary of reference-counted objects; retains its values. Keys iterate in
// byte order, so whatever walks a dictionary does so in a repeatable order.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class Array;

class Dictionary : public Ref {
public:
    static Dictionary* create();

    size_t count() const { return objects_.size(); }
    Ref* objectForKey(std::string_view key) const;  // nullptr when absent
    template <class T>
    T* objectForKey(std::string_view key) const {
        return dynamic_cast<T*>(objectForKey(key));
    }
    void setObject(Ref* object, std::string_view key);  // nullptr removes the key
    void removeObjectForKey(std::string_view key);
    void removeAllObjects();
    std::vector<std::string> allKeyStrings() const;
    Array* allKeys() const;  // autoreleased array of engine::String

    auto begin() const { return objects_.begin(); }
    auto end() const { return objects_.end(); }

private:
    Dictionary() = default;
    std::map<std::string, RefPtr<Ref>, std::less<>> objects_;
};

}  // namespace engine
