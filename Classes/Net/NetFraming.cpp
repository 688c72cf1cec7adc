/*
 * Adds and removes the two-byte length in front of each body. FrameDecoder keeps its place between
 * calls: append stores raw bytes, and step reads a header, then moves bytes into body_ until
 * expected_ is reached, if need be over several calls. frameReady makes the same checks without
 * changing anything, so the reader can tell whether to read first.
 */
#include "Net/NetFraming.h"

#include <algorithm>
#include <cstring>

std::optional<std::string> encodeFrame(std::string_view body) {
    if (body.size() > kMaxSendBody) return std::nullopt;
    std::string frame;
    frame.reserve(2 + body.size());
    // High byte first: a body of 300 bytes gets the header bytes 1 and 44.
    frame.push_back(static_cast<char>((body.size() >> 8) & 0xff));
    frame.push_back(static_cast<char>(body.size() & 0xff));
    frame.append(body);
    return frame;
}

void FrameDecoder::append(const char* bytes, size_t count) {
    // Drop what was consumed before the buffer grows, so it stays about one read long.
    if (readOffset_ > 0 && readOffset_ >= buffer_.size() / 2) {
        buffer_.erase(0, readOffset_);
        readOffset_ = 0;
    }
    buffer_.append(bytes, count);
}

FrameDecoder::Step FrameDecoder::step(Recv_struct& frame) {
    if (buffered() == 0 && !headerRead_) return Step::NeedMore;
    if (!headerRead_) {
        if (buffered() < 2) return Step::NeedMore;
        const unsigned announced = bufferedHeader();
        if (announced > kMaxReceiveBody) {
            rejectedLength_ = announced;
            // The header is not consumed, so further steps fail the same way until reset.
            return Step::BadHeader;
        }
        consume(2);
        expected_ = announced;
        headerRead_ = true;
    }
    // With 5 bytes announced and 3 buffered, this takes 3 and leaves 2 for a later step. An
    // announced length of 0 completes the frame at once.
    const size_t take = std::min(expected_ - body_.size(), buffered());
    body_.append(buffer_, readOffset_, take);
    consume(take);
    if (body_.size() < expected_) return Step::NeedMore;

    frame.length = static_cast<int32_t>(body_.size());
    std::memcpy(frame.data, body_.data(), body_.size());
    std::memset(frame.data + body_.size(), 0, Recv_struct::kDataSize - body_.size());
    body_.clear();
    expected_ = 0;
    headerRead_ = false;
    return Step::Frame;
}

bool FrameDecoder::frameReady() const {
    if (headerRead_) return body_.size() + buffered() >= expected_;
    if (buffered() < 2) return false;
    const unsigned announced = bufferedHeader();
    // A bad header is "ready" too: the next step reports it without waiting for bytes.
    return announced > kMaxReceiveBody || buffered() - 2 >= announced;
}

// A leftover header state would make step take the start of a new stream for body bytes.
void FrameDecoder::reset() {
    buffer_.clear();
    readOffset_ = 0;
    headerRead_ = false;
    expected_ = 0;
    body_.clear();
    rejectedLength_ = 0;
}

unsigned FrameDecoder::bufferedHeader() const {
    // char may be signed, and a byte above 127 would then turn negative and spoil the length.
    const auto high = static_cast<unsigned char>(buffer_[readOffset_]);
    const auto low = static_cast<unsigned char>(buffer_[readOffset_ + 1]);
    return (high << 8) | low;
}

void FrameDecoder::consume(size_t count) {
    readOffset_ += count;
    if (readOffset_ == buffer_.size()) {
        buffer_.clear();
        readOffset_ = 0;
    }
}
