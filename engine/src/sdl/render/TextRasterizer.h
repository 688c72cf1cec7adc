#pragma once
// Turns laid-out texts into coverage pictures with FreeType: the face and size the label code
// measured with, unhinted like the metric, so glyphs land where the layout put them. Pictures
// are white with premultiplied coverage (the label's colour tints them when drawn), cached by
// what they show and dropped when not drawn for a while; glyphs are cached per face and size.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "Rasterizer.h"

namespace engine {
class Font;
struct TextLayout;
}  // namespace engine

namespace engine::render {

class TextRasterizer {
public:
    static constexpr uint64_t kIdleFrames = 300;

    TextRasterizer();
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // The text at `scale` pixels per unit, covering ceil(layout.size × scale) pixels; nullptr
    // for an empty box or when the font has no face to draw with (logged once).
    const PixelImage* pictureFor(const Font& font, float fontSize, const TextLayout& layout, float scale,
                                 uint64_t frame);
    void dropIdle(uint64_t frame);
    size_t size() const { return pictures_.size(); }

private:
    struct Glyph {
        int left = 0, top = 0, width = 0, rows = 0;
        std::vector<uint8_t> coverage;
    };
    struct Face;
    struct Picture {
        PixelImage pixels;
        uint64_t lastUsed = 0;
    };
    using GlyphKey = std::tuple<const Face*, long, bool, char32_t>;  // size in 1/64 pixel

    Face* faceFor(const Font& font);
    const Glyph& glyph(Face& face, long size64, bool bold, char32_t code);
    PixelImage render(const Font& font, float fontSize, const TextLayout& layout, float scale);

    void* library_ = nullptr;  // FT_Library
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;
    std::map<GlyphKey, Glyph> glyphs_;
    std::unordered_map<std::string, Picture> pictures_;
    bool warnedNoFace_ = false;
};

}  // namespace engine::render
