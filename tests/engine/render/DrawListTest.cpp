// A frame painted from its draw list, without what later quads cover, holds the same bits as
// the same commands painted one by one; and the quads a cut-in covers are not painted at all.

#include "DrawList.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

using namespace engine;
using namespace engine::render;

constexpr int kWidth = 48, kHeight = 40;
constexpr Color4B kClear{0, 0, 0, 255};

// The commands of one frame, given both to a draw list and straight to a rasteriser.
class TwoPainters {
public:
    // The two buffers start out different on purpose: a pixel that the list wrongly leaves
    // unpainted keeps 0x5A5A5A5A and fails the comparison.
    TwoPainters() : listed_(kWidth * kHeight, 0x5A5A5A5Au), direct_(kWidth * kHeight) {
        // What the list's frame starts from is the previous frame: anything but the clear colour.
        list_.begin(kWidth, kHeight, kClear);
        // The direct side clears at once, while the list was handed the clear colour in begin and
        // touches its buffer in paint.
        directRaster_.clear(kClear);
    }
    void fill(const PixelQuad& q) {
        list_.fill(q);
        directRaster_.fill(q);
    }
    void pushScissor(const IntRect& r) {
        list_.pushScissor(r);
        directRaster_.pushScissor(r);
    }
    // Quads filled between beginClipShape and endClipShape form the shape. The clip then holds
    // until popClip, which also closes scissors, so every push or shape needs one popClip.
    void beginClipShape(const ClipOptions& o) {
        list_.beginClipShape(o);
        directRaster_.beginClipShape(o);
    }
    void endClipShape() {
        list_.endClipShape();
        directRaster_.endClipShape();
    }
    void popClip() {
        list_.popClip();
        directRaster_.popClip();
    }
    // Must run before samePixels, because until then the listed buffer still holds its starting
    // pattern.
    DrawList::Counts finish() { return list_.paint(listedRaster_); }
    bool samePixels() const { return listed_ == direct_; }

private:
    // The rasterisers below hold pointers into these vectors, so the vectors must be declared
    // first and must not be resized.
    std::vector<uint32_t> listed_, direct_;
    Rasterizer listedRaster_{listed_.data(), kWidth, kHeight, kWidth};
    Rasterizer directRaster_{direct_.data(), kWidth, kHeight, kWidth};
    DrawList list_;
};

// A quad is an origin plus two edge vectors, so callers turn or slant it by overwriting sEdge or
// tEdge afterwards.
PixelQuad rect(float x, float y, float w, float h, Color4B color) {
    PixelQuad q;
    q.origin = {x, y};
    q.sEdge = {w, 0};
    q.tEdge = {0, h};
    q.color = color;
    return q;
}

// Stretches the whole image over the quad. The quad keeps a pointer, so the image must outlive the
// painting.
PixelQuad pictured(PixelQuad q, const PixelImage& image) {
    q.image = &image;
    q.texOrigin = {0, 0};
    q.texS = {float(image.width), 0};
    q.texT = {0, float(image.height)};
    q.texBounds = {0, 0, image.width, image.height};
    return q;
}

// Builds premultiplied pixels, with colour already scaled by alpha. In a soft image pixel 1 has
// alpha 37, so its low byte is 29 * 37 / 255 = 4 and the next is 7 * 37 / 255 = 1. The opaque flag
// has to agree with the alpha written here, since the cover cases depend on it.
PixelImage image(int w, int h, bool opaque) {
    PixelImage out;
    out.width = w;
    out.height = h;
    out.opaque = opaque;
    for (int i = 0; i < w * h; ++i) {
        const uint32_t a = opaque ? 255 : uint32_t(i * 37 % 256);
        out.pixels.push_back(((i * 29 % 256) * a / 255) | (((i * 7 % 256) * a / 255) << 8) | (a << 24));
    }
    return out;
}

TEST(DrawList, SkipsWhatLaterOpaqueQuadsCoverAndKeepsEveryPixel) {
    const PixelImage opaque = image(6, 5, true), soft = image(7, 7, false);
    const Color4B red{255, 0, 0, 255}, halfBlue{0, 0, 255, 128}, none{9, 9, 9, 0};
    struct Case {
        const char* what;
        std::function<void(TwoPainters&)> draw;
        size_t skipped;
    };
    const std::vector<Case> cases{
        {"a full-frame cut-in hides the frame under it and the clear",
         [&](TwoPainters& p) {
             // This quad and the next lie wholly under the black one and are the two skipped; the
             // picture filled after it stays.
             p.fill(rect(3, 4, 20, 10, halfBlue));
             p.fill(pictured(rect(10, 10, 30.5f, 17.3f, red), soft));
             p.fill(rect(0, 0, kWidth, kHeight, {0, 0, 0, 255}));
             p.fill(pictured(rect(5, 5, 12, 10, red), soft));
         },
         2},
        {"an opaque picture hides a quad inside it, not one reaching past it",
         [&](TwoPainters& p) {
             // The cover spans 8.5 to 16.5, which holds the centres of pixels 9 to 15. This quad
             // uses pixels 10 to 14 and is skipped, while the next reaches pixel 18 and is kept.
             p.fill(rect(10, 10, 5, 5, red));
             p.fill(rect(10, 10, 9, 5, halfBlue));
             p.fill(pictured(rect(8.5f, 8.5f, 8, 8, {255, 255, 255, 255}), opaque));
         },
         1},
        {"a quad on the cover's edge pixels is not hidden: only pixel centres strictly inside count",
         [&](TwoPainters& p) {
             // This quad's one pixel has its centre at 10.5, just outside a cover that starts at
             // 10.6.
             p.fill(rect(10, 10, 1, 1, red));
             p.fill(rect(10.6f, 10.6f, 6, 6, {0, 255, 0, 255}));
         },
         0},
        {"a tinted or additive quad hides nothing",
         [&](TwoPainters& p) {
             // Must stay, because half-transparent blue and additive red both let what lies
             // beneath contribute to the result.
             p.fill(rect(4, 4, 4, 4, red));
             p.fill(rect(0, 0, kWidth, kHeight, halfBlue));
             PixelQuad glow = rect(0, 0, kWidth, kHeight, red);
             glow.blend = BlendMode::Additive;
             p.fill(glow);
         },
         0},
        {"transparent quads paint nothing",
         [&](TwoPainters& p) {
             p.fill(rect(4, 4, 30, 30, none));
             p.fill(pictured(rect(4, 4, 30, 30, none), soft));
             p.fill(rect(6, 6, 3, 3, red));
         },
         2},
        {"a cover under a scissor hides only inside the scissor",
         [&](TwoPainters& p) {
             // Ends at 8, inside the 16 by 16 scissor, so it is hidden; the next quad starts at
             // 20, where the cover is cut off.
             p.fill(rect(2, 2, 6, 6, red));
             p.fill(rect(20, 20, 6, 6, red));
             p.pushScissor({0, 0, 16, 16});
             p.fill(rect(0, 0, kWidth, kHeight, {0, 255, 0, 255}));
             p.popClip();
         },
         1},
        {"a cover inside a stencil clip hides nothing; the shape's quads are kept",
         [&](TwoPainters& p) {
             p.fill(rect(2, 2, 6, 6, red));
             p.beginClipShape({});
             PixelQuad turned = rect(20, 2, 10, 10, red);
             // Makes a diamond with corners (20,2), (27,9), (20,16) and (13,9), a shape no scissor
             // rectangle can express, so a real stencil is needed.
             turned.sEdge = {7, 7};
             turned.tEdge = {-7, 7};
             p.fill(turned);
             p.endClipShape();
             p.fill(rect(0, 0, kWidth, kHeight, {0, 255, 0, 255}));
             p.popClip();
         },
         0},
        {"a shape of one whole-pixel rectangle clips like a scissor, and its cover then hides",
         [&](TwoPainters& p) {
             // The shape spans 10 to 30 by 10 to 22 on whole pixels. The cover, from 9.3 to 32.3
             // by 9.3 to 23.3, fills that area completely, so this quad at 12 to 16 is skipped.
             // The soft picture comes after the cover and is kept.
             p.fill(rect(12, 12, 4, 4, red));
             p.beginClipShape({.alphaThreshold = 0.5f});
             p.fill(pictured(rect(10, 10, 20, 12, {255, 255, 255, 255}), opaque));
             p.endClipShape();
             p.fill(pictured(rect(9.3f, 9.3f, 23, 14, {255, 255, 255, 255}), opaque));
             p.fill(pictured(rect(11, 11, 9, 9, red), soft));
             p.popClip();
         },
         1},
        {"shapes on half pixels, of soft pictures or inverted stay stencils",
         [&](TwoPainters& p) {
             // Three nested clips, each ruling out the scissor shortcut for a different reason: a
             // left edge at 4.5, inversion, and a picture with varying alpha.
             p.beginClipShape({});
             p.fill(rect(4.5f, 4, 20, 12, red));
             p.endClipShape();
             p.beginClipShape({.inverted = true});
             p.fill(rect(6, 6, 6, 6, red));
             p.endClipShape();
             p.beginClipShape({.alphaThreshold = 0.3f});
             p.fill(pictured(rect(2, 2, 30, 30, red), soft));
             p.endClipShape();
             p.fill(rect(0, 0, kWidth, kHeight, {0, 255, 0, 255}));
             p.popClip();
             p.popClip();
             p.popClip();
         },
         0},
    };
    for (const Case& c : cases) {
        TwoPainters painters;
        c.draw(painters);
        const DrawList::Counts counts = painters.finish();
        EXPECT_TRUE(painters.samePixels()) << c.what;
        // Equal pixels alone would also pass if the list painted everything, so the count proves
        // that the skipping took place, and no more of it than expected.
        EXPECT_EQ(counts.skipped, c.skipped) << c.what;
    }
}

// Random frames of quads (solid, gradient, pictures, turned, scaled, transparent, additive)
// inside random scissors and stencils: whatever is skipped, the pixels are the same.
TEST(DrawList, RandomFramesPaintTheSameBits) {
    // The fixed seed makes a failing frame repeatable with the same build. Another standard
    // library may draw other frames, as the distribution's algorithm is not prescribed.
    std::mt19937 random(20261224);
    auto number = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto chance = [&](int percent) { return int(random() % 100) < percent; };
    const PixelImage opaque = image(8, 6, true), soft = image(5, 9, false);
    size_t skipped = 0;
    for (int frame = 0; frame < 300; ++frame) {
        TwoPainters p;
        // Counts open scissors and shapes together, since popClip closes either; it keeps pops
        // matched to pushes.
        int open = 0;
        for (int step = 0; step < 24; ++step) {
            if (chance(10)) {
                // Origins can be negative and sizes can run past the 48 by 40 frame, so clipping
                // at the frame's edges is exercised too.
                p.pushScissor({int(number(-4, 30)), int(number(-4, 30)), int(number(10, 52)), int(number(10, 44))});
                ++open;
                continue;
            }
            if (chance(6)) {
                p.beginClipShape({.inverted = chance(30), .alphaThreshold = chance(50) ? 1.0f : 0.5f});
                // Rounded coordinates let some shapes qualify as plain rectangles, while the
                // inverted and soft ones remain stencils, so both paths get mixed.
                PixelQuad shape = rect(std::round(number(0, 30)), std::round(number(0, 30)), std::round(number(1, 30)),
                                       std::round(number(1, 30)), {255, 255, 255, 255});
                p.fill(chance(50) ? pictured(shape, chance(50) ? opaque : soft) : shape);
                p.endClipShape();
                ++open;
                continue;
            }
            if (open > 0 && chance(15)) {
                p.popClip();
                --open;
                continue;
            }
            // Half of the quads sit on whole pixels, the rest on fractions, where edge coverage is
            // delicate. Widths and heights may be negative, which gives mirrored quads. Alpha is
            // 255 in about 60 percent of them, 0 in about 12 and random in the rest.
            const bool whole = chance(50);
            auto at = [&](float lo, float hi) { return whole ? std::round(number(lo, hi)) : number(lo, hi); };
            PixelQuad q = rect(at(-10, 40), at(-10, 36), at(-20, 60), at(-20, 50),
                               {uint8_t(random()), uint8_t(random()), uint8_t(random()),
                                uint8_t(chance(60) ? 255 : chance(30) ? 0 : random() % 256)});
            // Slants the quad, so its bounds no longer describe what it covers.
            if (chance(15)) q.sEdge.y = number(-8, 8);
            if (chance(40)) q = pictured(q, chance(60) ? opaque : soft);
            if (!q.image && chance(10))
                q.cornerColors = std::array<Color4B, 4>{Color4B{255, 0, 0, 255}, Color4B{0, 255, 0, 255},
                                                        Color4B{0, 0, 255, 255}, Color4B{9, 9, 9, 255}};
            if (chance(10)) q.blend = BlendMode::Additive;
            q.greyscale = chance(10);
            p.fill(q);
        }
        while (open-- > 0) p.popClip();
        // Every clip has been closed by now, so painting sees a balanced frame. The assertion
        // after it stops at the first frame that differs.
        skipped += p.finish().skipped;
        ASSERT_TRUE(p.samePixels()) << "frame " << frame;
    }
    EXPECT_GT(skipped, 0u) << "the frames should give the list something to skip";
}

}  // namespace
