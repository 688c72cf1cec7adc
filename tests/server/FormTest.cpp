/*
 * Checks string handling alone, with no server running: parsing a form body, encoding and decoding
 * escapes, and masking a body for the log. Masking takes the body as it was sent, so its expected
 * values keep the field order and any escapes in unmasked fields.
 */
#include <gtest/gtest.h>

#include "Form.h"
#include "RequestLog.h"
#include "engine/base/Crypto.h"

TEST(Form, AcceptsTheBodiesTheClientWrites)
{
    struct Case {
        const char* body;
        const char* key;
        const char* value;
    };
    // Two rows carry pfid twice with equal values: a repeated key must parse, but which occurrence
    // wins is not pinned here.
    const Case cases[] = {
        {"&token=abc", "token", "abc"},                       // a send without parameters
        {"&token=", "token", ""},                             // before any token
        {"token=abc", "token", "abc"},                        // the shared builder
        {"nickname=%e5%b0%8f%20a%26b%3d&cid=3", "nickname", "小 a&b="},  // lower-case escapes
        {"udid=a+b/c&token=", "udid", "a+b/c"},               // raw values keep "+"
        {"udid=x&pfid=p&channel=test\n&pfid=p", "channel", "test\n"},
        {"udid=x&pfid=p&channel=&pfid=p", "pfid", "p"},
        {"flag&x=1", "flag", ""},
    };
    for (const auto& c : cases) {
        const auto form = Form::parse(c.body);
        ASSERT_TRUE(form) << c.body;
        // Checked apart from the text, since an expected "" alone would not show that the key was
        // present.
        EXPECT_TRUE(form->has(c.key)) << c.body;
        EXPECT_EQ(form->text(c.key), c.value) << c.body;
    }
}

TEST(Form, RefusesBrokenEscapesAndReadsIntegersStrictly)
{
    EXPECT_FALSE(Form::parse("nickname=%e5%b&token="));
    EXPECT_FALSE(Form::parse("nickname=%zz"));
    const auto form = Form::parse("a=12&b=-3&c=1.5&d=&e=99999999999");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->integer("a"), 12);
    EXPECT_EQ(form->integer("b"), -3);
    // A fraction, an empty value, a number beyond 32 bits and a missing key all yield the caller's
    // fallback.
    EXPECT_EQ(form->integer("c", 7), 7);
    EXPECT_EQ(form->integer("d", 7), 7);
    EXPECT_EQ(form->integer("e", 7), 7);
    EXPECT_EQ(form->integer("missing", 7), 7);
}

TEST(Form, ClientEncoderKeepsOnlyItsSafeSetAndRoundTrips)
{
    EXPECT_EQ(clientUrlEncode("a-b.c_d e!'()*~"), "a%2db%2ec%5fd%20e!'()*~");
    const std::string text = "名字&=+%/\n";
    EXPECT_EQ(percentDecode(clientUrlEncode(text)).value(), text);
}

TEST(RequestLog, MasksSecretsAndKeepsTheRest)
{
    EXPECT_EQ(RequestLog::maskSecrets("&token=abc"), "&token=***");
    EXPECT_EQ(RequestLog::maskSecrets("udid=d1&sc=1234abcd&ver=1.5.0"),
              "udid=" + engine::maskedIdentifier("d1") + "&sc=***&ver=1.5.0");
    EXPECT_EQ(RequestLog::maskSecrets("puid=local-0123456789ab&ltoken=t&extra=e%20x&token="),
              "puid=" + engine::maskedIdentifier("local-0123456789ab") + "&ltoken=***&extra=***&token=");
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(engine::maskedIdentifier("local-0123456789ab").rfind("loca***", 0), 0u);
    EXPECT_EQ(RequestLog::maskSecrets("receiptData=Z3g%3d&pfid="), "receiptData=***&pfid=");
    EXPECT_EQ(RequestLog::maskSecrets("pfid=&sid=1&cardno=VIP%2d2024&token="), "pfid=&sid=1&cardno=***&token=");
}
