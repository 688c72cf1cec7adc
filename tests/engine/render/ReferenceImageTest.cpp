// One small scene with every kind that draws, rendered through the director and compared with
// the checked-in picture bit for bit. After a deliberate change of the drawing, run the suite
// with GX_UPDATE_REFERENCE=1 to write the new picture, look at it, and check it in.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../core/EngineFixture.h"
#include "../support/TempDirectory.h"
#include "RenderFixture.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/Font.h"
#include "engine/label/Label.h"
#include "engine/clipping/ClippingNode.h"
#include "engine/effects/ShaderProgram.h"
#include "engine/layers/Layer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scroll/ScrollView.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/support/FileUtils.h"
#include "engine/textures/TextureCache.h"

using namespace engine;
using namespace rendertest;

namespace {

// Frame size and design size both come from these two numbers, so one design unit is one pixel. A
// reference picture of another size stops the comparison at its size checks.
constexpr int kWidth = 160, kHeight = 300;

// A 24 × 24 ring with a soft edge, orange to purple from left to right: rotations, flips and
// alpha all show.
RefPtr<Texture> ringTexture() {
    std::vector<Color4B> pixels;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // The centre 11.5 lies midway between pixels 0 and 23. Alpha is full at distance 8 and
            // falls to zero at 5 and 11: pixel (19, 11) has d ≈ 7.52, alpha ≈ 0.839, stored as
            // 213.
            float d = std::hypot(x - 11.5f, y - 11.5f);
            float alpha = std::clamp(1 - std::fabs(d - 8) / 3, 0.0f, 1.0f);
            // At x = y = 23 the channels reach 117, 212 and 230, so no cast to uint8_t wraps.
            pixels.push_back({uint8_t(255 - x * 6), uint8_t(120 + y * 4), uint8_t(x * 10), uint8_t(alpha * 255)});
        }
    // A marker in the top-left corner tells orientation apart.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pixels[size_t(y) * 24 + x] = {255, 255, 255, 255};
    return makeTexture(24, 24, pixels);
}

// Gives each test a renderer of its own inside the director, plus a temporary directory that
// serves as a search path for files the scene loads by bare name.
class ReferenceImageTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::resetForTests(dir.path("writable"));
        FileUtils::shared().addSearchPath(dir.path());
        director->setFrameSize(Size(kWidth, kHeight));
        director->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
        auto owned = std::make_unique<SdlRenderer>(kWidth, kHeight);
        // The plain pointer has to be taken before the move, which leaves `owned` null. The
        // director owns the renderer from then on; the tests only read pixels through this
        // pointer.
        renderer = owned.get();
        director->setRenderer(std::move(owned));
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The texture cache and the file utilities are shared between tests, so what this test
        // loaded or set up would otherwise carry over into the next one.
        TextureCache::shared().removeAllTextures();
        FileUtils::resetForTests(dir.path("writable"));
    }

    // A digit strip "0123456789" of 6 × 8 glyphs: glyph n has n + 1 white bars.
    void writeDigitStrip() {
        std::vector<uint8_t> rgba(60 * 8 * 4, 0);
        // The bound of 6 keeps a glyph inside its own cell, so digits 5 to 9 all fill their six
        // columns. Rows 0 and 7 stay transparent.
        for (int digit = 0; digit < 10; ++digit)
            for (int bar = 0; bar <= digit && bar < 6; ++bar)
                for (int y = 1; y < 7; ++y) {
                    // For digit 2, bar 1, y 1 the column is 2 * 6 + 1 = 13, so the byte offset is
                    // (60 + 13) * 4 = 292.
                    uint8_t* p = &rgba[(size_t(y) * 60 + size_t(digit * 6 + bar)) * 4];
                    p[0] = p[1] = p[2] = p[3] = 255;
                }
        Image(60, 8, rgba).writePng(dir.path("digits.png"));
    }

    // Any visible change here alters the picture compared with every-kind.png, which then has to
    // be written anew. The scene is returned as a plain pointer that both callers hand straight to
    // runWithScene.
    Scene* buildScene() {
        auto* scene = Scene::create();
        scene->addChild(LayerGradient::create({20, 30, 80, 255}, {90, 20, 40, 255}));
        auto* panel = LayerColor::create({255, 255, 255, 90}, 140, 60);
        panel->setPosition(10, 170);
        scene->addChild(panel);

        RefPtr<Texture> ring = ringTexture();
        auto placed = [&](Node* node, float x, float y) {
            node->setPosition(x, y);
            scene->addChild(node);
            return node;
        };
        placed(Sprite::createWithTexture(ring.get()), 20, 20);
        auto* turned = placed(Sprite::createWithTexture(ring.get()), 55, 20);
        turned->setRotation(30);
        turned->setScale(1.5f, 0.8f);
        // `placed` returns a Node*, while setFlipX needs the Sprite; the cast holds because the
        // argument is created as a Sprite on this same line.
        auto* flipped = static_cast<Sprite*>(placed(Sprite::createWithTexture(ring.get()), 95, 20));
        flipped->setFlipX(true);
        auto* tinted = placed(Sprite::createWithTexture(ring.get()), 130, 20);
        tinted->setColor({80, 255, 120});
        tinted->setOpacity(160);
        // A child follows its parent's rotation and scale.
        auto* parent = placed(Sprite::createWithTexture(ring.get()), 30, 70);
        parent->setRotation(-45);
        parent->setScale(1.2f);
        auto* child = Sprite::createWithTexture(ring.get());
        child->setPosition(30, 12);
        // Together with the parent's 1.2 this gives a scale of 0.6, so the 24-pixel ring shows
        // about 14 pixels wide.
        child->setScale(0.5f);
        parent->addChild(child);
        // A frame stored turned in its sheet: the 24 × 12 top half of the ring, packed sideways.
        std::vector<Color4B> sheetPixels(12 * 24);
        const Image* ringImage = ring->image();
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 12; ++x) {
                // Stored pixel (x, y) shows picture pixel (y, 11 − x) of the top half.
                const uint8_t* p = &ringImage->pixels()[(size_t(11 - x) * 24 + size_t(y)) * 4];
                sheetPixels[size_t(y) * 12 + x] = {p[0], p[1], p[2], p[3]};
            }
        auto sheet = makeTexture(12, 24, sheetPixels);
        // The rect gives the size of the upright picture, 24 × 12, although its texels fill 12 ×
        // 24 in the sheet; the `true` marks the frame as turned.
        auto* frame = SpriteFrame::create(sheet.get(), Rect(0, 0, 24, 12), true, Point(), Size(24, 12));
        placed(Sprite::createWithSpriteFrame(frame), 80, 70);
        // The two rings lie 8 and 4 units apart and overlap, so additive light also falls on
        // additive light, not just on the background.
        for (Point at : {Point(115, 70), Point(123, 74)}) {
            auto* glow = Sprite::createWithTexture(ring.get());
            glow->setBlendFunc(BlendFunc::additive());
            placed(glow, at.x, at.y);
        }
        auto* grey = Sprite::createWithTexture(ring.get());
        grey->setShaderProgram(ShaderProgram::createGreyscale());
        placed(grey, 140, 110);

        auto* label = Label::create("你好，世界 42", "Helvetica", 18);
        label->setColor({255, 230, 90});
        placed(label, 80, 200);
        auto* bold = Label::create("Bold", "Helvetica-Bold", 14);
        bold->setRotation(-10);
        placed(bold, 40, 150);
        // The strip must be on disk before the atlas label below asks for it by name.
        writeDigitStrip();
        // Each character picks its cell by its distance from '0', so the final '9' jumps to column
        // 54 of the strip and shows that glyphs are looked up, not taken in sequence.
        placed(LabelAtlas::create("0123459", "digits.png", 6, 8, '0'), 60, 140);

        // Clipped: bars cut to a rotated square, and a panel with a round hole.
        auto* square = LayerColor::create({0, 0, 0, 255}, 30, 30);
        // With the anchor honoured, (40, 110) is the square's centre and it turns about that
        // point. Its corners reach about 21 units out, to x 19 and 61, while the bars run from 10
        // to 70 and are cut on both sides.
        square->ignoreAnchorPointForPosition(false);
        square->setAnchorPoint({0.5f, 0.5f});
        square->setPosition(40, 110);
        square->setRotation(45);
        auto* clip = ClippingNode::create(square);
        for (int i = 0; i < 5; ++i) {
            auto* bar = LayerColor::create(i % 2 ? Color4B{255, 80, 80, 255} : Color4B{250, 250, 250, 255}, 60, 6);
            bar->setPosition(10, 92 + i * 8);
            clip->addChild(bar);
        }
        scene->addChild(clip);
        auto* hole = Sprite::createWithTexture(ring.get());
        hole->setPosition(90, 110);
        auto* inverted = ClippingNode::create(hole);
        inverted->setInverted(true);
        // Ring alpha reaches 0.5 between radius 6.5 and 9.5, so that band and the opaque marker
        // are cut out, while the panel still shows inside the ring.
        inverted->setAlphaThreshold(0.5f);
        auto* covered = LayerColor::create({60, 200, 220, 255}, 30, 30);
        covered->setPosition(75, 95);
        inverted->addChild(covered);
        scene->addChild(inverted);

        // Along the top: a scalable panel, a scroll view's window onto taller stripes, particles.
        auto* panelFrame = SpriteFrame::createWithTexture(ring.get(), Rect(0, 0, 24, 24));
        // The insets split the frame into thirds of 8 pixels. At 70 × 36 the corners keep their
        // size and the centre stretches to 54 × 20.
        auto* scalable = Scale9Sprite::createWithSpriteFrame(panelFrame, Rect(8, 8, 8, 8));
        scalable->setContentSize(Size(70, 36));
        placed(scalable, 45, 270);
        auto* stripes = Node::create();
        stripes->setContentSize(Size(40, 80));
        for (int i = 0; i < 10; ++i) {
            auto* stripe = LayerColor::create(i % 2 ? Color4B{255, 200, 0, 255} : Color4B{0, 160, 255, 255}, 40, 8);
            stripe->setPosition(0, float(i * 8));
            stripes->addChild(stripe);
        }
        // The window is 10 units narrower than the stripes and half as tall, so missing clipping
        // would show at once.
        auto* view = ScrollView::create(Size(30, 40), stripes);
        view->setPosition(95, 250);
        scene->addChild(view);
        ParticleConfig sparks;
        // The life of 1 second outlasts the half second the reference test runs, so sparks are
        // caught in flight, partway through their fade. The variances must spread them identically
        // on every run for a bitwise match.
        sparks.maxParticles = 24;
        sparks.life = 1;
        sparks.angle = 90;
        sparks.angleVariance = 50;
        sparks.speed = 30;
        sparks.speedVariance = 10;
        sparks.startSize = 6;
        sparks.startColor = {1, 0.8f, 0.3f, 1};
        sparks.endColor = {1, 0.2f, 0.1f, 0};
        sparks.additive = true;
        placed(ParticleSystem::createWithConfig(sparks, ring.get()), 145, 250);
        return scene;
    }

    TempDirectory dir;
    SdlRenderer* renderer = nullptr;
};

TEST_F(ReferenceImageTest, EveryDrawableKindMatchesTheReferencePicture) {
    // Without a suitable font the labels would come out differently and the comparison would fail
    // for reasons unrelated to the drawing.
    if (Font::forName("Helvetica")->isFallbackMetric()) GTEST_SKIP() << "no CJK font installed";
    director->runWithScene(buildScene());
    director->runFor(0.5);  // the particles fly for half a second

    const std::string reference = std::string(GX_RENDER_REFERENCE_DIR) + "/every-kind.png";
    // Being set is enough, whatever the value, so even GX_UPDATE_REFERENCE=0 overwrites the
    // picture. The run then ends as skipped, since nothing was compared.
    if (std::getenv("GX_UPDATE_REFERENCE")) {
        ASSERT_TRUE(renderer->writePng(reference));
        GTEST_SKIP() << "wrote " << reference;
    }
    std::ifstream file(reference, std::ios::binary);
    ASSERT_TRUE(file) << reference << " is missing; run with GX_UPDATE_REFERENCE=1 to make it";
    std::stringstream bytes;
    bytes << file.rdbuf();
    auto expected = Image::decode(bytes.str(), reference);
    ASSERT_TRUE(expected);
    Image actual = renderer->frameImage();
    // Equal sizes are needed before the loop below, which indexes the expected pixels by the
    // actual picture's length and would read past the end of a smaller one.
    ASSERT_EQ(actual.width(), expected->width());
    ASSERT_EQ(actual.height(), expected->height());
    size_t differing = 0;
    // Steps over whole RGBA pixels, so one that differs in several channels counts once.
    for (size_t i = 0; i < actual.pixels().size(); i += 4)
        differing += !std::equal(&actual.pixels()[i], &actual.pixels()[i] + 4, &expected->pixels()[i]);
    if (differing) {
        std::string written = dir.path("actual.png");
        auto kept = std::filesystem::temp_directory_path() / "gx-render-actual.png";
        actual.writePng(kept.string());
        ADD_FAILURE() << differing << " pixels differ from " << reference << "; this frame is in " << kept;
    }
}

TEST_F(ReferenceImageTest, TheSameSceneAtTheSameTimeGivesTheSameFileBitForBit) {
    director->runWithScene(buildScene());
    // A tick of 0 draws a frame without advancing time, so the sparks stay put and both files show
    // the same moment. Anything left over from the first frame would make the second differ.
    director->tick(0);
    ASSERT_TRUE(renderer->writePng(dir.path("first.png")));
    director->tick(0);
    ASSERT_TRUE(renderer->writePng(dir.path("second.png")));
    auto read = [&](const std::string& name) {
        std::ifstream in(dir.path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Two failed reads would both give empty strings and pass the equality check, so one must be
    // shown to hold data.
    EXPECT_FALSE(read("first.png").empty());
    EXPECT_EQ(read("first.png"), read("second.png"));
}

}  // namespace

namespace {

TEST_F(ReferenceImageTest, AGradientLayerShowsItsTwoColoursFromTopToBottom) {
    auto* scene = Scene::create();
    scene->addChild(LayerGradient::create({40, 64, 140, 255}, {120, 36, 80, 255}));
    director->runWithScene(scene);
    director->tick(0);
    // The pixel centres at the ends lie half a pixel inside, so within a step of the colours.
    auto close = [](Color4B a, Color4B b) {
        // The uint8_t channels widen to int before subtracting, so a negative difference is kept
        // for std::abs. Red changes most, 80 over 300 rows, and half a row shifts it by only about
        // 0.13.
        return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1 && a.a == b.a;
    };
    EXPECT_TRUE(close(pixelAt(*renderer, 0, 0), {40, 64, 140, 255})) << pixelAt(*renderer, 0, 0);
    EXPECT_TRUE(close(pixelAt(*renderer, kWidth - 1, kHeight - 1), {120, 36, 80, 255}))
        << pixelAt(*renderer, kWidth - 1, kHeight - 1);
}

}  // namespace
