#pragma once
// Framing of the event socket. Every message, in both directions, is a two-byte big-endian
// body length followed by that many body bytes; nothing else travels on the stream. The
// framing never looks inside a body.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One received body. The data area is always zero-filled beyond the body, so the body is
// followed by at least one zero byte and can be read as C text.
struct Recv_struct {
    static constexpr size_t kDataSize = 32768;

    int32_t length = 0;
    char data[kDataSize] = {};

    std::string_view body() const { return {data, static_cast<size_t>(length)}; }
};
static_assert(sizeof(Recv_struct) == 4 + Recv_struct::kDataSize);

// The receiver reads the header as a signed 16-bit value, so longer bodies cannot be announced.
constexpr size_t kMaxReceiveBody = 32767;
// A frame is assembled in a 32768-byte buffer: the header plus at most 32766 body bytes.
constexpr size_t kMaxSendBody = 32766;

// The whole frame for body (header, then body), or nothing when the body is too long to send.
std::optional<std::string> encodeFrame(std::string_view body);

// Cuts frames out of the bytes read from the socket. Bytes may arrive split anywhere; each
// step completes at most one frame, so a reader that wants every frame steps until it gets
// NeedMore.
class FrameDecoder {
public:
    enum class Step {
        NeedMore,   // no complete frame is buffered
        Frame,      // one frame was taken
        BadHeader,  // the header announces more than kMaxReceiveBody bytes: the stream is unusable
    };

    void append(const char* bytes, size_t count);
    Step step(Recv_struct& frame);

    // Buffered bytes not yet taken into a frame (the frame being collected not counted).
    size_t buffered() const { return buffer_.size() - readOffset_; }
    // True when step() would complete a frame without reading more bytes.
    bool frameReady() const;
    // The body length announced by the last header that failed (for log lines).
    unsigned rejectedLength() const { return rejectedLength_; }
    void reset();

private:
    unsigned bufferedHeader() const;  // the next two buffered bytes as a big-endian length
    void consume(size_t count);

    std::string buffer_;     // bytes read from the socket; the unread ones start at readOffset_
    size_t readOffset_ = 0;
    bool headerRead_ = false;
    size_t expected_ = 0;    // body length announced by the current header
    std::string body_;       // body bytes of the current frame collected so far
    unsigned rejectedLength_ = 0;
};
