/*
 * Checks which world points a clipping node lets through and in what order it draws. Each test
 * starts from a running scene with one half-transparent mask picture. The helper hangs a node with
 * that mask as stencil in the scene, and tests then query single points or tick the director. For
 * draw order a journalling renderer replaces the director's own, so the clip calls and the quads
 * land in one list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "../textures/PictureFixtures.h"
#include "engine/actions/IntervalActions.h"
#include "engine/clipping/ClippingNode.h"
#include "engine/layers/Layer.h"
#include "engine/sprites/Sprite.h"

using namespace engine;

namespace {

// Notes the clipping calls and what is drawn between them.
class JournalRenderer : public NullRenderer {
public:
    // The list is borrowed, not owned: it has to outlive any drawing done through this renderer.
    explicit JournalRenderer(std::vector<std::string>* out) : out_(out) {}
    void drawQuad(const Quad& quad) override {
        out_->push_back(quad.texture ? "textured quad" : "solid quad");
        NullRenderer::drawQuad(quad);
    }
    void beginClip(const ClipOptions& options) override {
        // Ten times the threshold, cut to an int, keeps the expected lines short: 0.4 is written
        // as 4, and further decimals are lost.
        out_->push_back(std::string("begin clip") + (options.inverted ? " inverted" : "") + " threshold " +
                        std::to_string(int(options.alphaThreshold * 10)));
    }
    void endClipShape() override { out_->push_back("end shape"); }
    void popClip() override { out_->push_back("pop clip"); }

private:
    std::vector<std::string>* out_;
};

class Clipping : public enginetest::EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since it fetches and resets the director that runScene()
        // needs.
        EngineTest::SetUp();
        // 20 × 10: the left half transparent (alpha 0), the right half at alpha 200.
        std::vector<uint8_t> rgba(20 * 10 * 4, 255);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) rgba[size_t(y * 20 + x) * 4 + 3] = x < 10 ? 0 : 200;
        pictures.write("mask.png", "");
        Image(20, 10, rgba).writePng(pictures.path("mask.png"));
        scene = runScene();
    }
    // A clipping node at (100, 100) whose stencil is the mask picture at (10, 5) (its centre),
    // so the mask covers x 0..20, y 0..10 of the node's space.
    ClippingNode* clipper(float threshold, bool inverted) {
        Sprite* stencil = Sprite::create("mask.png");
        stencil->setPosition(10, 5);
        ClippingNode* node = ClippingNode::create(stencil);
        node->setAlphaThreshold(threshold);
        node->setInverted(inverted);
        node->setPosition(100, 100);
        node->addChild(LayerColor::create({0, 0, 0, 120}, 200, 200));
        scene->addChild(node);
        return node;
    }
    PictureFixture pictures;
    Scene* scene = nullptr;
};

TEST_F(Clipping, TheMaskIsTheStencilsQuadsCountedWhereTheirAlphaPassesTheThreshold) {
    struct Case {
        float threshold;
        bool inverted;
        Point world;
        bool shown;
    };
    // World (115, 105) is (15, 5) in the node, in the half with alpha 200, about 0.78 of full: it
    // passes 0.4 and fails 0.9. World (105, 105) is (5, 5), in the transparent half, and (130,
    // 105) lies beyond the mask's right edge at 120.
    const Case cases[] = {
        {1, false, {115, 105}, true},   {1, false, {105, 105}, true},    // the whole quad counts
        {1, false, {130, 105}, false},  {0.4f, false, {115, 105}, true},  // alpha 200 > 0.4
        {0.4f, false, {105, 105}, false},                                  // alpha 0 is cut away
        {0.4f, true, {105, 105}, true}, {0.4f, true, {115, 105}, false},  // inverted
        {0.4f, true, {300, 300}, true}, {0.9f, false, {115, 105}, false}, // 200 / 255 < 0.9
    };
    for (const Case& c : cases) {
        ClippingNode* node = clipper(c.threshold, c.inverted);
        EXPECT_EQ(node->showsPointInWorld(c.world), c.shown)
            << "threshold " << c.threshold << (c.inverted ? " inverted" : "") << " at " << c.world.x << "," << c.world.y;
        // Each round builds its own clipper, so the old one leaves the scene first.
        node->removeFromParent();
    }
}

TEST_F(Clipping, EmptyStencilsAndNoStencil) {
    // A stencil that draws nothing covers no point, so all is cut, or all shown once inverted. A
    // null stencil is different: it turns clipping off, even when not inverted.
    ClippingNode* node = ClippingNode::create(Node::create());  // the guide's empty stencil
    scene->addChild(node);
    EXPECT_FALSE(node->showsPointInWorld({10, 10}));
    node->setInverted(true);
    EXPECT_TRUE(node->showsPointInWorld({10, 10}));
    node->setStencil(nullptr);
    node->setInverted(false);
    EXPECT_TRUE(node->showsPointInWorld({10, 10}));
}

TEST_F(Clipping, DrawsTheStencilAsAShapeThenTheContentInsideTheClip) {
    std::vector<std::string> drawn;
    director->setRenderer(std::make_unique<JournalRenderer>(&drawn));
    clipper(0.4f, true);
    // The stencil's sprite gives the textured quad and the colour layer the solid one. Content
    // drawn before "end shape" would count as part of the mask.
    director->tick(0);
    EXPECT_EQ(drawn, (std::vector<std::string>{"begin clip inverted threshold 4", "textured quad", "end shape",
                                               "solid quad", "pop clip"}));
}

TEST_F(Clipping, TheStencilRunsItsActionsWithTheNode) {
    ClippingNode* node = clipper(1, false);
    director->tick(0);
    node->getStencil()->runAction(ScaleTo::create(1, 3));
    director->runFor(1);
    EXPECT_FLOAT_EQ(node->getStencil()->getScale(), 3);
    // At scale 3 the 20-wide mask spans x -20 to 40 around its centre at 10. The point is at x 35,
    // which the unscaled mask would miss.
    EXPECT_TRUE(node->showsPointInWorld({100 + 10 + 25, 105}));  // grown around its centre
    // The extra reference keeps the stencil alive for the last check once its node has gone.
    RefPtr<Node> stencil(node->getStencil());
    node->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
}

}  // namespace
