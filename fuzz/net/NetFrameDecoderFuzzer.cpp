// The socket's receive path reads whatever the server (or anything posing as it) sends, cut
// into TCP segments anywhere. Random bytes in random chunks must never read or write out of
// bounds, and must give exactly the frames a plain one-pass reading of the whole stream gives:
// the same bodies in the same order, each followed by zeros, and a rejected header exactly
// where the stream announces more than the framing allows.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Net/NetFraming.h"

namespace {

struct Reading {
    std::vector<std::string> bodies;
    bool badHeader = false;
};

Reading readWholeStream(const std::string& stream) {
    Reading reading;
    size_t at = 0;
    while (stream.size() - at >= 2) {
        const size_t length = (static_cast<unsigned char>(stream[at]) << 8) | static_cast<unsigned char>(stream[at + 1]);
        if (length > kMaxReceiveBody) {
            reading.badHeader = true;
            break;
        }
        if (stream.size() - at - 2 < length) break;
        reading.bodies.push_back(stream.substr(at + 2, length));
        at += 2 + length;
    }
    return reading;
}

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto frame = std::make_unique<Recv_struct>();
    FuzzedDataProvider input(data, size);
    const std::string stream = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<size_t>(0, 1 << 17));

    FrameDecoder decoder;
    Reading chunked;
    size_t fed = 0;
    while (fed < stream.size() && !chunked.badHeader) {
        // Chunk sizes come from the rest of the input; once it runs out, the rest goes at once.
        const size_t chunk = input.remaining_bytes() > 0 ? input.ConsumeIntegralInRange<size_t>(1, 40000)
                                                         : stream.size() - fed;
        const size_t count = std::min(chunk, stream.size() - fed);
        decoder.append(stream.data() + fed, count);
        fed += count;
        for (;;) {
            const bool ready = decoder.frameReady();
            const auto step = decoder.step(*frame);
            check(ready == (step != FrameDecoder::Step::NeedMore));
            if (step == FrameDecoder::Step::NeedMore) break;
            if (step == FrameDecoder::Step::BadHeader) {
                chunked.badHeader = true;
                break;
            }
            check(frame->length >= 0 && static_cast<size_t>(frame->length) <= kMaxReceiveBody);
            for (size_t i = static_cast<size_t>(frame->length); i < Recv_struct::kDataSize; ++i) check(frame->data[i] == 0);
            chunked.bodies.emplace_back(frame->body());
        }
    }

    const Reading whole = readWholeStream(stream);
    check(chunked.badHeader == whole.badHeader);
    check(chunked.bodies == whole.bodies);
    return 0;
}
