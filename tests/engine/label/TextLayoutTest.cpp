/*
 * Checks how UTF-8 text becomes code points, then glyphs and lines, with no director or scene
 * involved. A layout keeps its glyphs in one flat list and its lines point to ranges in that list,
 * which the fixture uses to rebuild the text of a line. Expected widths and baselines are computed
 * from the font's advances and metrics, so the break and alignment checks do not depend on one
 * particular face.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/label/Font.h"
#include "engine/label/TextLayout.h"

using namespace engine;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    std::shared_ptr<const Font> font = Font::forName("Helvetica");

    // Joins the code points in the line's glyph range. A space at which a line was broken is
    // outside that range, which is why the expected lines have no trailing space. A missing line
    // throws from at().
    std::u32string lineText(const TextLayout& layout, size_t i) const {
        std::u32string text;
        const TextLine& line = layout.lines.at(i);
        for (size_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) text += layout.glyphs[g].code;
        return text;
    }
    // Adds up plain advances with no kerning, so it matches a laid-out line only while the layout
    // places glyphs the same way.
    float width(std::u32string_view text, float size) const {
        float sum = 0;
        for (char32_t c : text) sum += font->advance(c, size);
        return sum;
    }
};

TEST_F(TextLayoutTest, TheGameFontsAreServedByACjkFace) {
    for (const char* name : {"Helvetica", "Helvetica-Bold", "Arial", "AvenirNext-Heavy"}) {
        auto f = Font::forName(name);
        EXPECT_FALSE(f->isFallbackMetric()) << name;
        EXPECT_EQ(f->file(), font->file()) << name;  // one metric for every name
        EXPECT_FLOAT_EQ(f->advance(U'中', 24), 24) << name;  // ideographs are one em wide
    }
    // All names share one file, so the request for bold has to travel as a flag on the font.
    EXPECT_TRUE(Font::forName("Helvetica-Bold")->wantsBold());
    EXPECT_FALSE(Font::forName("Arial")->wantsBold());
}

// A Chinese text in a 414 × free-height box at 24: ideographs are 24 wide, so 17 fit a line.
TEST_F(TextLayoutTest, WrapsChineseInA414WideBox) {
    std::string text;
    for (int i = 0; i < 18; ++i) text += "卡牌";  // 36 ideographs
    TextLayout layout = layoutText(*font, text, 24, Size(414, 0));
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(layout.lines[0].glyphCount, 17u);
    EXPECT_EQ(layout.lines[1].glyphCount, 17u);
    EXPECT_EQ(layout.lines[2].glyphCount, 2u);
    // 17 × 24 = 408 fits in 414, while an eighteenth ideograph would need 432. The line reports
    // its own width and the layout reports that of the box.
    EXPECT_FLOAT_EQ(layout.lines[0].width, 408);
    EXPECT_EQ(layout.size.width, 414);
    EXPECT_EQ(layout.size.height, std::ceil(3 * font->lineHeight(24)));
    EXPECT_FLOAT_EQ(layout.lineHeight, font->lineHeight(24));

    // The same text on one line, measured.
    TextLayout single = layoutText(*font, text, 24);
    ASSERT_EQ(single.lines.size(), 1u);
    EXPECT_EQ(single.size, Size(36 * 24, std::ceil(font->lineHeight(24))));
}

TEST_F(TextLayoutTest, BreakRules) {
    // A break needs a permitted place, not just room. In "中文,ab" the comma would fit, but the "a"
    // after it overflows and the last place to break is before the comma, so the comma moves down
    // with the letters.
    struct Case {
        const char* text;
        std::u32string fits;  // the box is just wider than this
        std::vector<std::u32string> lines;
    } cases[] = {
        {"one two three", U"", {U"one two three"}},
        {"a\nb\n\nc", U"", {U"a", U"b", U"", U"c"}},
        {"one two three", U"one two t", {U"one two", U"three"}},  // after the last space
        {"abcdefghij", U"abcdefg", {U"abcdefg", U"hij"}},          // one long word: where it overflows
        {"ok 中文字", U"ok 中文", {U"ok 中文", U"字"}},             // before an ideograph
        {"中文,ab", U"中文,", {U"中文", U",ab"}},                   // after an ideograph
        {"ab 中文", U"ab 中", {U"ab 中", U"文"}},
    };
    for (const auto& c : cases) {
        // No given width means a box of 0, which switches wrapping off. The extra half unit keeps
        // float rounding in the sum from pushing the last fitting glyph out.
        const float box = c.fits.empty() ? 0 : width(c.fits, 20) + 0.5f;
        TextLayout layout = layoutText(*font, c.text, 20, Size(box, 0));
        std::vector<std::u32string> lines;
        for (size_t i = 0; i < layout.lines.size(); ++i) lines.push_back(lineText(layout, i));
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST_F(TextLayoutTest, TrailingSpacesDoNotCount) {
    TextLayout layout = layoutText(*font, "ab   ", 20);
    EXPECT_FLOAT_EQ(layout.lines[0].width, width(U"ab", 20));
    // The line keeps its exact width; the layout's size is rounded up to whole units.
    EXPECT_EQ(layout.size.width, std::ceil(width(U"ab", 20)));
    // Empty text has height 0 with or without a box, and a fixed width is still kept.
    EXPECT_EQ(layoutText(*font, "", 20, Size(100, 0)).size, Size(100, 0));
    EXPECT_EQ(layoutText(*font, "", 20).size, Size(0, 0));
}

TEST_F(TextLayoutTest, AlignsLinesInTheBox) {
    // The y axis points up from the bottom of the box, and a baseline lies one ascender below the
    // top of its line. With a line height of 30, centring puts the line's top at (100 + 30) / 2 =
    // 65 and the baseline at 65 - asc.
    const float lh = font->lineHeight(20), asc = font->ascender(20), w = width(U"中", 20);
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float x, baseline;
    } cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 0, 100 - asc},
        {TextHAlignment::Center, TextVAlignment::Center, (200 - w) / 2, (100 + lh) / 2 - asc},
        {TextHAlignment::Right, TextVAlignment::Bottom, 200 - w, lh - asc},
    };
    for (const auto& c : cases) {
        TextLayout layout = layoutText(*font, "中", 20, Size(200, 100), c.h, c.v);
        EXPECT_EQ(layout.size, Size(200, 100));
        ASSERT_EQ(layout.glyphs.size(), 1u);
        EXPECT_FLOAT_EQ(layout.glyphs[0].pen.x, c.x);
        EXPECT_FLOAT_EQ(layout.glyphs[0].pen.y, c.baseline);
    }
}

TEST_F(TextLayoutTest, MalformedUtf8BecomesReplacementCharacters) {
    // The byte ff can never start a character, and e4 b8 is a three-byte character cut short; each
    // bad byte gives its own replacement. The literal is split because "b" would otherwise be read
    // as another hex digit of the escape.
    EXPECT_EQ(decodeUtf8("a\xff" "b\xe4\xb8"), (std::u32string{U'a', 0xFFFD, U'b', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(decodeUtf8("\xc0\x80"), (std::u32string{0xFFFD, 0xFFFD}));  // overlong
    EXPECT_EQ(decodeUtf8("中"), U"中");
}

}  // namespace
