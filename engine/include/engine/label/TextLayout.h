#pragma once
// Lays a text out in lines: the one measurement that labels report as their size and that the
// renderer draws from, so what is measured is what is drawn.
//
// Rules (font metric: see Font.h):
// - A line ends at "\n", and where the next character would pass the box width. It then
//   breaks at its last break opportunity (after a space, before or after a full-width
//   character), or, with none (one long word), before the character that does not fit; a line
//   always keeps at least one character. Spaces where a line breaks are dropped; a line's width
//   is the sum of its advances without trailing spaces. Punctuation gets no special treatment.
// - Without a width (0) lines are only broken at "\n".
// - Lines are lineHeight apart; the block is lines × lineHeight tall.
// - Size: the box when both dimensions are given; the box width by the block height when the
//   height is free (0); otherwise the widest line by the block height. Both rounded up to
//   whole units. An empty text has no lines, so a free height is 0.
// - Alignment places each line within the width and the block within the height; glyph
//   positions are pen positions on the baseline, origin at the bottom-left of the size box.

#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Font;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct PlacedGlyph {
    char32_t code = 0;
    Point pen;  // on the baseline
    float advance = 0;
};

struct TextLine {
    size_t firstGlyph = 0;
    size_t glyphCount = 0;
    float width = 0;
    float baseline = 0;  // y of the baseline
};

struct TextLayout {
    Size size;
    float lineHeight = 0;
    float ascender = 0;
    std::vector<TextLine> lines;
    std::vector<PlacedGlyph> glyphs;
};

TextLayout layoutText(const Font& font, std::string_view utf8, float fontSize, Size dimensions = {},
                      TextHAlignment hAlign = TextHAlignment::Left, TextVAlignment vAlign = TextVAlignment::Top);

}  // namespace engine
