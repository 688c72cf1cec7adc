/*
 * Checks the socket framing in both directions: encode puts a two-byte length before a body, and
 * Decoder collects fed bytes until next can hand out whole bodies. The decoder keeps unfinished
 * input between calls, so feed and drain may alternate at any split of the stream.
 */
#include <gtest/gtest.h>

#include "Frames.h"

namespace {

std::vector<std::string> drain(frames::Decoder& decoder)
{
    std::vector<std::string> bodies;
    while (auto body = decoder.next()) bodies.push_back(*body);
    return bodies;
}

}  // namespace

TEST(Frames, HeaderIsTheBigEndianBodyLength)
{
    EXPECT_EQ(frames::encode("").value(), std::string("\0\0", 2));
    // 258 is 1 * 256 + 2, so the high byte 1 comes first.
    EXPECT_EQ(frames::encode(std::string(258, 'x')).value().substr(0, 2), std::string("\x01\x02", 2));
    EXPECT_EQ(frames::encode(std::string(32767, 'x')).value().substr(0, 2), "\x7f\xff");
    EXPECT_FALSE(frames::encode(std::string(32768, 'x')));  // the client reads the length signed
}

TEST(Frames, ReassemblesFramesSplitByteByByte)
{
    const std::string body = R"({"cmd":"heart"})";
    const std::string stream = *frames::encode(body) + *frames::encode("{}");
    frames::Decoder decoder;
    std::vector<std::string> got;
    for (char byte : stream) {
        decoder.feed(std::string_view(&byte, 1));
        for (auto& b : drain(decoder)) got.push_back(b);
    }
    EXPECT_EQ(got, (std::vector<std::string>{body, "{}"}));
    EXPECT_EQ(decoder.buffered(), 0u);
}

TEST(Frames, SplitsSeveralFramesOfOneSegmentIncludingEmptyAndLargest)
{
    const std::string largest(32767, 'a');
    frames::Decoder decoder;
    // The trailing zero byte is the high half of a fourth header; the \x02 fed later completes it
    // to length 2, for "zz".
    decoder.feed(*frames::encode("one") + *frames::encode("") + *frames::encode(largest) + std::string(1, '\0'));
    EXPECT_EQ(drain(decoder), (std::vector<std::string>{"one", "", largest}));
    EXPECT_EQ(decoder.buffered(), 1u);  // half a header waits for the rest
    decoder.feed(std::string("\x02zz", 3));
    EXPECT_EQ(drain(decoder), (std::vector<std::string>{"zz"}));
}
