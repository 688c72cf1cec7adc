/*
 * Boxes strings and plain values as reference-counted objects so that containers of Ref can hold
 * them. The create functions return autoreleased objects, which a container or caller must retain
 * to keep.
 */
#include "engine/base/Values.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace engine {

String* String::create(std::string_view text) {
    auto* s = new String();
    s->text_.assign(text);
    s->autorelease();
    return s;
}

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // Measures on a copy of the arguments, then formats into a string of that size. A formatting
    // error gives an empty string.
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return create(text);
}

bool String::isEqual(const Ref* other) const {
    // Null and objects of other types fail the cast and compare unequal.
    auto* s = dynamic_cast<const String*>(other);
    return s && s->text_ == text_;
}

// Reads a leading number and ignores the rest: "12abc" gives 12, "abc" gives 0.
int String::intValue() const { return std::atoi(text_.c_str()); }
double String::doubleValue() const { return std::atof(text_.c_str()); }

bool String::boolValue() const {
    if (text_ == "true" || text_ == "yes") return true;
    // Other text counts by its number: "0.5" is true, while "0", "no" and "True" are false.
    return doubleValue() != 0;
}


Integer* Integer::create(int value) {
    auto* boxed = new Integer();
    boxed->value_ = value;
    boxed->autorelease();
    return boxed;
}

Double* Double::create(double value) {
    auto* boxed = new Double();
    boxed->value_ = value;
    boxed->autorelease();
    return boxed;
}

Bool* Bool::create(bool value) {
    auto* boxed = new Bool();
    boxed->value_ = value;
    boxed->autorelease();
    return boxed;
}

}  // namespace engine
