/*
 * Turns font names into faces found through fontconfig, measures characters with them and draws
 * laid-out text into images with FreeType. forName hands out one of two shared fonts; layoutText
 * asks advance for widths, and its result comes back to render, which merges cached glyph bitmaps
 * into one picture. Without a face a fixed metric still gives widths, so layout works but render
 * draws no glyphs. The caches and the FreeType face are shared state, guarded by the font's
 * mutex_.
 */
#include "engine/label/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>

#include "engine/label/TextLayout.h"

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kCjkProbe = 0x4E2D;  // 中: a face without it cannot show the game's texts

FT_Library freeType() {
    static FT_Library library = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) logAt(LogLevel::Error, "font: FreeType cannot start");
        return created;
    }();
    return library;
}

struct FaceChoice {
    std::string file;
    int index = 0;
    std::string family;
};

// The first face fontconfig ranks for the pattern that holds CJK glyphs.
FaceChoice chooseFace(bool bold) {
    FaceChoice choice;
    // Asked once per weight, so a configuration of our own is loaded and dropped each time.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return choice;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(
        bold ? "sans-serif:lang=zh-cn:weight=bold" : "sans-serif:lang=zh-cn"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* fonts = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* file = nullptr;
        FcCharSet* charset = nullptr;
        FcBool scalable = FcFalse;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) continue;
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
        if (!scalable || !FcCharSetHasChar(charset, kCjkProbe)) continue;
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcChar8* family = nullptr;
        FcPatternGetString(font, FC_FAMILY, 0, &family);
        // These strings belong to the font set, so they are copied into the choice before
        // FcFontSetDestroy frees them.
        choice = {reinterpret_cast<const char*>(file), index, family ? reinterpret_cast<const char*>(family) : ""};
        break;
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return choice;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

// Owns the FreeType face and gives it back with the font. Font's destructor is defined only after
// this point, where Face is a complete type and can be deleted.
struct Font::Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

Font::~Font() = default;

// Only the ending of the name matters: names in "-Bold" and "-Heavy" share one font, and all
// others share the regular one. The lock is held through the search, so two threads cannot load
// the same weight twice. A failed search is cached as well, as a font without a face, and is not
// repeated.
std::shared_ptr<const Font> Font::forName(std::string_view name) {
    static std::mutex mutex;
    static std::shared_ptr<const Font> fonts[2];  // regular, bold
    const bool bold = endsWith(name, "-Bold") || endsWith(name, "-Heavy");
    std::lock_guard<std::mutex> lock(mutex);
    auto& cached = fonts[bold ? 1 : 0];
    if (cached) return cached;

    std::shared_ptr<Font> font(new Font());
    font->bold_ = bold;
    FaceChoice choice = chooseFace(bold);
    FT_Face face = nullptr;
    if (!choice.file.empty() && freeType() &&
        FT_New_Face(freeType(), choice.file.c_str(), choice.index, &face) == 0) {
        font->face_ = std::make_unique<Face>();
        font->face_->face = face;
        font->file_ = choice.file;
        font->faceIndex_ = choice.index;
        font->family_ = choice.family;
        font->unitsPerEm_ = float(face->units_per_EM ? face->units_per_EM : 1000);
        font->ascender_ = float(face->ascender);
        font->descender_ = float(face->descender);
        log("font: %s text uses %s (%s)", bold ? "bold" : "regular", choice.family.c_str(), choice.file.c_str());
    } else {
        logAt(LogLevel::Warning, "font: no CJK font found through fontconfig; labels use the fixed metric");
    }
    cached = font;
    return cached;
}

// Width in font units, worked out once per character: the face's own glyph, else its glyph for
// U+FFFD, else the fixed metric. -1 marks that the face gave nothing. The lock covers both the
// cache and the face, whose glyph slot is overwritten by each load.
int Font::advanceInUnits(char32_t code) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = advances_.find(code); it != advances_.end()) return it->second;
    int units = -1;
    if (face_) {
        FT_Face face = face_->face;
        FT_UInt glyph = FT_Get_Char_Index(face, code);
        if (glyph == 0 && code != kReplacement) glyph = FT_Get_Char_Index(face, kReplacement);
        if (glyph != 0 && FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) == 0) units = int(face->glyph->advance.x);
    }
    if (units < 0) {
        // Fixed metric: full-width characters one em, everything else half.
        units = int(isWideCharacter(code) ? unitsPerEm_ : unitsPerEm_ / 2);
    }
    advances_.emplace(code, units);
    return units;
}

// Scales font units to the text size: 500 units in a face of 1000 per em give 12 at size 24. A
// line break takes no width.
float Font::advance(char32_t code, float size) const {
    if (code == '\n') return 0;
    return float(advanceInUnits(code)) * size / unitsPerEm_;
}

// Needs face_ to be set and mutex_ to be held, both of which render sees to. The returned pointer
// is good only until a later call empties the cache, so it must be used before the next glyph is
// fetched. Null means that FreeType failed, and the failure is not cached.
const Font::GlyphBitmap* Font::glyphBitmap(char32_t code, long size26_6) const {
    const uint64_t key = (uint64_t(size26_6) << 32) | code;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (glyphs_.size() >= kGlyphCacheLimit) glyphs_.clear();  // simple bound; refilled as drawn
    FT_Face face = face_->face;
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(size26_6), 72, 72) != 0) return nullptr;
    if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0) return nullptr;
    // Thickens the outline, so it must come before rendering. advanceInUnits does not take part in
    // this, and the widths used for layout stay as they were.
    if (bold_) FT_GlyphSlot_Embolden(face->glyph);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    GlyphBitmap glyph;
    glyph.width = int(bitmap.width);
    glyph.rows = int(bitmap.rows);
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.rows));
    for (int row = 0; row < glyph.rows; ++row) {
        // FreeType's rows may be padded, so each starts pitch bytes after the last, while coverage
        // is packed to exactly width bytes a row.
        const unsigned char* source = bitmap.buffer + long(row) * bitmap.pitch;
        std::copy(source, source + glyph.width, glyph.coverage.begin() + long(row) * glyph.width);
    }
    return &glyphs_.emplace(key, std::move(glyph)).first->second;
}

Image Font::render(const TextLayout& layout, float size) const {
    const int width = int(std::ceil(layout.size.width));
    const int height = int(std::ceil(layout.size.height));
    Image image(width, height, {});
    if (!face_ || width <= 0 || height <= 0) return image;
    auto& pixels = image.pixels();
    // Colour is white throughout and the glyphs go into alpha alone; the label's colour comes
    // later, with its quad.
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;

    std::lock_guard<std::mutex> lock(mutex_);
    const long size26_6 = std::lround(size * 64);
    for (const PlacedGlyph& placed : layout.glyphs) {
        const GlyphBitmap* glyph = glyphBitmap(placed.code, size26_6);
        if (!glyph) continue;
        const int left = int(std::lround(placed.pen.x)) + glyph->left;
        // With height 30, a baseline at 8 and a glyph top 18 above it, the first row is 30 - 26 =
        // 4.
        const int top = height - (int(std::lround(placed.pen.y)) + glyph->top);  // rows run down
        for (int row = 0; row < glyph->rows; ++row) {
            const int y = top + row;
            if (y < 0 || y >= height) continue;
            for (int column = 0; column < glyph->width; ++column) {
                const int x = left + column;
                if (x < 0 || x >= width) continue;
                uint8_t& alpha = pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3];
                // Neighbouring glyph boxes can overlap; keeping the larger value stops the blank
                // margin of one from wiping out the edge of another.
                alpha = std::max(alpha, glyph->coverage[size_t(row) * size_t(glyph->width) + size_t(column)]);
            }
        }
    }
    return image;
}

bool isWideCharacter(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// A malformed byte becomes U+FFFD and decoding goes on at the next byte, so text that ends after
// E4 B8 gives two of them. A sound sequence is built up six bits at a time: E4 B8 AD gives 4, then
// 0x138, then 0x4E2D.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + size_t(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are malformed too.
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80, for example, decodes to 0, below the 0x80 that two bytes must reach, and is
        // rejected.
        if (valid && (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) valid = false;
        if (!valid) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(code);
        i += size_t(length);
    }
    return out;
}

}  // namespace engine
