/*
 * Checks what a Sprite shows and where it is drawn, along with the frame animations and the
 * spinner built on it. Pictures and sheets are written by the fixture, and sheets go through the
 * shared SpriteFrameCache before a sprite asks for a frame by name. Geometry is tested by visiting
 * a node with a renderer that records quads, so nothing has to reach a screen. Timing is tested by
 * putting the sprite in a running scene and advancing the director by hand, then reading imageName
 * to see which frame is up.
 */
#include <gtest/gtest.h>

#include "../core/EngineFixture.h"
#include "../textures/PictureFixtures.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/core/Renderer.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/spinner/ActivityIndicator.h"

using namespace engine;

namespace {

// Keeps every quad a frame draws.
class RecordingRenderer : public Renderer {
public:
    std::vector<Quad> quads;
    // Clearing here means that a recorder used for several frames holds just the latest one.
    void beginFrame(Size) override { quads.clear(); }
    void drawQuad(const Quad& quad) override { quads.push_back(quad); }
    void pushClip(const Quad&) override {}
    void popClip() override {}
    void endFrame() override {}
};

class Sprites : public enginetest::EngineTest {
protected:
    PictureFixture files;

    // Visits the node directly with a default RenderState, outside any scene, so the recorded
    // transforms hold only what the node itself adds: position, anchor, flip and the like.
    std::vector<Quad> drawn(Node* node) {
        RecordingRenderer renderer;
        renderer.beginFrame({});
        node->visit(renderer, RenderState{});
        return renderer.quads;
    }
    // Frames "<prefix>1.png" … in one row of 10 × 10 cells.
    void frames(const std::string& plist, const std::string& prefix, int count) {
        // For i = 3 the entry is "{{20,0},{10,10}}": cells start at (i - 1) * 10 while names count
        // from 1.
        std::vector<PictureFixture::Frame> list;
        for (int i = 1; i <= count; ++i)
            list.emplace_back(prefix + std::to_string(i) + ".png", "{{" + std::to_string((i - 1) * 10) + ",0},{10,10}}");
        files.sheet(plist, list, count * 10, 10);
        // gtest's ASSERT_ macros work only in functions that return void, so this helper cannot
        // hand back a value as long as it uses one.
        ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile(plist));
    }
};

TEST_F(Sprites, FileSpritesTakeThePictureSizeAndMissingFilesGiveNothing) {
    files.png("welcome/login_bg.png", 64, 48);
    Sprite* sprite = Sprite::create("welcome/login_bg.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(64, 48));
    EXPECT_EQ(sprite->getAnchorPoint(), Point(0.5f, 0.5f));
    sprite->setPosition(100, 100);
    // The anchor is the centre, so the box starts half a size before the position: 100 - 32 = 68
    // and 100 - 24 = 76.
    EXPECT_EQ(sprite->boundingBox(), Rect(68, 76, 64, 48));
    EXPECT_EQ(sprite->imageName(), "welcome/login_bg.png");

    files.jpeg("welcome/qidong.jpg", 40, 30);
    EXPECT_EQ(Sprite::create("welcome/qidong.jpg")->getContentSize(), Size(40, 30));

    // A missing file and an unknown frame name both give null instead of an empty sprite, and the
    // log has to name what was asked for.
    LogCapture log;
    EXPECT_EQ(Sprite::create("cardjiaosebody/card_role_body_9.png"), nullptr);
    EXPECT_TRUE(log.contains("cardjiaosebody/card_role_body_9.png"));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);
    EXPECT_TRUE(log.contains("nope.png"));

    // A sprite without a picture is valid and can be given a size, but it yields no quad, so it
    // can serve as an invisible container.
    Sprite* empty = Sprite::create();
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    empty->setContentSize(Size(120, 80));
    EXPECT_EQ(empty->getContentSize(), Size(120, 80));
    EXPECT_TRUE(drawn(empty).empty());
}

TEST_F(Sprites, TrimmedAndRotatedFramesKeepTheirOriginalBox) {
    files.sheet("skill/skill05.plist",
                {{"skill05_00.png", "{{10,20},{30,20}}", true, "{2,-3}", "{40,40}"}}, 64, 64);
    ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile("skill/skill05.plist"));
    Sprite* sprite = Sprite::createWithSpriteFrameName("skill05_00.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 40));
    EXPECT_EQ(sprite->imageName(), "skill05_00.png");

    auto quads = drawn(sprite);
    ASSERT_EQ(quads.size(), 1u);
    const Quad& q = quads[0];
    // The stored (20 × 30) rectangle is turned back into the trimmed box at (7, 7), 30 × 20.
    EXPECT_EQ(q.textureRect, Rect(10, 20, 20, 30));
    // The 40 × 40 box centred on the anchor starts at -20 and the trimmed picture 7 further in, so
    // the left edge is at -13. applyToRect gives the upright bounds after the turn, hence 30 wide
    // and 20 high again.
    Rect placed = q.transform.applyToRect(q.rect);
    EXPECT_FLOAT_EQ(placed.getMinX(), 7 - 20);  // around the anchor: the sprite is drawn at 0,0
    EXPECT_FLOAT_EQ(placed.size.width, 30);
    EXPECT_FLOAT_EQ(placed.size.height, 20);
}

TEST_F(Sprites, AnimateShowsEachFrameInTurnAndKeepsTheLast) {
    frames("animationPvr/lightAnimation.plist", "light_", 4);
    auto& cache = SpriteFrameCache::shared();
    std::vector<SpriteFrame*> list;
    for (int i = 1; i <= 4; ++i) list.push_back(cache.spriteFrameByName("light_" + std::to_string(i) + ".png"));

    Scene* scene = runScene();
    Sprite* sprite = Sprite::createWithSpriteFrameName("light_1.png");
    scene->addChild(sprite);
    // Held in a RefPtr because the same animation is run a second time, after the first action has
    // ended.
    RefPtr<Animation> animation = Animation::create(list, 0.1f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    sprite->runAction(Animate::create(animation.get()));

    std::vector<std::string> seen;
    // Thirty ticks of 1/60 s make 0.5 s, enough to run past the 0.4 s of the animation and see
    // what stays afterwards.
    for (int frame = 0; frame < 30; ++frame) {
        director->tick(1.0f / 60);
        // Only changes are noted, so a skipped frame, a wrong order or a jump back at the end
        // would all show in the list.
        if (seen.empty() || seen.back() != sprite->imageName()) seen.push_back(sprite->imageName());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"light_1.png", "light_2.png", "light_3.png", "light_4.png"}));
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    EXPECT_EQ(sprite->imageName(), "light_4.png");

    // Asked to, it puts the frame it found back.
    sprite->setDisplayFrame(list[1]);
    // The sprite starts this run on light_2, so ending there and not on light_4 proves that the
    // earlier frame was restored.
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation.get()));
    director->runFor(1);
    EXPECT_EQ(sprite->imageName(), "light_2.png");
}

TEST_F(Sprites, LoopedAnimationsRepeatTheirFrames) {
    frames("a.plist", "f", 3);
    std::vector<SpriteFrame*> list;
    for (int i = 1; i <= 3; ++i) list.push_back(SpriteFrameCache::shared().spriteFrameByName("f" + std::to_string(i) + ".png"));
    Scene* scene = runScene();
    Sprite* sprite = Sprite::createWithSpriteFrame(list[0]);
    scene->addChild(sprite);
    // Three frames of 0.5 s played twice make six slots and 3 s in all.
    sprite->runAction(Animate::create(Animation::create(list, 0.5f, 2)));
    director->tick(1.6f);  // 4th of 6 slots: f1 again
    EXPECT_EQ(sprite->imageName(), "f1.png");
    // The total is now 3.2 s, past the end at 3 s, so the last frame of the second round stays.
    director->tick(1.6f);
    EXPECT_EQ(sprite->imageName(), "f3.png");
}

TEST_F(Sprites, FlipMirrorsInsideTheContentBox) {
    files.png("a.png", 10, 4);
    Sprite* sprite = Sprite::create("a.png");
    // With the anchor at the origin the content box starts at (0, 0), and the numbers below show
    // the flip alone.
    sprite->setAnchorPoint(Point());
    sprite->setFlipX(true);
    auto quads = drawn(sprite);
    ASSERT_EQ(quads.size(), 1u);
    // Mirroring maps x to 10 - x. The left edge lands on 10 and the right edge on 0, so the
    // picture is reversed while its box stays where it was.
    EXPECT_EQ(quads[0].transform.apply(Point(0, 0)), Point(10, 0));
    EXPECT_EQ(quads[0].transform.applyToRect(quads[0].rect), Rect(0, 0, 10, 4));
}

// Twelve frames of 0.1 s make a round of 1.2 s. The times are chosen to fall in the middle of a
// slot, where rounding cannot change the result.
TEST_F(Sprites, TheSpinnerCyclesItsTwelveFramesAndHidesWhenStopped) {
    frames("activity/ico_loading.plist", "loading_", 12);
    Scene* scene = runScene();
    ActivityIndicator* spinner = ActivityIndicator::create();
    ASSERT_NE(spinner, nullptr);
    scene->addChild(spinner);
    Sprite* sprite = spinner->getSprite();
    EXPECT_EQ(sprite->imageName(), "loading_1.png");
    EXPECT_FALSE(sprite->isVisible());

    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    director->tick(0);
    // 0.35 s is in the fourth slot, 0.3 to 0.4 s.
    director->tick(0.35f);
    EXPECT_EQ(sprite->imageName(), "loading_4.png");
    // One round is taken off: 1.35 - 1.2 = 0.15 s, which is in the second slot.
    director->tick(1.0f);  // 1.35 s: forever, so around again
    EXPECT_EQ(sprite->imageName(), "loading_2.png");

    spinner->stopAnimating();
    EXPECT_FALSE(sprite->isVisible());
    // Stopping must also remove the action, not just hide the sprite; otherwise the next start
    // would add a second one beside it.
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    spinner->startAnimating();  // again from the first frame
    director->tick(0);
    director->tick(0.05f);
    EXPECT_EQ(sprite->imageName(), "loading_1.png");

    // Touches are claimed only once the spinner is locked.
    EXPECT_FALSE(spinner->claimsTouch());
    spinner->setLocked(true);
    EXPECT_TRUE(spinner->claimsTouch());
}

}  // namespace
