/*
 * Checks how Scale9Sprite cuts a picture into a grid of three by three and lays the parts out at a
 * requested size. Each Slice pairs a target rect, whose y grows upwards from the sprite's bottom,
 * with a texture rect, whose y grows downwards from the picture's top. Cap insets describe the
 * stretching centre, and the caps are what remains around it. Pictures come from PictureFixture,
 * and the drawing itself is checked only through the renderer's quad count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../core/EngineFixture.h"
#include "../textures/PictureFixtures.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// Scale9Sprite. A failed comparison then shows each slice as its target rect, an arrow and its
// texture rect.
void PrintTo(const Scale9Sprite::Slice& s, std::ostream* out) {
    *out << "(" << s.rect.origin.x << "," << s.rect.origin.y << " " << s.rect.size.width << "x" << s.rect.size.height
         << " <- " << s.textureRect.origin.x << "," << s.textureRect.origin.y << " " << s.textureRect.size.width << "x"
         << s.textureRect.size.height << ")";
}
}  // namespace engine

namespace {

using Slice = Scale9Sprite::Slice;

class Scale9 : public enginetest::EngineTest {
protected:
    PictureFixture pictures;
};

TEST_F(Scale9, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    pictures.png("panel.png", 30, 20);
    Scene* scene = runScene();
    // Centre 10 × 4 at (8, 6): caps left 8, right 12, top 6, bottom 10.
    Scale9Sprite* s = Scale9Sprite::create("panel.png", Rect(0, 0, 30, 20), Rect(8, 6, 10, 4));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
    EXPECT_EQ(s->getAnchorPoint(), Point(0.5f, 0.5f));
    s->setPreferredSize({100, 50});
    EXPECT_EQ(s->getContentSize(), Size(100, 50));
    // The caps keep their sizes and the centre takes the rest: 100 - 8 - 12 = 80 wide and 50 - 6 -
    // 10 = 34 tall. The order counts, because the vectors are compared element by element: rows
    // from bottom to top, left to right within each.
    const std::vector<Slice> expected{
        // bottom row: 10 tall, from picture rows 10..20
        {Rect(0, 0, 8, 10), Rect(0, 10, 8, 10)},
        {Rect(8, 0, 80, 10), Rect(8, 10, 10, 10)},
        {Rect(88, 0, 12, 10), Rect(18, 10, 12, 10)},
        // middle row: stretched to 34
        {Rect(0, 10, 8, 34), Rect(0, 6, 8, 4)},
        {Rect(8, 10, 80, 34), Rect(8, 6, 10, 4)},
        {Rect(88, 10, 12, 34), Rect(18, 6, 12, 4)},
        // top row: 6 tall
        {Rect(0, 44, 8, 6), Rect(0, 0, 8, 6)},
        {Rect(8, 44, 80, 6), Rect(8, 0, 10, 6)},
        {Rect(88, 44, 12, 6), Rect(18, 0, 12, 6)},
    };
    EXPECT_EQ(s->slices(), expected);

    scene->addChild(s);
    auto& renderer = static_cast<NullRenderer&>(director->getRenderer());
    // Clears what was counted before, so the nine quads come from the single tick below.
    renderer.resetMetrics();
    director->tick(0);
    EXPECT_EQ(renderer.metrics().texturedQuads, 9u);
}

TEST_F(Scale9, ImageRectInsideAPictureAndSizesBelowTheCorners) {
    pictures.png("sheet.png", 64, 64);
    // Image rect 4 × 28 at (10, 20), centre 1 × 1 at (2, 10).
    Scale9Sprite* s = Scale9Sprite::create("sheet.png", Rect(10, 20, 4, 28), Rect(2, 10, 1, 1));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(4, 28));
    s->setContentSize({4, 100});
    const auto slices = s->slices();
    ASSERT_EQ(slices.size(), 9u);
    // Index 4 is the middle of the nine. Its texture origin adds the centre's offset to the image
    // rect's: 10 + 2 = 12 and 20 + 10 = 30.
    EXPECT_EQ(slices[4].textureRect, Rect(12, 30, 1, 1));  // the centre pixel of the image rect
    // What the caps leave over: 4 - 2 - 1 = 1 wide and 100 - 10 - 17 = 73 tall, starting above the
    // bottom cap at y 17.
    EXPECT_EQ(slices[4].rect, Rect(2, 17, 1, 73));  // caps: left 2, right 1, top 10, bottom 17

    // Narrower than its two side caps (2 + 1): the caps shrink in proportion, no centre.
    s->setContentSize({1.5f, 28});
    float width = 0;
    for (const Slice& slice : s->slices()) {
        // Adds up the bottom row only, as the rows above span the same width again. Shrunk in
        // proportion 2 : 1, the caps take 1 and 0.5.
        if (slice.rect.origin.y == 0) width += slice.rect.size.width;
    }
    EXPECT_FLOAT_EQ(width, 1.5f);
}

TEST_F(Scale9, OnlyACapRectStretchesTheMiddleThird) {
    pictures.png("button.png", 190, 96);
    Scale9Sprite* s = Scale9Sprite::create("button.png", Rect(0, 0, 190, 96));
    ASSERT_NE(s, nullptr);
    // Without insets the centre is a third of each side and starts after the first third: 190 / 3
    // is about 63.33 and 96 / 3 is 32.
    const Rect centre = s->getCapInsets();
    EXPECT_FLOAT_EQ(centre.origin.x, 190.f / 3);
    EXPECT_FLOAT_EQ(centre.size.width, 190.f / 3);
    EXPECT_FLOAT_EQ(centre.origin.y, 32);
    EXPECT_FLOAT_EQ(centre.size.height, 32);
    // A missing picture gives null instead of an empty sprite, so callers have to check the
    // result.
    EXPECT_EQ(Scale9Sprite::create("missing.png"), nullptr);
}

TEST_F(Scale9, OpacityAndColourCascadeToItsChildren) {
    pictures.png("panel.png", 30, 20);
    Scale9Sprite* s = Scale9Sprite::create("panel.png");
    Node* title = Node::create();
    s->addChild(title);
    s->setOpacity(100);
    s->setColor({10, 20, 30});
    // The title's own opacity and colour are never set here, so the displayed values must come
    // from the sprite.
    EXPECT_EQ(title->getDisplayedOpacity(), 100);
    EXPECT_EQ(title->getDisplayedColor(), (Color3B{10, 20, 30}));
}

}  // namespace
