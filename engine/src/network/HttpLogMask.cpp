/*
 * Masks sensitive values in a form body or URL so that it can be logged. The text is split at each
 * '&', and a field's name decides whether its value is replaced by asterisks, shortened by
 * maskedIdentifier or copied unchanged. Names, separators and field order are kept, so the log
 * line still shows the request's shape.
 */
#include "engine/network/HttpLogMask.h"

#include <array>

#include "engine/base/Crypto.h"

namespace engine {
namespace {

// "cardno" is a gift code: a claimed code may still be good for other players.
constexpr std::array<std::string_view, 6> kSecretFields = {"token", "ltoken", "extra", "receiptData", "sc", "cardno"};

// Identifiers that name a player: shown only in part (maskedIdentifier).
constexpr std::array<std::string_view, 2> kIdentifierFields = {"udid", "puid"};

bool isSecret(std::string_view name) {
    for (auto secret : kSecretFields) {
        // Whole names are compared, so "sc" does not match "score".
        if (name == secret) return true;
    }
    return false;
}

bool isIdentifier(std::string_view name) {
    for (auto identifier : kIdentifierFields) {
        if (name == identifier) return true;
    }
    return false;
}

std::string maskForm(std::string_view form) {
    std::string masked;
    masked.reserve(form.size());
    size_t start = 0;
    // Equality is allowed so that a trailing '&' gets its last, empty field: "a=1&" comes out
    // unchanged.
    while (start <= form.size()) {
        size_t end = form.find('&', start);
        if (end == std::string_view::npos) end = form.size();
        std::string_view field = form.substr(start, end - start);
        size_t equals = field.find('=');
        // Only the first '=' splits a field, so "token=a=b" becomes "token=***".
        if (equals != std::string_view::npos && isSecret(field.substr(0, equals))) {
            masked.append(field.substr(0, equals + 1)).append("***");
        } else if (equals != std::string_view::npos && isIdentifier(field.substr(0, equals))) {
            masked.append(field.substr(0, equals + 1)).append(maskedIdentifier(field.substr(equals + 1)));
        } else {
            masked.append(field);
        }
        if (end == form.size()) break;
        masked.push_back('&');
        start = end + 1;
    }
    return masked;
}

}  // namespace

std::string maskSecretFields(std::string_view formOrUrl) {
    size_t query = formOrUrl.find('?');
    if (query == std::string_view::npos) return maskForm(formOrUrl);
    // For example, "/list?token=ab&page=2" becomes "/list?token=***&page=2".
    return std::string(formOrUrl.substr(0, query + 1)) + maskForm(formOrUrl.substr(query + 1));
}

}  // namespace engine
