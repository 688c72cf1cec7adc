/*
 * Checks how secret fields in URLs and form bodies are masked for the log. Plain secrets become
 * three asterisks, while device ids and user keys go through maskedIdentifier, which keeps them
 * distinguishable.
 */
#include <gtest/gtest.h>

#include "engine/base/Crypto.h"
#include "engine/network/HttpLogMask.h"

namespace {

TEST(HttpLogMask, MasksExactlyTheSecretFields) {
    struct Case {
        const char* text;
        const char* masked;
    };
    // A name counts when it starts the text or follows & or ?, and is followed by =. The value
    // runs to the next & or the end, so a fragment is swallowed too, and an empty value is still
    // masked.
    const Case cases[] = {
        {"", ""},
        {"a=1&b=2", "a=1&b=2"},
        {"token=abc", "token=***"},
        {"&token=abc", "&token=***"},  // empty parameters before the token
        {"ver=1.5.0&ltoken=x&extra=y%3D1&sc=z", "ver=1.5.0&ltoken=***&extra=***&sc=***"},
        {"receiptData=r&pfid=2", "receiptData=***&pfid=2"},
        {"pfid=&sid=1&cardno=VIP%2d2024&token=t", "pfid=&sid=1&cardno=***&token=***"},  // a gift code
        {"mytoken=1&tokens=2&token", "mytoken=1&tokens=2&token"},  // only whole names with a value
        {"token=", "token=***"},
        {"http://h/p?x=1&token=abc", "http://h/p?x=1&token=***"},
        {"http://h/p?token=abc#x", "http://h/p?token=***"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::maskSecretFields(c.text), c.masked) << c.text;
}

TEST(HttpLogMask, DeviceIdsAndUserKeysKeepOnlyAFewCharactersAndADigest) {
    const std::string udid = "desktop-0123456789abcdef01234567";
    const std::string masked = engine::maskSecretFields("udid=" + udid + "&puid=local-0123456789ab&ver=1");
    EXPECT_EQ(masked, "udid=" + engine::maskedIdentifier(udid) + "&puid=" + engine::maskedIdentifier("local-0123456789ab") +
                          "&ver=1");
    EXPECT_EQ(engine::maskedIdentifier(udid).substr(0, 7), "desk***");
    // Four leading characters and three asterisks make 7, leaving 6 for the digest.
    EXPECT_EQ(engine::maskedIdentifier(udid).size(), 13u);
    // The ids differ in their last character alone, so the digest has to tell them apart.
    EXPECT_NE(engine::maskedIdentifier(udid), engine::maskedIdentifier("desktop-0123456789abcdef01234568"))
        << "two players look alike";
    EXPECT_EQ(engine::maskedIdentifier("p1").substr(0, 3), "***") << "a short id shows nothing of itself";
    // Four characters of three UTF-8 bytes each make the 12 bytes compared.
    EXPECT_EQ(engine::maskedIdentifier("玩家一号二三四五六七八九").substr(0, 12), "玩家一号") << "whole characters";
    EXPECT_EQ(engine::maskedIdentifier(""), "");
}

}  // namespace
