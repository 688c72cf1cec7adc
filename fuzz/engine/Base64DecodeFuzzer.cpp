// Base64 text arrives from peers (receipts, server fields): decoding must never read out of
// bounds, and whatever it accepts must survive an encode/decode round trip unchanged.
#include <engine/base/Crypto.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto decoded = engine::base64Decode(text);
    if (decoded && engine::base64Decode(engine::base64Encode(*decoded)) != decoded) std::abort();
    return 0;
}
