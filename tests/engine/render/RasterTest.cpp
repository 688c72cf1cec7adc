// What the SDL back end puts into pixels: coverage, scaling, sampling, blending, tinting and
// clipping, checked pixel by pixel on tiny frames.

#include <functional>

#include "RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

class RasterTest : public ::testing::Test {
protected:
    SdlRenderer renderer{8, 8};

    void frame(std::initializer_list<Quad> quads, Size design = {8, 8}) {
        renderer.beginFrame(design);
        for (const Quad& q : quads) renderer.drawQuad(q);
        renderer.endFrame();
    }
    // The pixels of colour `c`, as "x,y" pairs in reading order.
    std::vector<std::pair<int, int>> pixelsOf(Color4B c) const {
        std::vector<std::pair<int, int>> found;
        for (int y = 0; y < renderer.height(); ++y)
            for (int x = 0; x < renderer.width(); ++x)
                if (pixelAt(renderer, x, y) == c) found.emplace_back(x, y);
        return found;
    }
};

TEST_F(RasterTest, QuadsCoverThePixelsWhoseCentresTheyHoldWithYUp) {
    frame({solid(Rect(2, 1, 3, 2), kRed)});
    // Design rows 1-3 are pixel rows 5-6 (y runs down in the frame).
    std::vector<std::pair<int, int>> expected{{2, 5}, {3, 5}, {4, 5}, {2, 6}, {3, 6}, {4, 6}};
    EXPECT_EQ(pixelsOf(kRed), expected);
    EXPECT_EQ(pixelAt(renderer, 0, 0), kBlack) << "every frame starts from opaque black";

    // Neighbours sharing an edge neither overlap nor leave a gap.
    Quad left = solid(Rect(0, 0, 2.5f, 8), kRed), right = solid(Rect(2.5f, 0, 5.5f, 8), kGreen);
    frame({left, right});
    EXPECT_EQ(pixelsOf(kRed).size() + pixelsOf(kGreen).size(), 64u);
}

TEST_F(RasterTest, DesignUnitsScaleToTheFrameOnEachAxis) {
    // An 8 × 8 frame showing a 4 × 2 design: one unit is 2 pixels wide and 4 high.
    frame({solid(Rect(1, 0, 1, 1), kBlue)}, Size(4, 2));
    std::vector<std::pair<int, int>> expected{{2, 4}, {3, 4}, {2, 5}, {3, 5}, {2, 6}, {3, 6}, {2, 7}, {3, 7}};
    EXPECT_EQ(pixelsOf(kBlue), expected);
}

TEST_F(RasterTest, TransformsPlaceAndTurnTexturesExactlyWhenPixelsMeetTexels) {
    // A 3 × 2 picture of distinct texels; shown one to one, then turned a quarter clockwise.
    std::vector<Color4B> texels{kRed, kGreen, kBlue, kWhite, {10, 20, 30, 255}, {40, 50, 60, 255}};
    auto texture = makeTexture(3, 2, texels);
    Quad quad = textured(Rect(0, 0, 3, 2), texture.get(), Rect(0, 0, 3, 2));
    quad.transform = {1, 0, 0, 1, 1, 1};
    frame({quad});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(pixelAt(renderer, 1 + x, 5 + y), texels[y * 3 + x]) << x << "," << y;

    // Clockwise by 90 degrees about the origin, then moved up: x' = y, y' = −x + 6.
    quad.transform = {0, -1, 1, 0, 0, 6};
    frame({quad});
    // The picture's top row (red, green, blue) becomes its right column, top to bottom.
    EXPECT_EQ(pixelAt(renderer, 1, 2), kRed);
    EXPECT_EQ(pixelAt(renderer, 1, 3), kGreen);
    EXPECT_EQ(pixelAt(renderer, 1, 4), kBlue);
    EXPECT_EQ(pixelAt(renderer, 0, 2), kWhite);
}

TEST_F(RasterTest, SheetFramesNeverSampleTheirNeighbours) {
    // A two-frame strip, red | green; the green frame scaled up and moved by half a pixel
    // samples bilinearly but stays green to its edges.
    auto texture = makeTexture(2, 1, {kRed, kGreen});
    Quad quad = textured(Rect(0, 0, 1, 1), texture.get(), Rect(1, 0, 1, 1));
    quad.transform = {5.5f, 0, 0, 5.5f, 0.5f, 0.5f};
    frame({quad});
    EXPECT_FALSE(pixelsOf(kGreen).empty());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Color4B c = pixelAt(renderer, x, y);
            EXPECT_TRUE(c == kGreen || c == kBlack) << x << "," << y << " " << c;
        }
}

TEST_F(RasterTest, BlendingTintAndGreyscale) {
    auto halfWhite = makeTexture(1, 1, {{255, 255, 255, 128}});
    auto premultipliedHalfRed = makeTexture(1, 1, {{128, 0, 0, 128}});
    premultipliedHalfRed->setPremultipliedAlpha(true);
    auto orange = makeTexture(1, 1, {{255, 128, 0, 255}});

    struct Case {
        const char* what;
        Quad under, over;
        Color4B expected;
    };
    auto with = [](Quad q, auto change) {
        change(q);
        return q;
    };
    Quad full = solid(Rect(0, 0, 8, 8), kBlack);
    std::vector<Case> cases{
        {"straight alpha over black", full, textured(Rect(0, 0, 8, 8), halfWhite.get(), Rect(0, 0, 1, 1)),
         {128, 128, 128, 255}},
        {"premultiplied texture over white", solid(Rect(0, 0, 8, 8), kWhite),
         textured(Rect(0, 0, 8, 8), premultipliedHalfRed.get(), Rect(0, 0, 1, 1)), {255, 127, 127, 255}},
        {"solid colour at opacity 64 over blue", solid(Rect(0, 0, 8, 8), kBlue), solid(Rect(0, 0, 8, 8), {255, 0, 0, 64}),
         {64, 0, 191, 255}},
        {"additive saturates", solid(Rect(0, 0, 8, 8), {200, 100, 0, 255}),
         with(solid(Rect(0, 0, 8, 8), {100, 100, 100, 255}), [](Quad& q) { q.blend = BlendMode::Additive; }),
         {255, 200, 100, 255}},
        {"tint multiplies the texels", full,
         with(textured(Rect(0, 0, 8, 8), orange.get(), Rect(0, 0, 1, 1)), [](Quad& q) { q.color = {255, 128, 255, 255}; }),
         {255, 64, 0, 255}},
        {"greyscale weighs the channels", full,
         with(textured(Rect(0, 0, 8, 8), orange.get(), Rect(0, 0, 1, 1)), [](Quad& q) { q.greyscale = true; }),
         {151, 151, 151, 255}},
    };
    for (const Case& c : cases) {
        frame({c.under, c.over});
        EXPECT_EQ(pixelAt(renderer, 3, 3), c.expected) << c.what;
    }
}

TEST_F(RasterTest, GradientCornersBlendAcrossTheQuad) {
    Quad quad = solid(Rect(0, 0, 8, 8), kWhite);
    quad.cornerColors = std::array<Color4B, 4>{kRed, kGreen, kBlue, kWhite};
    frame({quad});
    // Near each corner its own colour dominates; the middle is the average.
    EXPECT_GT(pixelAt(renderer, 0, 7).r, 200);  // bottom-left red
    EXPECT_GT(pixelAt(renderer, 7, 7).g, 200);  // bottom-right green
    EXPECT_GT(pixelAt(renderer, 0, 0).b, 200);  // top-left blue
    Color4B top = pixelAt(renderer, 7, 0);
    EXPECT_GT(top.r + top.g + top.b, 600);  // top-right white
}

TEST_F(RasterTest, ClipsLimitDrawingAndNest) {
    auto halfTransparent = makeTexture(2, 1, {{0, 0, 0, 0}, kWhite});
    Quad everything = solid(Rect(0, 0, 8, 8), kRed);
    Quad rotated = solid(Rect(0, 0, 4, 4), kWhite);
    rotated.transform = {0, -1, 1, 0, 0, 8};  // still upright, but not by its own axes: stencil path

    struct Case {
        const char* what;
        std::function<void()> draw;
        size_t redPixels;
    };
    std::vector<Case> cases{
        {"upright rectangle (scissor)",
         [&] {
             renderer.pushClip(solid(Rect(2, 2, 3, 3), kWhite));
             renderer.drawQuad(everything);
             renderer.popClip();
         },
         9},
        {"shape drawn as a stencil",
         [&] {
             renderer.beginClip({});
             renderer.drawQuad(rotated);
             renderer.endClipShape();
             renderer.drawQuad(everything);
             renderer.popClip();
         },
         16},
        {"inverted stencil",
         [&] {
             renderer.beginClip({.inverted = true});
             renderer.drawQuad(rotated);
             renderer.endClipShape();
             renderer.drawQuad(everything);
             renderer.popClip();
         },
         48},
        {"alpha threshold keeps only the opaque half",
         [&] {
             renderer.beginClip({.alphaThreshold = 0.5f});
             renderer.drawQuad(textured(Rect(0, 0, 8, 8), halfTransparent.get(), Rect(0, 0, 2, 1)));
             renderer.endClipShape();
             renderer.drawQuad(everything);
             renderer.popClip();
         },
         32},
        {"nested: inside the scissor and outside the inverted shape",
         [&] {
             renderer.pushClip(solid(Rect(0, 0, 8, 2), kWhite));
             renderer.beginClip({.inverted = true});
             renderer.drawQuad(solid(Rect(0, 0, 2, 8), kWhite));
             renderer.endClipShape();
             renderer.drawQuad(everything);
             renderer.popClip();
             renderer.popClip();
         },
         12},
        {"popping restores the whole frame",
         [&] {
             renderer.pushClip(solid(Rect(0, 0, 8, 2), kWhite));
             renderer.beginClip({});
             renderer.drawQuad(rotated);
             renderer.endClipShape();
             renderer.popClip();
             renderer.popClip();
             renderer.drawQuad(everything);
         },
         64},
    };
    for (const Case& c : cases) {
        renderer.beginFrame(Size(8, 8));
        c.draw();
        renderer.endFrame();
        EXPECT_EQ(pixelsOf(kRed).size(), c.redPixels) << c.what;
    }
}

}  // namespace

// The fast paths (four pixels at a time) and the per-pixel path under a stencil give the same
// bits: a stencil that lets everything through changes nothing.
TEST(RasterPaths, AStencilThatCoversEverythingChangesNoPixel) {
    std::vector<Color4B> texels;
    for (int i = 0; i < 16 * 16; ++i)
        texels.push_back({uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 13), uint8_t((i * 37) % 256)});
    auto texture = makeTexture(16, 16, texels);
    std::vector<Quad> quads{solid(Rect(0, 0, 37, 23), {40, 90, 200, 255}),
                            textured(Rect(1, 1, 16, 16), texture.get(), Rect(0, 0, 16, 16)),
                            textured(Rect(0, 0, 16, 16), texture.get(), Rect(0, 0, 16, 16)),
                            solid(Rect(3, 2, 30, 7), {250, 10, 10, 100})};
    quads[2].transform = {0.9f, 0.5f, -0.5f, 0.9f, 20, 2};  // turned and scaled: filtered
    auto draw = [&](SdlRenderer& r, bool clipped) {
        r.beginFrame(Size(37, 23));
        if (clipped) {
            r.beginClip({.inverted = true});
            r.endClipShape();
        }
        for (const Quad& q : quads) r.drawQuad(q);
        if (clipped) r.popClip();
        r.endFrame();
        return r.frameImage().pixels();
    };
    SdlRenderer plain(37, 23), clipped(37, 23);
    EXPECT_EQ(draw(plain, false), draw(clipped, true));
}

TEST(RasterPaths, ClipsNestedBeyondTheStencilNeverShowTheirShape) {
    SdlRenderer renderer(4, 4);
    renderer.beginFrame(Size(4, 4));
    Quad shape = solid(Rect(0, 0, 2, 2), {255, 0, 0, 255});
    shape.transform = {0, -1, 1, 0, 0, 4};  // not upright by its own axes: a stencil each time
    for (int i = 0; i < 20; ++i) {
        renderer.beginClip({});
        renderer.drawQuad(shape);
        renderer.endClipShape();
    }
    for (int i = 0; i < 20; ++i) renderer.popClip();
    renderer.endFrame();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pixelAt(renderer, x, y), (Color4B{0, 0, 0, 255})) << x << "," << y;
}
