/*
 * Turns markup into plain text in two passes. The first scans the input once, copying text,
 * decoding references and dropping tags, and leaves control characters where lines must end. The
 * second, tidy, reads those marks and settles all spacing. Malformed markup does not fail: what
 * cannot be read as a tag or reference stays as text.
 */
#include "Platform/HtmlText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

#include "Platform/Utf8.h"

namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}


// Decodes the reference starting at html[i] ('&'); on success appends it and moves i past ';'.
bool decodeReference(std::string_view html, size_t& i, std::string& out) {
    const size_t end = html.find(';', i);
    // The ';' must come within 10 characters of the '&', so a stray '&' does not pair with a
    // distant semicolon. On each failure i and out are left untouched, and the caller copies the
    // '&' as text.
    if (end == std::string_view::npos || end - i > 10) return false;
    const std::string_view name = html.substr(i + 1, end - i - 1);
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return false;
        uint32_t code = 0;
        for (char c : digits) {
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                              : hex && std::isxdigit(static_cast<unsigned char>(c))
                                  ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                  : -1;
            if (digit < 0) return false;
            code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
            // Testing after each digit also keeps the next multiplication within 32 bits. For
            // "&#x41;" the code goes 4, then 4 * 16 + 1 = 65, which is 'A'.
            if (code > 0x10FFFF) return false;
        }
        // Code 0 becomes the replacement character, so no zero byte enters the text.
        appendUtf8(out, code == 0 ? 0xFFFD : code);
    } else {
        static constexpr std::array<std::pair<std::string_view, uint32_t>, 13> kNamed{{
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '},
            {"copy", 0xA9}, {"reg", 0xAE}, {"middot", 0xB7}, {"hellip", 0x2026}, {"mdash", 0x2014},
            {"ldquo", 0x201C}, {"rdquo", 0x201D}}};
        // Names are matched with their case: "&amp;" is decoded, "&AMP;" stays as written.
        const auto found = std::find_if(kNamed.begin(), kNamed.end(), [&](const auto& e) { return e.first == name; });
        if (found == kNamed.end()) return false;
        appendUtf8(out, found->second);
    }
    i = end + 1;
    return true;
}

// Ends the current line unless it is empty (the edges of blocks); "\n" always ends one (<br>).
constexpr char kSoftBreak = '\x01';
// Stands for <br> until the source's own line breaks have become spaces; a plain '\n' would be
// lost with them.
constexpr char kLineBreak = '\x02';

bool isBlock(const std::string& tagName) {
    static constexpr std::array<std::string_view, 14> kBlocks{
        "p", "div", "li", "tr", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "table", "title"};
    return std::find(kBlocks.begin(), kBlocks.end(), tagName) != kBlocks.end();
}

// Spaces collapsed, lines trimmed, at most one blank line in a row, none at the ends.
std::string tidy(const std::string& raw) {
    std::string out;
    std::string line;
    int blankLines = 0;
    const auto endLine = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (line.empty()) {
            ++blankLines;
        } else {
            // However many blank lines were counted, one is written: "a\n\n\n\nb" gives "a\n\nb".
            // Blank lines before the first text are dropped because out is still empty, those
            // after the last because nothing follows to write them.
            if (!out.empty()) out += blankLines > 0 ? "\n\n" : "\n";
            out += line;
            blankLines = 0;
        }
        line.clear();
    };
    for (char c : raw) {
        if (c == kSoftBreak) {
            // Adjacent block edges end a line only once, so "<p>a</p><p>b</p>" gives "a\nb"
            // without a blank line.
            if (!line.empty()) endLine();
        } else if (c == '\n') {
            endLine();
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += c;
        }
    }
    // The last line may have no break after it and would otherwise be missing.
    endLine();
    return out;
}

}  // namespace

std::string htmlToText(std::string_view html) {
    std::string raw;
    raw.reserve(html.size());
    // Lowered byte by byte, so it has the same length as html and a position found in one is valid
    // in the other. Tags are matched here, while text is copied from html to keep its case.
    const std::string lower = lowerCase(html);
    bool isHtml = false;
    size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '&') {
            if (!decodeReference(html, i, raw)) raw += html[i++];
            continue;
        }
        if (c != '<') {
            raw += c;
            ++i;
            continue;
        }
        if (lower.compare(i, 4, "<!--") == 0) {
            const size_t end = lower.find("-->", i + 4);
            i = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        const size_t close = html.find('>', i);
        if (close == std::string_view::npos) {  // a lone "<" is text
            raw += c;
            ++i;
            continue;
        }
        size_t nameStart = i + 1;
        if (nameStart < close && html[nameStart] == '/') ++nameStart;
        size_t nameEnd = nameStart;
        while (nameEnd < close && std::isalnum(static_cast<unsigned char>(lower[nameEnd]))) ++nameEnd;
        const std::string name = lower.substr(nameStart, nameEnd - nameStart);
        if (name.empty()) {  // "a < b" or "<>" is text
            raw += c;
            ++i;
            continue;
        }
        isHtml = true;
        i = close + 1;
        // i is just past '>', so i - 2 is the character before it: a self-closed tag has no body
        // to skip.
        if ((name == "script" || name == "style") && html[i - 2] != '/') {
            const size_t end = lower.find("</" + name, i);
            i = end == std::string::npos ? html.size() : lower.find('>', end) + 1;
            // When the closing tag has no '>', npos + 1 wraps to 0; without this line the scan
            // would start again from the beginning and never finish.
            if (i == 0) i = html.size();
            continue;
        }
        if (name == "br") raw += kLineBreak;
        // The slash was skipped when the name was read, so opening and closing tags both leave a
        // mark.
        if (isBlock(name)) raw += kSoftBreak;
    }
    // In a page, line breaks of the source are only white space.
    if (isHtml) std::replace(raw.begin(), raw.end(), '\n', ' ');
    // Must follow the replacement above, or the breaks from <br> would turn into spaces too.
    std::replace(raw.begin(), raw.end(), kLineBreak, '\n');
    return tidy(raw);
}
