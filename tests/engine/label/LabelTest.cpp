/*
 * Checks labels drawn from a font and labels cut from a digit strip, mostly through the content
 * size they report after creation and after later changes. Expected heights come from the font's
 * own line height, while expected widths rely on ideographs being one em wide. The drawing test
 * puts a label on a running scene and reads both its texture's pixels and the quad counter of a
 * renderer that draws nothing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../core/EngineFixture.h"
#include "../textures/PictureFixtures.h"
#include "engine/core/Renderer.h"
#include "engine/label/Font.h"
#include "engine/label/Label.h"

using namespace engine;

namespace {

class Labels : public enginetest::EngineTest {
protected:
    PictureFixture files;
};

TEST_F(Labels, SizesFollowTheTextTheBoxAndLaterChanges) {
    auto font = Font::forName("Helvetica");
    const float lh = font->lineHeight(24);
    std::string text;
    for (int i = 0; i < 20; ++i) text += "银币";  // 40 ideographs: 17 + 17 + 6

    Label* wrapped = Label::create(text, "Helvetica", 24, Size(414, 0), TextHAlignment::Left);
    // The width is that of the box, not of the widest line (17 × 24 = 408). A box height of 0
    // leaves the height free, so it becomes three lines, rounded up.
    EXPECT_EQ(wrapped->getContentSize(), Size(414, std::ceil(3 * lh)));
    EXPECT_EQ(wrapped->getAnchorPoint(), Point(0.5f, 0.5f));

    Label* measured = Label::create("中文", "Helvetica-Bold", 32);
    // The plain font's line height serves for the bold label too, since both names share one
    // metric.
    EXPECT_EQ(measured->getContentSize(), Size(64, std::ceil(font->lineHeight(32))));

    Label* boxed = Label::create("中", "Arial", 20, Size(300, 50), TextHAlignment::Center, TextVAlignment::Center);
    EXPECT_EQ(boxed->getContentSize(), Size(300, 50));

    measured->setString("中文中文");
    EXPECT_EQ(measured->getContentSize().width, 128);
    measured->setFontSize(50);
    // The four ideographs set before are kept: 4 × 50 = 200.
    EXPECT_EQ(measured->getContentSize(), Size(200, std::ceil(font->lineHeight(50))));
    // At 207 wide, 8 × 24 = 192 fits and a ninth ideograph would need 216, so 40 characters take
    // five lines.
    wrapped->setDimensions(Size(414 / 2, 0));
    EXPECT_EQ(wrapped->getLayout().lines.size(), 5u);  // 8 a line
    wrapped->setString("");
    // Empty text keeps the fixed width, but the free height falls to 0 and not to one line.
    EXPECT_EQ(wrapped->getContentSize(), Size(207, 0));
}

TEST_F(Labels, TextIsDrawnFromItsLayoutInItsColour) {
    Scene* scene = runScene();
    Label* label = Label::create("中A", "Helvetica", 24);
    label->setColor(Color3B{247, 243, 140});
    label->enableShadow(Point(0, -4), 1, 1);
    scene->addChild(label);
    const Texture* texture = label->getTextTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), label->getContentSize());
    // Some pixels are covered, and the picture is white (the colour comes from the quad).
    int covered = 0;
    // A pixel is four bytes with alpha last. White is expected where alpha is 0 as well, so that
    // blending at glyph edges cannot pull in a dark colour.
    for (size_t i = 0; i < texture->image()->pixels().size(); i += 4) {
        if (texture->image()->pixels()[i + 3] > 0) ++covered;
        EXPECT_EQ(texture->image()->pixels()[i], 255);
    }
    EXPECT_GT(covered, 20);
    // The cast is unchecked and holds as long as the fixture runs the director with a
    // NullRenderer.
    auto& renderer = static_cast<NullRenderer&>(director->getRenderer());
    // The counters are cleared so that the two quads come from this one tick.
    renderer.resetMetrics();
    director->tick(0);
    EXPECT_EQ(renderer.metrics().texturedQuads, 2u);  // shadow and text
}

// Strips: width = characters × glyph width, height = glyph height; ":" is the glyph after "9".
TEST_F(Labels, DigitStripSizesAndGlyphs) {
    struct Strip {
        const char* file;
        int w, h;
        const char* text;
    } strips[] = {
        {"numeric/numeric_1.png", 16, 22, "1:"},     {"numeric/numeric_2.png", 19, 22, "1234"},
        {"numeric/numeric_3.png", 22, 26, "99"},     {"numeric/numeric_4.png", 32, 48, "0:"},
        {"numeric/numeric_5.png", 48, 66, "105"},    {"numeric/fight_final.png", 40, 56, "12345"},
        {"numeric/ranknum_1.png", 48, 64, "1"},      {"numeric/ranknum_4.png", 40, 54, "10"},
        {"homeImage/jjc_ico_norank.png", 128, 46, "0"},
    };
    for (const auto& s : strips) {
        // This picture holds a single glyph, so it is made one glyph wide and the check for the
        // colon, the eleventh glyph, does not apply.
        const bool single = std::string(s.file).find("norank") != std::string::npos;
        files.png(s.file, single ? s.w : s.w * 11, s.h);
        LabelAtlas* label = LabelAtlas::create(s.text, s.file, s.w, s.h, '0');
        ASSERT_NE(label, nullptr) << s.file;
        EXPECT_EQ(label->getContentSize(), Size(float(std::strlen(s.text) * size_t(s.w)), float(s.h))) << s.file;
        EXPECT_EQ(label->getAnchorPoint(), Point(0, 0));
        if (!single) {
            // The index is the distance from the start character: ':' - '0' is 10, so with glyphs
            // 16 wide the rectangle starts at x = 160.
            EXPECT_EQ(label->glyphRect(':'), Rect(float(10 * s.w), 0, float(s.w), float(s.h))) << s.file;
        }
    }
    LabelAtlas* label = LabelAtlas::create("0:", "numeric/numeric_4.png", 32, 48, '0');
    label->setString("12:30");
    EXPECT_EQ(label->getContentSize(), Size(160, 48));
    EXPECT_EQ(label->glyphRect('3'), Rect(96, 0, 32, 48));
    EXPECT_FALSE(label->glyphRect('A'));  // beyond the strip: a blank
    // A space lies before '0' in the character set, so its index would be negative; it is a blank
    // like the letter beyond the end.
    EXPECT_FALSE(label->glyphRect(' '));
    // A picture that cannot be loaded gives null, not a label without glyphs, so callers have to
    // check.
    EXPECT_EQ(LabelAtlas::create("1", "numeric/missing.png", 16, 22, '0'), nullptr);
}

}  // namespace
