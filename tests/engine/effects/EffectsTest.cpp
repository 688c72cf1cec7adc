/*
 * Checks two effects by what they leave behind: where a shaken node stands, and what colour a
 * greyed quad carries. The shake is read from the node's position frame by frame, during the
 * action, after it and after an early stop. Greyscale is checked first on single texels, then on a
 * quad passed to a shader program, and last through a whole frame, where a small renderer captures
 * the quad that a sprite draws.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../core/EngineFixture.h"
#include "engine/actions/IntervalActions.h"
#include "engine/effects/ShaderProgram.h"
#include "engine/effects/ShakyTiles3D.h"

using namespace engine;

namespace {

class Effects : public enginetest::EngineTest {};

TEST_F(Effects, ShakyTilesTrembleWithinTheirRangeAndLeaveTheNodeWhereItWas) {
    Scene* scene = runScene();
    Node* card = Node::create();
    card->setPosition(100, 200);
    scene->addChild(card);
    card->runAction(ShakyTiles3D::create(1.5f, Size(1, 1), 10, true));
    bool moved = false;
    // 60 frames cover 1.0 of the 1.5 seconds, so every look falls inside the shake. The extra
    // second afterwards takes it past its end.
    for (int frame = 0; frame < 60; ++frame) {
        director->tick(1.f / 60);
        const Point p = card->getPosition();
        EXPECT_LE(std::fabs(p.x - 100), 10);
        EXPECT_LE(std::fabs(p.y - 200), 10);
        moved = moved || p != Point(100, 200);
    }
    EXPECT_TRUE(moved);
    director->runFor(1);
    EXPECT_EQ(card->getPosition(), Point(100, 200));
    EXPECT_EQ(card->numberOfRunningActions(), 0u);

    // Stopped half-way, while a move runs too: the move's own path is kept.
    card->runAction(ShakyTiles3D::create(1, Size(1, 1), 10, true));
    card->runAction(MoveBy::create(1, Point(50, 0)));
    director->runFor(0.5);
    card->stopAllActions();
    // Half of the 50 point move is 25, so x is 125 once the tremble is taken off. Only the shake
    // touches y, so y must be back at exactly 200.
    EXPECT_NEAR(card->getPositionX(), 125, 0.5);
    EXPECT_FLOAT_EQ(card->getPositionY(), 200);
}

// The expected greys agree with 0.299 red + 0.587 green + 0.114 blue, rounded: 100, 150, 200 gives
// 29.9 + 88.05 + 22.8 = 140.75, so 141. Alpha goes through unchanged, even when it is 0.
TEST_F(Effects, GreyscaleUsesLuminanceKeepsAlphaAndDropsTheVertexColour) {
    struct Case {
        Color4B texel;
        uint8_t grey;
    };
    for (Case c : {Case{{255, 0, 0, 255}, 76}, {{0, 255, 0, 128}, 150}, {{0, 0, 255, 0}, 29},
                   {{255, 255, 255, 255}, 255}, {{100, 150, 200, 77}, 141}}) {
        const Color4B out = ShaderProgram::greyscale(c.texel);
        EXPECT_EQ(out.r, c.grey);
        EXPECT_EQ(out.g, c.grey);
        EXPECT_EQ(out.b, c.grey);
        EXPECT_EQ(out.a, c.texel.a);
    }
    Quad faded;
    faded.color = {200, 10, 10, 40};  // tinted and half faded out
    ShaderProgram* program = ShaderProgram::createGreyscale();
    EXPECT_TRUE(program->isGreyscale());
    EXPECT_NE(program, ShaderProgram::createGreyscale());  // one per sprite
    program->apply(faded);
    EXPECT_TRUE(faded.greyscale);
    EXPECT_EQ(faded.color, (Color4B{255, 255, 255, 255}));
    Quad plain;
    ShaderProgram::createStandard()->apply(plain);
    EXPECT_FALSE(plain.greyscale);
}

}  // namespace

#include "engine/sprites/Sprite.h"
#include "../textures/PictureFixtures.h"

namespace {

// Keeps the last quad drawn.
class LastQuad : public engine::NullRenderer {
public:
    // The quad belongs to the caller and must outlive every frame drawn with this renderer.
    explicit LastQuad(engine::Quad* out) : out_(out) {}
    void drawQuad(const engine::Quad& quad) override { *out_ = quad; }

private:
    engine::Quad* out_;
};

TEST_F(Effects, AGreyedSpriteIgnoresItsTintAndOpacity) {
    PictureFixture pictures;
    pictures.png("card.png", 8, 8);
    engine::Quad drawn;
    director->setRenderer(std::make_unique<LastQuad>(&drawn));
    Scene* scene = runScene();
    Sprite* card = Sprite::create("card.png");
    scene->addChild(card);
    card->setShaderProgram(ShaderProgram::createGreyscale());
    EXPECT_TRUE(card->isGreyscale());
    // Set after the shader, so the sprite holds a real tint and opacity when it draws, and the
    // white quad can only come from the program.
    card->setOpacity(30);
    card->setColor({255, 0, 0});
    // A step of 0 draws a frame without moving time on.
    director->tick(0);
    EXPECT_TRUE(drawn.greyscale);
    EXPECT_EQ(drawn.color, (Color4B{255, 255, 255, 255}));
}

}  // namespace
