/*
 * Checks the MD5 and Base64 helpers against fixed answers: digests are lowercase hex, encoded text
 * is padded, and decoding malformed text gives no value.
 */
#include "engine/base/Crypto.h"

#include <gtest/gtest.h>

namespace {

TEST(Crypto, Md5KnownDigests) {
    EXPECT_EQ(engine::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(engine::md5Hex("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(engine::md5Hex("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
}

TEST(Crypto, Base64RoundTripsRfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : vectors) {
        EXPECT_EQ(engine::base64Encode(plain), encoded);
        EXPECT_EQ(engine::base64Decode(encoded), std::string(plain)) << encoded;
    }
    // The explicit length keeps the leading zero byte. Built from the literal alone, the string
    // would end there and be empty.
    const std::string binary("\x00\xff\x10", 3);
    EXPECT_EQ(engine::base64Decode(engine::base64Encode(binary)), binary);
}

TEST(Crypto, Base64RejectsMalformedText) {
    // Wrong length, a character outside the alphabet, data after padding, and leading padding.
    for (const char* bad : {"Zg=", "Zm9v!A==", "Z=g=", "=Zm8"}) {
        EXPECT_FALSE(engine::base64Decode(bad).has_value()) << bad;
    }
}

}  // namespace
