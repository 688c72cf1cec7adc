#pragma once
// Fonts for text labels, and the metric every label is measured with.
//
// The game asks for "Helvetica", "Helvetica-Bold", "Arial" and "AvenirNext-Heavy", none of which
// can show Chinese. Every font name is therefore served by the first sans-serif face that
// fontconfig offers for simplified Chinese and that really holds CJK glyphs (with the project's
// packages: WenQuanYi Micro Hei). Names ending in "-Bold" or "-Heavy" ask for a bold face and
// get the same one when there is no bold (the renderer then thickens the strokes); the metric
// does not change with boldness.
//
// The metric is a pure function of the face's own numbers, without hinting, so it does not
// depend on the size a label is drawn at:
//   advance(c, size)  = horizontal advance of c in font units × size / units per em
//   ascender(size)    = (typographic ascender, from the hhea table) × size / units per em
//   lineHeight(size)  = (ascender − descender) × size / units per em   (no extra line gap)
// Characters the face lacks use the advance of U+FFFD, or half the size when that is missing too.
// When no font is found at all (a machine without fonts), a fixed metric takes over and a
// warning is logged once: full-width characters advance by the size, others by half of it,
// ascender 0.88 × size, line height 1.17 × size.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/textures/Image.h"

namespace engine {

struct TextLayout;

class Font {
public:
    // The font serving `name`, loaded once and shared.
    static std::shared_ptr<const Font> forName(std::string_view name);

    float advance(char32_t code, float size) const;
    float ascender(float size) const { return ascender_ * size / unitsPerEm_; }
    float lineHeight(float size) const { return (ascender_ - descender_) * size / unitsPerEm_; }

    // The laid-out text as a white picture of the layout's size, coverage in alpha (blank for
    // the fixed metric). Glyph pens are rounded to whole pixels.
    Image render(const TextLayout& layout, float size) const;

    // The face's file and index in it (empty for the fixed metric), for the renderer.
    const std::string& file() const { return file_; }
    int faceIndex() const { return faceIndex_; }
    const std::string& familyName() const { return family_; }
    bool wantsBold() const { return bold_; }
    bool isFallbackMetric() const { return file_.empty(); }

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

private:
    struct Face;
    struct GlyphBitmap {
        int width = 0, rows = 0, left = 0, top = 0;
        std::vector<uint8_t> coverage;
    };
    static constexpr size_t kGlyphCacheLimit = 4096;
    Font() = default;
    int advanceInUnits(char32_t code) const;
    // Rendered glyphs by code and size; call with the mutex held.
    const GlyphBitmap* glyphBitmap(char32_t code, long size26_6) const;

    std::string file_;
    int faceIndex_ = 0;
    std::string family_;
    bool bold_ = false;
    float unitsPerEm_ = 1000;
    float ascender_ = 880;
    float descender_ = -290;
    std::unique_ptr<Face> face_;  // FreeType face; null for the fixed metric
    mutable std::mutex mutex_;    // FreeType faces are not safe across threads
    mutable std::unordered_map<char32_t, int> advances_;
    mutable std::unordered_map<uint64_t, GlyphBitmap> glyphs_;
};

// Whether a character is drawn full width (CJK ideographs, kana, hangul, full-width forms and
// CJK punctuation); lines may break before and after such characters.
bool isWideCharacter(char32_t code);

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace engine
