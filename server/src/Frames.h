#pragma once
// Framing of the event socket: every message is a 2-byte big-endian body length followed by
// the body. A length of 0 is a valid (empty) frame. The client reads the length as a signed
// 16-bit number, so frames sent to it hold at most 32767 bytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frames {

constexpr std::size_t kMaxToClient = 32767;

// Header and body; nothing when the body is too long for the client.
std::optional<std::string> encode(std::string_view body);

// Reassembles frames from a byte stream delivered in pieces of any size.
class Decoder {
public:
    void feed(std::string_view bytes);
    // The next complete body, if one has arrived.
    std::optional<std::string> next();
    std::size_t buffered() const { return buffer_.size() - consumed_; }

private:
    std::string buffer_;
    std::size_t consumed_ = 0;
};

}  // namespace frames
