#pragma once
// The software rasteriser under the SDL back end: fills affine-mapped quads (solid, gradient or
// textured) into a 32-bit frame, with the two blend modes, colour modulation, greyscale, a
// scissor rectangle and nested stencil clips.
//
// Pixels are 32-bit words whose bytes are R, G, B, A in memory order (SDL_PIXELFORMAT_RGBA32);
// sources hold premultiplied alpha. Every per-pixel step is integer arithmetic, so a frame is
// the same bit for bit for the same input, whatever the build.
//
// Coverage: a pixel belongs to a quad when its centre lies inside it (edges at s = 1 or t = 1
// excluded), as a GPU without multisampling would draw it. Texels are sampled at the pixel
// centre: the texel under it (snapped) when the quad maps pixels one to one onto texels, so
// pictures and texts stay sharp at fractional positions; bilinearly otherwise. A row of an
// upright scaled picture mixes its two texel rows first, once per texel, then the two
// neighbouring texels of each pixel; turned pictures weigh the four texels of each pixel.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Renderer.h"

namespace engine::render {

struct IntRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) × [y0, y1)
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    IntRect intersect(const IntRect& o) const;
};

// Pixels the rasteriser reads: premultiplied RGBA words, rows top to bottom.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    bool opaque = false;  // every pixel's alpha is 255
};

// One quad in target pixels (y down): the point at local (s, t) is origin + s·sEdge + t·tEdge
// for s, t in [0, 1], and shows the texel texOrigin + s·texS + t·texT (texel units).
struct PixelQuad {
    Point origin, sEdge, tEdge;
    const PixelImage* image = nullptr;
    Point texOrigin, texS, texT;
    IntRect texBounds;  // samples never leave these texels (a frame's neighbours in a sheet)
    Color4B color;      // straight alpha; modulates the texels, or is the fill
    std::optional<std::array<Color4B, 4>> cornerColors;  // at (0,0), (1,0), (0,1), (1,1)
    BlendMode blend = BlendMode::Normal;
    bool greyscale = false;
};

class Rasterizer {
public:
    // Draws into `pixels` (width × height words, rows `stride` words apart), not owned.
    Rasterizer(uint32_t* pixels, int width, int height, int stride);

    int width() const { return width_; }
    int height() const { return height_; }

    // Fills the whole frame and resets every clip.
    void clear(Color4B color);
    // Resets every clip and leaves the pixels as they are (for a frame that paints them all).
    void resetClips();
    void fill(const PixelQuad& quad);

    // Clips nest; popClip ends the latest one, whichever kind.
    void pushScissor(const IntRect& rect);
    // Until endClipShape, fill() marks the shape instead of drawing.
    void beginClipShape(const ClipOptions& options);
    void endClipShape();
    void popClip();
    int clipDepth() const { return int(clips_.size()); }

    static constexpr int kMaxStencilClips = 16;

private:
    struct Clip {
        bool stencil = false;
        IntRect previousScissor;
        int bit = -1;       // stencil clips: the level's bit
        IntRect marked;     // stencil clips: where the shape set its bit
        bool inverted = false;
    };
    struct Span;  // one row of a quad: where it starts and ends and how its texels step

    void fillSpan(const PixelQuad& quad, const Span& span);
    void markSpan(const PixelQuad& quad, const Span& span);
    const uint32_t* sourceRow(const PixelQuad& quad, const Span& span, uint32_t* out);
    void filterUprightSpan(const PixelQuad& quad, const Span& span, uint32_t* out);
    void updateStencilTest();

    uint32_t* pixels_;
    int width_, height_, stride_;
    IntRect scissor_;
    std::vector<Clip> clips_;
    std::vector<uint16_t> stencil_;  // one bit per stencil level; allocated on first use
    uint16_t stencilMask_ = 0;       // levels the test looks at
    uint16_t stencilExpected_ = 0;   // their required bits (0 for inverted levels)
    int usedBits_ = 0;
    bool markingShape_ = false;
    uint8_t shapeAlphaThreshold_ = 0;
    bool shapeUsesAlpha_ = false;
    // How the quad being filled finds its pixels: one colour, corner colours, a row of texels
    // as they are, texels one to one in another direction, or filtered texels.
    enum class Sampling { Solid, Gradient, Direct, Nearest, Bilinear };
    Sampling sampling_ = Sampling::Solid;
    std::vector<uint32_t> row_;
    std::vector<uint32_t> mixedRows_;  // an upright filtered span's two texel rows, mixed
};

}  // namespace engine::render
