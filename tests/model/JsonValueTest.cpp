/*
 * Pins down how JSON text is parsed, read, changed and written back. A failed parse gives a null
 * value, a typed read of the wrong type gives 0, empty text or false, and a missing member or
 * element gives null, so reads can be chained with no checks between them. Several tests compare
 * the compact text, whose member order and spacing are fixed, so that one string stands for a
 * whole value.
 */
#include <gtest/gtest.h>

#include <string>

#include "Model/JsonValue.h"

namespace {

using Type = JsonValue::Type;

// One document and what all the typed reads return for it, so a row also shows that the reads of
// other types do not convert.
struct ReadCase {
    const char* text;
    Type type;
    int asInt;
    // An integer is not widened: 7 reads 0 here. 2147483648 is one past the 32-bit range, so it is
    // a Double and reads 0 as an integer instead.
    double asDouble;
    const char* asString;
    bool asBoolean;
};

// What each kind of document reads as through every typed read.
const ReadCase kReadCases[] = {
    {"", Type::Null, 0, 0, "", false},
    {"not json", Type::Null, 0, 0, "", false},
    {"{\"ok\":1", Type::Null, 0, 0, "", false},
    {"[1,]", Type::Null, 0, 0, "", false},
    {"{\"ok\":1} trailing", Type::Null, 0, 0, "", false},
    {"null", Type::Null, 0, 0, "", false},
    {"7", Type::Integer, 7, 0, "", false},
    {"-7", Type::Integer, -7, 0, "", false},
    {"2147483647", Type::Integer, 2147483647, 0, "", false},
    {"-2147483648", Type::Integer, -2147483647 - 1, 0, "", false},
    // Integer literals beyond 32 bits become doubles: integer reads give 0, the value survives.
    {"2147483648", Type::Double, 0, 2147483648.0, "", false},
    {"-2147483649", Type::Double, 0, -2147483649.0, "", false},
    {"123456789012345678901234", Type::Double, 0, 123456789012345678901234.0, "", false},
    {"1.0", Type::Double, 0, 1.0, "", false},
    {"1e2", Type::Double, 0, 100.0, "", false},
    {"1E2", Type::Double, 0, 100.0, "", false},
    {"\"12\"", Type::String, 0, 0, "12", false},
    {"\"辉铠使\"", Type::String, 0, 0, "辉铠使", false},
    {"true", Type::Boolean, 0, 0, "", true},
    {"false", Type::Boolean, 0, 0, "", false},
    {"[1,2]", Type::Array, 0, 0, "", false},
    {"{\"a\":1}", Type::Object, 0, 0, "", false},
};

TEST(JsonValue, TypedReadsFollowTheValueType) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.text);
        const JsonValue value = JsonValue::parse(c.text);
        EXPECT_EQ(value.type(), c.type);
        EXPECT_EQ(value.isNull(), c.type == Type::Null);
        EXPECT_EQ(value.getInt(), c.asInt);
        EXPECT_DOUBLE_EQ(value.getDouble(), c.asDouble);
        EXPECT_EQ(value.getString(), c.asString);
        EXPECT_EQ(value.getBoolean(), c.asBoolean);
    }
}

// getInt does not convert, so a code sent as 1.0 or "1" looks the same as 0; the caller needs
// type() to tell them apart.
TEST(JsonValue, StatusCodeGivenAsDoubleOrStringReadsZero) {
    EXPECT_EQ(JsonValue::parse(R"({"ok":1})")["ok"].getInt(), 1);
    EXPECT_EQ(JsonValue::parse(R"({"ok":1.0})")["ok"].getInt(), 0);
    EXPECT_EQ(JsonValue::parse(R"({"ok":"1"})")["ok"].getInt(), 0);
}

TEST(JsonValue, MemberReadsYieldNullWhenAbsentOrNotAnObject) {
    const JsonValue doc = JsonValue::parse(R"({"a":{"b":"x"},"n":null,"list":[1],"s":"t"})");
    EXPECT_EQ(doc["a"]["b"].getString(), "x");
    EXPECT_TRUE(doc["missing"].isNull());
    EXPECT_TRUE(doc["missing"]["deeper"].isNull());
    EXPECT_TRUE(doc["list"]["a"].isNull());
    EXPECT_TRUE(doc["s"]["a"].isNull());
    EXPECT_TRUE(JsonValue()["a"].isNull());

    EXPECT_TRUE(doc.has("a"));
    // has() treats null like absent, while getMemberNames still lists a null member.
    EXPECT_FALSE(doc.has("n")) << "a null member is not present";
    EXPECT_FALSE(doc.has("missing"));
    EXPECT_FALSE(doc["list"].has("a"));
}

TEST(JsonValue, ReadsNeverChangeTheValue) {
    const std::string text = R"({"a":[1,2]})";
    const JsonValue doc = JsonValue::parse(text);
    (void)doc["missing"];
    (void)doc["a"][5];
    (void)doc["a"]["x"];
    // The source is already compact, so equal text means that the reads added no null member or
    // element.
    EXPECT_EQ(doc.toCompactString(), text);
    EXPECT_EQ(doc.size(), 1u);
}

TEST(JsonValue, ElementReadsAreGuarded) {
    const JsonValue list = JsonValue::parse(R"([10,"x",null])");
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].getInt(), 10);
    EXPECT_EQ(list[size_t{1}].getString(), "x");
    EXPECT_TRUE(list[2].isNull());
    EXPECT_TRUE(list[3].isNull());
    // A negative index gives null; it does not count from the end or wrap to a huge position.
    EXPECT_TRUE(list[-1].isNull());
    EXPECT_TRUE(JsonValue::parse(R"({"0":1})")[0].isNull());
    EXPECT_TRUE(JsonValue(5)[0].isNull());
}

// A loop over getArray() needs no type check, since an object, a string or null gives no elements.
TEST(JsonValue, ArrayReadIsEmptyForAnythingButAnArray) {
    EXPECT_EQ(JsonValue::parse("[1,[2],{}]").getArray().size(), 3u);
    EXPECT_TRUE(JsonValue::parse(R"({"a":1})").getArray().empty());
    EXPECT_TRUE(JsonValue::parse(R"("abc")").getArray().empty());
    EXPECT_TRUE(JsonValue().getArray().empty());
    EXPECT_EQ(JsonValue::parse("[1,[2],{}]").getArray()[1][0].getInt(), 2);
}

TEST(JsonValue, MemberNamesComeInKeyOrder) {
    const auto names = JsonValue::parse(R"({"b":1,"a":2,"c":null})").getMemberNames();
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(JsonValue::parse("[1]").getMemberNames().empty());
}

TEST(JsonValue, CopiesAreIndependentValues) {
    const JsonValue original = JsonValue::parse(R"({"user":{"v_money1":5},"list":[1]})");
    JsonValue copy = original;
    copy.set("ok", 1);
    // The member is copied out, so the set and append below change neither original nor copy.
    JsonValue user = original["user"];  // a part of the original, changed on its own
    user.set("v_money1", 6);
    JsonValue list = original["list"];
    list.append("two");

    EXPECT_EQ(original.toCompactString(), R"({"list":[1],"user":{"v_money1":5}})");
    EXPECT_EQ(copy.toCompactString(), R"({"list":[1],"ok":1,"user":{"v_money1":5}})");
    EXPECT_EQ(user.toCompactString(), R"({"v_money1":6})");
    EXPECT_EQ(list.toCompactString(), R"([1,"two"])");
}

TEST(JsonValue, WritesTurnOtherValuesIntoContainers) {
    JsonValue value(3);
    value.set("a", true);
    EXPECT_EQ(value.toCompactString(), R"({"a":true})");
    // Writing drops what does not fit: set turned 3 into an object, and append now discards
    // {"a":true} for an array.
    value.append(nullptr);
    EXPECT_EQ(value.toCompactString(), "[null]");
    JsonValue self = JsonValue::parse(R"({"x":1})");
    // The nested value is the state before the write, {"x":1}, so it does not contain itself.
    self.set("again", self);  // a value may be written into itself
    EXPECT_EQ(self.toCompactString(), R"({"again":{"x":1},"x":1})");
}

TEST(JsonValue, CompactWriterHasNoWhitespaceAndRoundTrips) {
    JsonValue message = JsonValue::makeObject();
    message.set("cmd", "login").set("key", std::string("k\"1")).set("uid", 42).set("rate", 0.5);
    message.set("items", JsonValue::makeArray().append(1).append("圣衣"));
    const std::string text = message.toCompactString();
    EXPECT_EQ(text, R"({"cmd":"login","items":[1,"圣衣"],"key":"k\"1","rate":0.5,"uid":42})");
    EXPECT_EQ(JsonValue::parse(text).toCompactString(), text);
    // A whole double keeps its .0, because without it a small one such as 1.0 would be read back
    // as an Integer.
    EXPECT_EQ(JsonValue::parse("2147483648").toCompactString(), "2147483648.0");
    EXPECT_EQ(JsonValue().toCompactString(), "null");
}

TEST(JsonValue, WriterReplacesInvalidUtf8) {
    // The literal is split because \xffb would be read as one hex escape. The bad byte becomes EF
    // BF BD, the UTF-8 form of U+FFFD.
    const JsonValue text(std::string("a\xff" "b"));
    EXPECT_EQ(text.toCompactString(), "\"a\xEF\xBF\xBD" "b\"");
}

TEST(JsonValue, DocumentsNestedTooDeeplyAreRefused) {
    // Depth 2 gives [[]]. The limit itself is accepted, one level more is refused, and the result
    // is the same null as for malformed text.
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(JsonValue::parse(nested(JsonValue::kMaxDepth)).isArray());
    EXPECT_TRUE(JsonValue::parse(nested(JsonValue::kMaxDepth + 1)).isNull());
}

}  // namespace
