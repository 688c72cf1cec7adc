#pragma once
// Boxed values for the engine's containers: text, integers, doubles and booleans.

#include <string>
#include <string_view>

#include "engine/base/Ref.h"

namespace engine {

class String : public Ref {
public:
    static String* create(std::string_view text = {});
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const std::string& getString() const { return text_; }
    const char* getCString() const { return text_.c_str(); }
    size_t length() const { return text_.size(); }
    int compare(std::string_view other) const { return std::string_view(text_).compare(other); }
    bool isEqual(const Ref* other) const;
    bool isEqual(std::string_view other) const { return text_ == other; }

    // C rules: optional sign and leading decimal digits, 0 when there are none.
    int intValue() const;
    double doubleValue() const;
    // "true", "yes" or a non-zero number read as true.
    bool boolValue() const;

private:
    String() = default;
    std::string text_;
};

class Integer : public Ref {
public:
    static Integer* create(int value);
    int getValue() const { return value_; }

private:
    Integer() = default;
    int value_ = 0;
};

class Double : public Ref {
public:
    static Double* create(double value);
    double getValue() const { return value_; }

private:
    Double() = default;
    double value_ = 0;
};

class Bool : public Ref {
public:
    static Bool* create(bool value);
    bool getValue() const { return value_; }

private:
    Bool() = default;
    bool value_ = false;
};

}  // namespace engine
