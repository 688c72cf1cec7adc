#include "Nicknames.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace nicknames {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

bool inAny(char32_t c, const std::vector<Range>& ranges)
{
    return std::any_of(ranges.begin(), ranges.end(), [c](const Range& r) { return c >= r.first && c <= r.last; });
}

// C0 and C1 controls, delete, and the line and paragraph separators.
bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

// Format characters: invisible, yet they join, hide or reorder the text around them.
bool isFormat(char32_t c)
{
    static const std::vector<Range> ranges = {
        {0x00ad, 0x00ad}, {0x0600, 0x0605}, {0x061c, 0x061c}, {0x06dd, 0x06dd}, {0x070f, 0x070f},
        {0x0890, 0x0891}, {0x08e2, 0x08e2}, {0x180e, 0x180e}, {0x200b, 0x200f}, {0x202a, 0x202e},
        {0x2060, 0x2064}, {0x2066, 0x206f}, {0xfeff, 0xfeff}, {0xfff9, 0xfffb}, {0x110bd, 0x110bd},
        {0x110cd, 0x110cd}, {0x13430, 0x1343f}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a},
        {0xe0001, 0xe0001}, {0xe0020, 0xe007f}};
    return inAny(c, ranges);
}

// Characters that show nothing by themselves: spaces of every width, fillers, combining
// marks and variation selectors (they only change the character before them).
bool isBlank(char32_t c)
{
    static const std::vector<Range> ranges = {
        {0x0020, 0x0020}, {0x00a0, 0x00a0}, {0x034f, 0x034f}, {0x0300, 0x036f}, {0x115f, 0x1160},
        {0x1680, 0x1680}, {0x1ab0, 0x1aff}, {0x1dc0, 0x1dff}, {0x2000, 0x200a}, {0x202f, 0x202f},
        {0x205f, 0x205f}, {0x20d0, 0x20ff}, {0x2800, 0x2800}, {0x3000, 0x3000}, {0x3164, 0x3164},
        {0xfe00, 0xfe0f}, {0xfe20, 0xfe2f}, {0xffa0, 0xffa0}, {0xe0100, 0xe01ef}};
    return inAny(c, ranges);
}

// The code points of well-formed UTF-8 (no overlong forms, no surrogates), or nothing.
std::optional<std::u32string> decode(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return std::nullopt;
        char32_t c = length == 1 ? lead : lead & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3f);
        }
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kSmallest[length] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return std::nullopt;
        out += c;
        i += length;
    }
    return out;
}

}  // namespace

std::string refusal(std::string_view nickname, int maxCharacters)
{
    if (nickname.empty()) return "昵称不能为空";
    const auto characters = decode(nickname);
    if (!characters) return "昵称含有非法字符";
    if (std::any_of(characters->begin(), characters->end(), isControl)) return "昵称不能含有控制字符";
    if (std::any_of(characters->begin(), characters->end(), isFormat)) return "昵称不能含有格式字符";
    if (static_cast<int>(characters->size()) > maxCharacters)
        return "昵称不能超过" + std::to_string(maxCharacters) + "个字";
    if (std::all_of(characters->begin(), characters->end(), isBlank)) return "昵称必须含有看得见的文字";
    return {};
}

}  // namespace nicknames
