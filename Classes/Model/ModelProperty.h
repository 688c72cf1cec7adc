#pragma once
// Accessor pairs of the model records. A property Name gets getName()/setName() with the
// name's letter case kept (getnewAwardTotal, getS_elf), and a member that starts at zero or
// none. Object properties own what they hold: the setter retains the new object and releases
// the old one, and setting the object already held does nothing.
//
// Each macro leaves the class in its public section.

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

// A plain value: an int, a bool, a float or an enumeration.
#define GX_PROPERTY(Type, Name)                     \
private:                                            \
    Type Name##_{};                                 \
                                                    \
public:                                             \
    Type get##Name() const { return Name##_; }      \
    void set##Name(Type value) { Name##_ = value; }

// An owned reference-counted object (engine::String, engine::Array, a record, ...); none
// (nullptr) until set.
#define GX_PROPERTY_RETAIN(Type, Name)                    \
private:                                                  \
    ::engine::RefPtr<Type> Name##_;                       \
                                                          \
public:                                                   \
    Type* get##Name() const { return Name##_.get(); }     \
    void set##Name(Type* value) { Name##_ = value; }

// The boilerplate of a record: create() returning an autoreleased record with every property
// at zero / none, and a destructor that only the reference count reaches.
#define GX_RECORD(T)                    \
public:                                 \
    GX_CREATE_FUNC(T)                   \
    bool init() { return true; }        \
                                        \
protected:                              \
    ~T() override = default;            \
                                        \
public:
