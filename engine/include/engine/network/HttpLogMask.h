#pragma once
// Form-encoded text as it may be written to the log: the values of the fields that carry
// secrets (login tokens, purchase receipts, signatures) are replaced by "***", and the device
// id and platform user key ("udid", "puid") are shown only in part (engine::maskedIdentifier).

#include <string>
#include <string_view>

namespace engine {

// "a=1&token=abc&b=2" -> "a=1&token=***&b=2". A URL is masked in its query part.
std::string maskSecretFields(std::string_view formOrUrl);

}  // namespace engine
