/*
 * Splits a body at "&" and at the first "=" before decoding, so an escaped "&" or "=" stays part
 * of its key or value. Pairs keep their order and duplicates, and a look-up scans from the front.
 * One broken escape in any pair refuses the whole body.
 */
#include "Form.h"

#include <charconv>
#include <cstdio>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: "%4" at the end is refused, while "%41" gives 4 * 16 + 1 =
        // 65, the letter "A".
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        // Steps over the two digits; the loop's own increment steps over the "%".
        i += 2;
    }
    return out;
}

std::string clientUrlEncode(std::string_view text)
{
    static const std::string_view kept = "!'()*~";
    std::string out;
    // Unsigned, so that a byte above 127 prints as two digits and not as a sign-extended negative
    // number.
    for (unsigned char c : text) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum || kept.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02x", c);
            out += escape;
        }
    }
    return out;
}

std::optional<Form> Form::parse(std::string_view body)
{
    Form form;
    std::size_t start = 0;
    // An empty body runs once, finds an empty pair and gives an empty form. After the last pair,
    // start is size() + 1, which ends the loop.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t equals = pair.find('=');
            // Without "=", equals is npos and the whole pair becomes the key. "a=b=c" gives the
            // key "a" and the value "b=c".
            auto key = percentDecode(pair.substr(0, equals));
            auto value = percentDecode(equals == std::string_view::npos ? std::string_view{}
                                                                        : pair.substr(equals + 1));
            if (!key || !value) return std::nullopt;
            form.pairs_.emplace_back(std::move(*key), std::move(*value));
        }
        start = end + 1;
    }
    return form;
}

bool Form::has(const std::string& key) const
{
    for (const auto& [k, v] : pairs_)
        if (k == key) return true;
    return false;
}

std::string Form::text(const std::string& key) const
{
    for (const auto& [k, v] : pairs_)
        if (k == key) return v;
    return {};
}

int Form::integer(const std::string& key, int fallback) const
{
    const std::string value = text(key);
    int result = 0;
    const char* first = value.data();
    const char* last = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(first, last, result);
    // The whole text must be the number: "12x", " 12" and "+12" give the fallback, "-5" is
    // accepted, and an overflow is reported through ec.
    if (value.empty() || ec != std::errc{} || ptr != last) return fallback;
    return result;
}
