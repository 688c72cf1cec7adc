#pragma once
// MD5, HMAC-SHA256 and standard Base64 (RFC 4648), over OpenSSL's libcrypto. Shared by the client and the
// stand-in server, so both sides sign and check requests the same way.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Lower-case hexadecimal MD5 digest of the bytes.
std::string md5Hex(std::string_view bytes);

// A device id or platform user key as a log line may show it: its first characters (four at
// most, a third of a short id) and six digits of its digest ("desk***1f0c9a"), enough to tell
// players apart, too little to sign in with. An empty id stays empty.
std::string maskedIdentifier(std::string_view id);
// Lower-case hexadecimal HMAC-SHA256 of the bytes under the key.
std::string hmacSha256Hex(std::string_view key, std::string_view bytes);
// Compares two texts in a time that does not depend on where they differ (signatures).
bool equalInConstantTime(std::string_view a, std::string_view b);

// Standard alphabet, with padding, no line breaks.
std::string base64Encode(std::string_view bytes);
// Nothing when the text is not valid padded Base64.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace engine
