#pragma once
// The game's JSON value. Every answer of the game server, every socket message and every
// record conversion reads JSON through this type, so that all of them share one set of
// forgiving read rules:
//
//  - text that is not valid JSON parses to null (so is a document nested deeper than
//    kMaxDepth levels, which no answer of ours comes near);
//  - a number written without ".", "e" or "E" is an integer when it fits in 32 bits; every
//    other number is a double. An integer literal outside the 32-bit range therefore becomes a
//    double holding (the nearest value to) it: integer reads give 0 for it, double reads the
//    value, the writer keeps the number;
//  - a member read yields the member, or null when it is absent or when the value is not an
//    object; an element read yields the element, or null when the index is out of range or the
//    value is not an array. Reads never change the value;
//  - getInt() is the integer for an integer and 0 for anything else (a double, a string,
//    null); getDouble() is 0.0 unless the value is a double; getString() is empty unless the
//    value is a string; getBoolean() is false unless it is a boolean; getArray() is empty
//    unless the value is an array.
//
// JsonValue has value semantics and is cheap to copy: copies share the parsed tree, which is
// never changed in place while it is shared (writes copy first). Handlers therefore get
// values "by copy" without paying for deep copies. Like the records, a value and its copies
// belong to one thread at a time: a worker may parse one and hand it over through a lock, and
// keeps no copy of it afterwards.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class JsonValue {
public:
    enum class Type { Null, Object, Array, String, Integer, Double, Boolean };
    static constexpr size_t kMaxDepth = 512;

    JsonValue();  // null
    JsonValue(std::nullptr_t) : JsonValue() {}
    JsonValue(int value);
    JsonValue(double value);
    JsonValue(bool value);
    JsonValue(const char* text);
    JsonValue(std::string_view text);
    JsonValue(const std::string& text);
    // Any other pointer would silently become a boolean: write its text or number instead.
    template <class T>
    JsonValue(const T*) = delete;
    static JsonValue makeObject();  // {}
    static JsonValue makeArray();   // []

    // Parses a whole document; null when the text is not valid JSON.
    static JsonValue parse(std::string_view text);

    Type type() const;
    bool isNull() const;
    bool isObject() const;
    bool isArray() const;
    bool isString() const;
    bool isInteger() const;
    bool isDouble() const;
    bool isBoolean() const;

    JsonValue operator[](std::string_view key) const;
    JsonValue operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    JsonValue operator[](size_t index) const;
    JsonValue operator[](int index) const;
    // True when the member exists and is not null ("present" in the server's answers).
    bool has(std::string_view key) const;
    // Elements of an array, members of an object, 0 otherwise.
    size_t size() const;

    int getInt() const;
    double getDouble() const;
    const std::string& getString() const;
    bool getBoolean() const;
    std::vector<JsonValue> getArray() const;
    std::vector<std::string> getMemberNames() const;  // in key order; empty unless an object

    // Writes. set() turns a value that is not an object into an empty object first, append()
    // one that is not an array into an empty array. Both return *this for chaining.
    JsonValue& set(std::string_view key, const JsonValue& value);
    JsonValue& append(const JsonValue& value);

    // The compact text (no whitespace) the socket messages are made of. Text that is not valid
    // UTF-8 is written with U+FFFD in place of the bad bytes.
    std::string toCompactString() const;

private:
    JsonValue(std::shared_ptr<nlohmann::json> root, const nlohmann::json* node);
    nlohmann::json& writableNode();

    std::shared_ptr<nlohmann::json> root_;  // owns the tree node_ points into; empty for null
    const nlohmann::json* node_;
};
