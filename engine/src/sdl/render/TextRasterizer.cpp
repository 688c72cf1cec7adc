/*
 * Renders laid-out text into white, premultiplied pictures and keeps them for reuse. pictureFor
 * builds a key from what determines the picture, and on a miss render() takes a face from faceFor
 * and merges the coverage of each glyph into one bitmap. Faces and glyph bitmaps stay cached for
 * the rasteriser's lifetime, while dropIdle removes pictures that have not been asked for lately.
 * Glyph keys contain the face's address, which therefore has to stay valid as long as the glyph
 * cache.
 */
#include "TextRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/label/Font.h"
#include "engine/label/TextLayout.h"

namespace engine::render {

// Owns one FreeType face. The null check matters when opening the file failed and the holder is
// destroyed without a face.
struct TextRasterizer::Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

TextRasterizer::TextRasterizer() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) logAt(LogLevel::Error, "renderer: FreeType cannot start; texts are not drawn");
    library_ = library;
}

TextRasterizer::~TextRasterizer() {
    // Faces must go before the library: FT_Done_FreeType also frees the faces opened from it, and
    // the holders would then free them a second time.
    faces_.clear();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

TextRasterizer::Face* TextRasterizer::faceFor(const Font& font) {
    if (!library_ || font.isFallbackMetric()) return nullptr;
    auto key = std::make_pair(font.file(), font.faceIndex());
    auto found = faces_.find(key);
    if (found != faces_.end()) return found->second.get();
    auto face = std::make_unique<Face>();
    if (FT_New_Face(static_cast<FT_Library>(library_), font.file().c_str(), font.faceIndex(), &face->face) != 0) {
        logAt(LogLevel::Error, "renderer: cannot open font %s", font.file().c_str());
        face.reset();
    }
    // A failed open is stored as a null entry, so the same file and index is neither tried nor
    // logged again.
    return (faces_[key] = std::move(face)).get();
}

const TextRasterizer::Glyph& TextRasterizer::glyph(Face& face, long size64, bool bold, char32_t code) {
    GlyphKey key{&face, size64, bold, code};
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return found->second;
    // The entry is made before rendering, so each early return below leaves an empty glyph in the
    // cache, which draws nothing and is not retried.
    Glyph& out = glyphs_[key];
    FT_Face ft = face.face;
    // At 72 dpi a point equals a pixel, so size64 counts 1/64 pixels: 24 pixels are 1536.
    if (FT_Set_Char_Size(ft, 0, size64, 72, 72) != 0) return out;
    FT_UInt index = FT_Get_Char_Index(ft, code);
    // Index 0 means the font lacks the character; the replacement character U+FFFD stands in if
    // the font has it, otherwise nothing is drawn.
    if (index == 0) index = FT_Get_Char_Index(ft, 0xFFFD);
    // Unhinted, as the metric is: the outline keeps the shape the advances were measured on.
    if (index == 0 || FT_Load_Glyph(ft, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return out;
    if (bold) FT_GlyphSlot_Embolden(ft->glyph);
    if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    out.left = ft->glyph->bitmap_left;
    out.top = ft->glyph->bitmap_top;
    out.width = int(bitmap.width);
    out.rows = int(bitmap.rows);
    // The face's glyph slot is overwritten by the next load, so the coverage is copied out,
    // without the padding that the bitmap's pitch may include.
    out.coverage.resize(size_t(out.width) * out.rows);
    for (int y = 0; y < out.rows; ++y) {
        std::memcpy(out.coverage.data() + size_t(y) * out.width, bitmap.buffer + ptrdiff_t(y) * bitmap.pitch,
                    size_t(out.width));
    }
    return out;
}

PixelImage TextRasterizer::render(const Font& font, float fontSize, const TextLayout& layout, float scale) {
    PixelImage out;
    out.width = int(std::ceil(layout.size.width * scale));
    out.height = int(std::ceil(layout.size.height * scale));
    out.pixels.assign(size_t(out.width) * out.height, 0);
    Face* face = faceFor(font);
    if (!face) {
        if (!warnedNoFace_) logAt(LogLevel::Warning, "renderer: no font face to draw texts with; labels stay empty");
        warnedNoFace_ = true;
        return out;
    }
    // The scale goes into the glyph size, so outlines are rendered at their final resolution: size
    // 16 at scale 2 gives 2048, or 32 pixels.
    long size64 = std::lround(fontSize * scale * 64);
    std::vector<uint8_t> coverage(out.pixels.size(), 0);
    for (const PlacedGlyph& placed : layout.glyphs) {
        const Glyph& g = glyph(*face, size64, font.wantsBold(), placed.code);
        // Pens snap to whole pixels, which lets one cached bitmap serve a glyph wherever it
        // stands. Layout y runs up from the bottom of the box and rows run down: with height 40,
        // pen y 10 and top 18 at scale 1, the glyph starts at row 12.
        int originX = int(std::lround(placed.pen.x * scale)) + g.left;
        int originY = out.height - int(std::lround(placed.pen.y * scale)) - g.top;
        for (int y = 0; y < g.rows; ++y) {
            int ty = originY + y;
            if (ty < 0 || ty >= out.height) continue;
            for (int x = 0; x < g.width; ++x) {
                int tx = originX + x;
                if (tx < 0 || tx >= out.width) continue;
                uint8_t& c = coverage[size_t(ty) * out.width + tx];
                // Overlapping glyphs keep the stronger coverage; adding them could overflow the
                // byte and would darken soft edges where letters touch.
                c = std::max(c, g.coverage[size_t(y) * g.width + x]);
            }
        }
    }
    // Repeats the coverage in all four bytes, which is premultiplied white: 0x80 becomes
    // 0x80808080.
    for (size_t i = 0; i < coverage.size(); ++i) out.pixels[i] = coverage[i] * 0x01010101u;
    return out;
}

const PixelImage* TextRasterizer::pictureFor(const Font& font, float fontSize, const TextLayout& layout, float scale,
                                             uint64_t frame) {
    if (layout.size.width <= 0 || layout.size.height <= 0 || layout.glyphs.empty()) return nullptr;
    // What the picture shows: face, size, scale, box and every glyph where it stands.
    std::string key = font.file();
    // Appends raw bytes value by value, so the key may contain zero bytes and is not printable
    // text. Anything new that changes the picture must be added here, or texts that differ in it
    // would share one picture.
    auto append = [&key](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    append(font.faceIndex());
    append(font.wantsBold());
    append(fontSize);
    append(scale);
    append(layout.size.width);
    append(layout.size.height);
    for (const PlacedGlyph& g : layout.glyphs) {
        append(g.code);
        append(g.pen.x);
        append(g.pen.y);
    }
    Picture& picture = pictures_[key];
    // A new entry has no pixels yet, which is the signal to render. The returned address survives
    // later insertions, as unordered_map does not move its elements, and ends when dropIdle
    // removes the entry.
    if (picture.pixels.pixels.empty()) picture.pixels = render(font, fontSize, layout, scale);
    picture.lastUsed = frame;
    return &picture.pixels;
}

void TextRasterizer::dropIdle(uint64_t frame) {
    // A picture last used in frame 100 stays through frame 400 and goes at 401. The subtraction is
    // unsigned, so `frame` must not be lower than a stored lastUsed.
    std::erase_if(pictures_, [frame](const auto& item) { return frame - item.second.lastUsed > kIdleFrames; });
}

}  // namespace engine::render
