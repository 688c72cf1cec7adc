/*
 * Builds frames in one piece and takes them apart again from a growing buffer. One feed may
 * complete several frames, so next is called until it returns nothing. Read bytes are passed over
 * by an offset and dropped later in bulk.
 */
#include "Frames.h"

namespace frames {

std::optional<std::string> encode(std::string_view body)
{
    if (body.size() > kMaxToClient) return std::nullopt;
    std::string frame;
    frame.reserve(body.size() + 2);
    frame += static_cast<char>((body.size() >> 8) & 0xff);
    frame += static_cast<char>(body.size() & 0xff);
    frame.append(body);
    return frame;
}

void Decoder::feed(std::string_view bytes)
{
    if (consumed_ > 0 && consumed_ == buffer_.size()) {
        buffer_.clear();
        consumed_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<std::string> Decoder::next()
{
    if (buffered() < 2) return std::nullopt;
    const auto high = static_cast<unsigned char>(buffer_[consumed_]);
    const auto low = static_cast<unsigned char>(buffer_[consumed_ + 1]);
    // The bytes 0x01 0x2c give 256 + 44 = 300.
    const std::size_t length = (std::size_t{high} << 8) | low;
    // The header stays unread until its body is complete, so a later call reads it again.
    if (buffered() < 2 + length) return std::nullopt;
    std::string body = buffer_.substr(consumed_ + 2, length);
    consumed_ += 2 + length;
    if (consumed_ > 65536) {  // drop what was read so the buffer does not grow forever
        buffer_.erase(0, consumed_);
        consumed_ = 0;
    }
    return body;
}

}  // namespace frames
