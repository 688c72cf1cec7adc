#include <gtest/gtest.h>

#include "engine/network/HttpLogMask.h"

namespace {

TEST(HttpLogMask, MasksExactlyTheSecretFields) {
    struct Case {
        const char* text;
        const char* masked;
    };
    const Case cases[] = {
        {"", ""},
        {"a=1&b=2", "a=1&b=2"},
        {"token=abc", "token=***"},
        {"&token=abc", "&token=***"},  // empty parameters before the token
        {"ver=1.5.0&ltoken=x&extra=y%3D1&sc=z", "ver=1.5.0&ltoken=***&extra=***&sc=***"},
        {"receiptData=r&pfid=2", "receiptData=***&pfid=2"},
        {"mytoken=1&tokens=2&token", "mytoken=1&tokens=2&token"},  // only whole names with a value
        {"token=", "token=***"},
        {"http://h/p?x=1&token=abc", "http://h/p?x=1&token=***"},
        {"http://h/p?token=abc#x", "http://h/p?token=***"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::maskSecretFields(c.text), c.masked) << c.text;
}

}  // namespace
