/*
 * Wraps OpenSSL digests and base64 in functions that take string views and return strings, and
 * builds on them a shortened form of an identifier for display. The digest functions share one
 * path: OpenSSL fills a buffer large enough for its longest digest, and the length it reports
 * decides how many bytes are turned into hex.
 */
#include "engine/base/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <array>
#include <memory>

namespace engine {

namespace {

// Two lowercase digits per byte, high half first: the byte 0x4f gives "4f".
std::string hex(const unsigned char* digest, unsigned int length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0x0f]);
    }
    return text;
}

}  // namespace

std::string md5Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    return hex(digest.data(), length);
}

std::string hmacSha256Hex(std::string_view key, std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(bytes.data()),
         bytes.size(), digest.data(), &length);
    return hex(digest.data(), length);
}

bool equalInConstantTime(std::string_view a, std::string_view b) {
    // Lengths are compared first because CRYPTO_memcmp reads a.size() bytes from both. It does not
    // stop at the first difference, so its time does not tell where the contents differ.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Shows a short prefix, then "***" and six hex digits of the MD5, which help to tell apart ids
// with the same prefix. "player42" has 8 characters, so 8 / 3 = 2 are kept and the result starts
// with "pl***". Four is the most shown, reached at 12 characters; below three none is.
std::string maskedIdentifier(std::string_view id) {
    if (id.empty()) return {};
    constexpr size_t kShownCharacters = 4;
    constexpr size_t kDigestDigits = 6;
    auto isContinuation = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; };
    size_t characters = 0;
    // Counts characters by their first bytes, leaving out UTF-8 continuation bytes.
    for (char byte : id) characters += isContinuation(byte) ? 0 : 1;
    // A short id keeps at most a third of itself; whole UTF-8 characters only.
    const size_t keep = std::min(kShownCharacters, characters / 3);
    size_t shown = 0;
    for (size_t kept = 0; shown < id.size() && kept < keep; ++kept) {
        ++shown;
        while (shown < id.size() && isContinuation(id[shown])) ++shown;
    }
    return std::string(id.substr(0, shown)) + "***" + md5Hex(id).substr(0, kDigestDigits);
}

std::string base64Encode(std::string_view bytes) {
    // Four characters for every started group of three bytes: 5 bytes need 4 * ((5 + 2) / 3) = 8.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // EVP_DecodeBlock rejects bad characters but not misplaced padding; check it here.
    size_t padding = 0;
    while (padding < text.size() && padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
    // After the trailing padding is set aside, a '=' further left makes the text invalid.
    if (text.substr(0, text.size() - padding).find('=') != std::string_view::npos) return std::nullopt;

    std::string out(3 * text.size() / 4, '\0');
    int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (written < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes. Eight characters with one '=' give 6, and
    // taking off the padding leaves the 5 real bytes.
    out.resize(static_cast<size_t>(written) - padding);
    return out;
}

}  // namespace engine
