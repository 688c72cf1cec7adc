/*
 * Checks the framing by itself, with no socket or thread. Streams are built by hand from a
 * two-byte length and a body, so the decoder is tested independently of encodeFrame. Bytes go in
 * through append, and each step then yields a frame, a request for more bytes or a rejected
 * header. One Recv_struct is reused across steps, so leftovers from an earlier frame would show.
 */
#include "Net/NetFraming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

std::string header(unsigned length) {
    // The braces list two characters, so zero bytes count too: header(0) is two bytes long, not
    // empty. header(300) is 0x01 0x2c.
    return {static_cast<char>(length >> 8), static_cast<char>(length & 0xff)};
}

// Feeds the stream in pieces of the given size and collects every frame, stepping until the
// decoder needs more bytes (as the network thread does, one step per pass).
std::vector<std::string> decodeInPieces(const std::string& stream, size_t piece) {
    FrameDecoder decoder;
    auto frame = std::make_unique<Recv_struct>();
    std::vector<std::string> bodies;
    for (size_t at = 0; at < stream.size(); at += piece) {
        const size_t count = std::min(piece, stream.size() - at);
        decoder.append(stream.data() + at, count);
        while (decoder.step(*frame) == FrameDecoder::Step::Frame) {
            // A zero follows the body even at the full 32767 bytes, so the data can also be read
            // as a C string.
            EXPECT_EQ(frame->data[frame->length], '\0');
            bodies.emplace_back(frame->body());
        }
    }
    // Any bytes left over would mean that a frame boundary was misjudged.
    EXPECT_EQ(decoder.buffered(), 0u);
    return bodies;
}

TEST(NetFraming, FramesAreEncodedWithABigEndianLength) {
    EXPECT_EQ(*encodeFrame("{}"), header(2) + "{}");
    EXPECT_EQ(*encodeFrame(""), header(0));
    const std::string longest(kMaxSendBody, 'a');
    EXPECT_EQ(*encodeFrame(longest), header(32766) + longest);
    // One byte over the limit gives no frame at all, not a shortened one.
    EXPECT_FALSE(encodeFrame(std::string(kMaxSendBody + 1, 'a')));
}

TEST(NetFraming, FramesSurviveAnySplitOfTheStream) {
    const std::string big(kMaxReceiveBody, 'x');
    const std::string stream = header(5) + "hello" + header(0) + header(3) + "{\"}" + header(32767) + big;
    const std::vector<std::string> expected{"hello", "", "{\"}", big};
    // Pieces of 1 cut the header itself, and 3 joins a header with the first body byte. The stream
    // has 32783 bytes, so 4096 makes nine pieces, the last of 15, and the final size delivers
    // everything at once.
    for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{4096}, stream.size()}) {
        EXPECT_EQ(decodeInPieces(stream, piece), expected) << "pieces of " << piece;
    }
}

TEST(NetFraming, EachStepCompletesAtMostOneFrame) {
    FrameDecoder decoder;
    const std::string stream = header(1) + "a" + header(1) + "b";
    decoder.append(stream.data(), stream.size());
    auto frame = std::make_unique<Recv_struct>();
    EXPECT_TRUE(decoder.frameReady());
    ASSERT_EQ(decoder.step(*frame), FrameDecoder::Step::Frame);
    EXPECT_EQ(frame->body(), "a");
    // The second frame is already buffered, so frameReady reports it without another append.
    EXPECT_TRUE(decoder.frameReady());
    ASSERT_EQ(decoder.step(*frame), FrameDecoder::Step::Frame);
    EXPECT_EQ(frame->body(), "b");
    EXPECT_FALSE(decoder.frameReady());
    EXPECT_EQ(decoder.step(*frame), FrameDecoder::Step::NeedMore);
}

TEST(NetFraming, AnEmptyFrameLeavesTheDataAreaZero) {
    FrameDecoder decoder;
    auto frame = std::make_unique<Recv_struct>();
    // A longer frame first, so that stale bytes would show.
    const std::string stream = header(4) + "abcd" + header(0);
    decoder.append(stream.data(), stream.size());
    ASSERT_EQ(decoder.step(*frame), FrameDecoder::Step::Frame);
    ASSERT_EQ(decoder.step(*frame), FrameDecoder::Step::Frame);
    EXPECT_EQ(frame->length, 0);
    // The whole area is checked and not just the first byte, since "abcd" from the frame before
    // must be gone.
    EXPECT_TRUE(std::all_of(frame->data, frame->data + Recv_struct::kDataSize, [](char c) { return c == 0; }));
}

TEST(NetFraming, AHeaderAnnouncingMoreThan32767BytesIsRejected) {
    // 32768 is the first length with the top bit set (0x80 0x00), and 65535 is the largest two
    // bytes can hold.
    for (unsigned length : {32768u, 65535u}) {
        FrameDecoder decoder;
        auto frame = std::make_unique<Recv_struct>();
        const std::string stream = header(1) + "a" + header(length) + "zz";
        decoder.append(stream.data(), stream.size());
        ASSERT_EQ(decoder.step(*frame), FrameDecoder::Step::Frame);
        // A bad header counts as ready although only two of its bytes have arrived, so that a
        // caller who asks first still steps and learns of the rejection.
        EXPECT_TRUE(decoder.frameReady());
        EXPECT_EQ(decoder.step(*frame), FrameDecoder::Step::BadHeader);
        EXPECT_EQ(decoder.rejectedLength(), length);
    }
}

TEST(NetFraming, ResetForgetsAHalfReceivedFrame) {
    FrameDecoder decoder;
    auto frame = std::make_unique<Recv_struct>();
    const std::string partial = header(10) + "abc";
    decoder.append(partial.data(), partial.size());
    EXPECT_EQ(decoder.step(*frame), FrameDecoder::Step::NeedMore);
    // Without the reset the next four bytes would be taken as body: 3 + 4 makes 7 of the announced
    // 10, and step would still ask for more.
    decoder.reset();
    const std::string fresh = header(2) + "ok";
    decoder.append(fresh.data(), fresh.size());
    ASSERT_EQ(decoder.step(*frame), FrameDecoder::Step::Frame);
    EXPECT_EQ(frame->body(), "ok");
}

}  // namespace
