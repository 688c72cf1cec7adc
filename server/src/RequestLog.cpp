/*
 * Turns a request into one JSON line and appends it to a file. Query and body each pass through
 * maskSecrets and then cutForLog, and only the write itself is done under the mutex. The static
 * helpers hold no state and can be called on their own.
 */
#include "RequestLog.h"

#include <array>

#include <nlohmann/json.hpp>

#include "Form.h"
#include "engine/base/Crypto.h"

RequestLog::RequestLog(const std::string& path)
{
    // If opening fails, the stream stays closed and append does nothing; isOpen tells the caller.
    if (!path.empty()) out_.open(path, std::ios::app | std::ios::binary);
}

bool RequestLog::isSecretKey(std::string_view key)
{
    // "cardno": a gift code.
    static constexpr std::array<std::string_view, 8> secrets = {
        "token", "ltoken", "sc", "receiptData", "extra", "key", "login_key", "cardno"};
    for (auto secret : secrets)
        if (key == secret) return true;
    return false;
}

bool RequestLog::isIdentifierKey(std::string_view key) { return key == "udid" || key == "puid"; }

std::string RequestLog::maskSecrets(std::string_view body)
{
    std::string out;
    std::size_t start = 0;
    // The bound is <= so that an empty piece after a final '&' gets its turn too; start then
    // becomes size + 1 and ends the loop.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        const std::string_view rawKey = pair.substr(0, equals);
        // Compares the decoded key, so "%74oken=x" is recognised as "token" and logged as
        // "%74oken=***". A key that cannot be decoded is compared as it stands.
        const std::string key = percentDecode(rawKey).value_or(std::string(rawKey));
        // An empty value is left as it is, so the log still shows that the member was sent empty.
        if (equals != std::string_view::npos && isSecretKey(key) && equals + 1 < pair.size()) {
            out.append(pair.substr(0, equals + 1));
            out += "***";
        } else if (equals != std::string_view::npos && isIdentifierKey(key) && equals + 1 < pair.size()) {
            out.append(pair.substr(0, equals + 1));
            out += engine::maskedIdentifier(pair.substr(equals + 1));
        } else {
            out.append(pair);
        }
        if (end < body.size()) out += '&';
        start = end + 1;
    }
    return out;
}

std::string RequestLog::cutForLog(std::string text)
{
    if (text.size() <= kMaxLoggedBytes) return text;
    const std::size_t size = text.size();
    // text[cut] is the first byte to be dropped. While it is a UTF-8 continuation byte the cut
    // moves back: a three-byte character starting at 2047 is dropped whole and 2047 bytes remain.
    std::size_t cut = kMaxLoggedBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;  // whole characters
    text.resize(cut);
    return text + "…(" + std::to_string(size) + " bytes)";
}

void RequestLog::append(std::int64_t time, std::string_view method, std::string_view path,
                        std::string_view query, std::string_view body)
{
    if (!out_.is_open()) return;
    // Masking runs before cutting, so the byte count added to a long text is that of the masked
    // text.
    nlohmann::json line = {{"time", time},
                           {"method", std::string(method)},
                           {"path", std::string(path)},
                           {"query", cutForLog(maskSecrets(query))},
                           {"body", cutForLog(maskSecrets(body))}};
    // Bytes that are not valid UTF-8 are replaced, where dump would otherwise throw. JSON escapes
    // line breaks, so a request stays on one line.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard lock(mutex_);
    out_ << text << '\n';
    // Flushed each time so that a reader of the file sees the line at once.
    out_.flush();
}
