/*
 * Breaks UTF-8 text into lines and gives each character a pen position in a box whose origin is at
 * the bottom left. The first pass feeds decoded characters to LineBuilder, which remembers the
 * last place where the line may break; the second places the finished lines by the alignments. A
 * dimension of 0 or less sets no limit, and the text then decides that side of the box.
 */
#include "engine/label/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/label/Font.h"

namespace engine {
namespace {

constexpr float kTolerance = 1e-3f;  // sums of advances are not exact in binary

struct Item {
    char32_t code;
    float advance;
};

// One line being filled: its items, where it may break, and its width without trailing spaces.
struct LineBuilder {
    std::vector<Item> items;
    size_t breakAt = 0;  // items before this index stay when the line breaks; 0 = nowhere
    float total = 0;
    float trailingSpaces = 0;

    float width() const { return total - trailingSpaces; }
    // A wide character allows a break before and after itself, a space only after. Other
    // characters leave breakAt alone, which keeps a word in one piece.
    void push(Item item) {
        if (isWideCharacter(item.code) && !items.empty()) breakAt = items.size();
        items.push_back(item);
        total += item.advance;
        trailingSpaces = item.code == ' ' ? trailingSpaces + item.advance : 0;
        if (item.code == ' ' || isWideCharacter(item.code)) breakAt = items.size();
    }
    // Removes and returns what follows the break (the start of the next line).
    std::vector<Item> split() {
        // With no break allowed, as in one overlong word, the whole line stays and nothing is
        // carried over.
        size_t keep = breakAt > 0 ? breakAt : items.size();
        std::vector<Item> rest(items.begin() + long(keep), items.end());
        items.resize(keep);
        return rest;
    }
    void reset(std::vector<Item> carried) {
        items.clear();
        breakAt = 0;
        total = trailingSpaces = 0;
        size_t first = 0;
        while (first < carried.size() && carried[first].code == ' ') ++first;
        for (size_t i = first; i < carried.size(); ++i) push(carried[i]);
    }
};

float roundUp(float value) { return std::ceil(value - kTolerance); }

}  // namespace

TextLayout layoutText(const Font& font, std::string_view utf8, float fontSize, Size dimensions,
                      TextHAlignment hAlign, TextVAlignment vAlign) {
    const std::u32string codes = decodeUtf8(utf8);
    const float maxWidth = dimensions.width;

    std::vector<std::vector<Item>> lines;
    std::vector<float> widths;
    LineBuilder line;
    auto finishLine = [&](std::vector<Item> carried) {
        // Trailing spaces are not drawn and not counted.
        float width = line.width();
        while (!line.items.empty() && line.items.back().code == ' ') line.items.pop_back();
        lines.push_back(std::move(line.items));
        widths.push_back(width);
        line.reset(std::move(carried));
    };

    for (char32_t code : codes) {
        if (code == '\n') {
            finishLine({});
            continue;
        }
        // Dropped so that \r\n counts as one line break.
        if (code == '\r') continue;
        const Item item{code, font.advance(code, fontSize)};
        // With a limit of 50 and advances of 10, "abc def" overflows at e: the line breaks after
        // the space and carries d over. The loop tests again because the carried part may still be
        // too long. Requiring a width above 0 lets a character wider than the limit stand on a
        // line of its own and ends the loop. Spaces do not cause a break and may run past the
        // edge.
        while (maxWidth > 0 && code != ' ' && line.width() > 0 &&
               line.total + item.advance > maxWidth + kTolerance) {
            finishLine(line.split());
        }
        line.push(item);
    }
    // A closing newline adds an empty last line, so "a\n" has two lines; empty text has none.
    if (!line.items.empty() || (!codes.empty() && codes.back() == '\n')) finishLine({});

    TextLayout layout;
    layout.lineHeight = font.lineHeight(fontSize);
    layout.ascender = font.ascender(fontSize);
    const float blockHeight = layout.lineHeight * float(lines.size());
    const float widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    layout.size.width = roundUp(maxWidth > 0 ? maxWidth : widest);
    layout.size.height = roundUp(dimensions.height > 0 ? dimensions.height : blockHeight);

    const float boxHeight = layout.size.height;
    // The block's upper edge, with y running up. A box of 100 and a block of 40 give 100, 70 and
    // 40 for top, centre and bottom.
    const float top = vAlign == TextVAlignment::Top      ? boxHeight
                      : vAlign == TextVAlignment::Center ? (boxHeight + blockHeight) / 2
                                                         : blockHeight;
    for (size_t i = 0; i < lines.size(); ++i) {
        TextLine placed;
        placed.firstGlyph = layout.glyphs.size();
        placed.glyphCount = lines[i].size();
        placed.width = widths[i];
        placed.baseline = top - layout.ascender - layout.lineHeight * float(i);
        float x = hAlign == TextHAlignment::Left     ? 0
                  : hAlign == TextHAlignment::Center ? (layout.size.width - placed.width) / 2
                                                     : layout.size.width - placed.width;
        for (const Item& item : lines[i]) {
            layout.glyphs.push_back({item.code, Point(x, placed.baseline), item.advance});
            x += item.advance;
        }
        layout.lines.push_back(placed);
    }
    return layout;
}

}  // namespace engine
