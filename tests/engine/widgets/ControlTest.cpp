/*
 * Drives ControlButton and ControlSlider with simulated touches at world points and checks which
 * events fire, which touches pass through, and how sprites, labels and values follow. The Controls
 * fixture writes the pictures and opens a running scene; its button() helper wires each button to
 * the clicks counter. Touches go straight into the current TouchDispatcher, so results can be
 * checked right after the call. Tests about swallowing register a Behind at priority 0, which is
 * asked after a button at its default of -128.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "../textures/PictureFixtures.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/Label.h"
#include "engine/scroll/ScrollView.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/ControlSlider.h"

using namespace engine;

namespace {

// Claims every touch behind the controls, to see what they swallow.
struct Behind : TargetedTouchDelegate {
    int began = 0;
    // The comma expression counts the touch and then returns true, which claims it.
    bool onTouchBegan(Touch*) override { return ++began, true; }
};

class Controls : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        pictures.png("button.png", 128, 52);
        pictures.png("track.png", 200, 20);
        pictures.png("progress.png", 196, 16);
        pictures.png("thumb.png", 24, 24);
        scene = runScene();
    }
    // A 128 × 52 button centred at (320, 400), counting its touch-up-inside events.
    ControlButton* button(Node* parent = nullptr) {
        // The second rect is the part that stretches. Here it starts in the top left corner, so
        // the left and top caps are 0, the right one is 128 - 61 = 67 and the bottom one 52 - 22 =
        // 30.
        auto* background = Scale9Sprite::create("button.png", Rect(0, 0, 128, 52), Rect(0, 0, 61, 22));
        ControlButton* b = ControlButton::create("确定", "Helvetica-Bold", 24, background);
        b->setPreferredSize({128, 52});
        b->setPosition(320, 400);
        b->addTargetWithActionForControlEvents(this, &Controls::clicked, kControlEventTouchUpInside);
        (parent ? parent : scene)->addChild(b);
        director->tick(0);
        return b;
    }
    void clicked(Ref*, ControlEvent) { ++clicks; }
    TouchDispatcher& touches() { return TouchDispatcher::current(); }

    // Built together with the fixture object, before SetUp runs, so the pictures can be written
    // there.
    PictureFixture pictures;
    Scene* scene = nullptr;
    int clicks = 0;
};

TEST_F(Controls, AButtonFiresOnlyWhenATouchThatBeganInsideEndsInside) {
    ControlButton* b = button();
    EXPECT_EQ(b->getContentSize(), Size(128, 52));
    EXPECT_EQ(b->getTouchPriority(), -128);
    struct Case {
        const char* what;
        Point down, up;
        int clicks;
    };
    // The button covers x 256..384 and y 374..426, half of 128 × 52 to each side of (320, 400).
    // The last case starts and ends one point inside opposite corners.
    const Case cases[] = {
        {"inside to inside", {320, 400}, {370, 420}, 1},
        {"inside to outside", {320, 400}, {320, 500}, 0},
        {"outside to inside", {100, 100}, {320, 400}, 0},
        {"edge of the box", {256 + 1, 374 + 1}, {384 - 1, 426 - 1}, 1},
    };
    for (const Case& c : cases) {
        // button() is called once for all cases, so the counter has to start again for each.
        clicks = 0;
        touches().touchBegan(0, c.down);
        touches().touchMoved(0, c.up);
        touches().touchEnded(0, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        // The highlight has to be gone after every sequence, also when the touch ended outside or
        // never belonged to the button.
        EXPECT_FALSE(b->isHighlighted()) << c.what;
    }
}

TEST_F(Controls, AButtonClaimsAndSwallowsOnlyWhileEnabledAndVisible) {
    Behind behind;
    touches().addTargetedDelegate(&behind, 0, true);
    Node* panel = Node::create();
    scene->addChild(panel);
    // The button sits in a panel so that its parent can be hidden while the button's own
    // visibility stays untouched.
    ControlButton* b = button(panel);

    touches().tap({320, 400});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(behind.began, 0);  // swallowed
    touches().tap({100, 100});
    EXPECT_EQ(behind.began, 1);  // a miss goes on

    b->setEnabled(false);
    touches().tap({320, 400});
    b->setEnabled(true);
    panel->setVisible(false);
    touches().tap({320, 400});
    panel->setVisible(true);
    EXPECT_EQ(clicks, 1);
    // One miss, one tap on the disabled button and one on the hidden panel have passed through.
    EXPECT_EQ(behind.began, 3);

    // Priority changes while running; a button removed by its own handler is safe.
    b->setTouchPriority(5);
    // At 5 the button comes after Behind at 0, which now claims and swallows the touch, so clicks
    // stays at 1. The change to -133 below puts the button in front again.
    touches().tap({320, 400});
    EXPECT_EQ(behind.began, 4);
    b->setTouchPriority(-133);
    // Added beside the clicked action from button(), so this tap both counts and removes the
    // button. Afterwards only the counter and the panel are looked at, as b may no longer exist.
    b->addHandler(kControlEventTouchUpInside, [b](Ref*, ControlEvent) { b->removeFromParent(); });
    touches().tap({320, 400});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(panel->getChildrenCount(), 0u);
}

TEST_F(Controls, AButtonScrolledOutOfItsViewTakesNoTouchThere) {
    // A view showing 200..300 (world y); the button, 52 high at y 400, half inside once moved.
    ScrollView* view = ScrollView::create({640, 100});
    view->setPosition(0, 200);
    scene->addChild(view);
    ControlButton* b = button(view->getContainer());
    b->setPosition(320, 90);  // world 264..316: the top 16 points lie above the view
    director->tick(0);
    // 310 is within the button's 264..316 but above the view's upper edge at 300, whereas 280 is
    // within both.
    touches().tap({320, 310});
    EXPECT_EQ(clicks, 0) << "the clipped part";
    touches().tap({320, 280});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, ButtonBackgroundsPerStateAndARuntimeReplacement) {
    ControlButton* b = button();
    Scale9Sprite* normal = b->getBackgroundSprite();
    EXPECT_EQ(normal->getContentSize(), Size(128, 52));
    EXPECT_EQ(static_cast<Label*>(b->getTitleLabel())->getString(), "确定");
    // The title sits in the middle of the button: 128 / 2 and 52 / 2.
    EXPECT_EQ(b->getTitleLabel()->getPosition(), Point(64, 26));

    auto* pressed = Scale9Sprite::create("button.png");
    b->setBackgroundSpriteForState(pressed, ControlState::Highlighted);
    touches().touchBegan(0, {320, 400});
    // Checked while the touch is still down, since the highlighted background gives way to the
    // normal one when it ends.
    EXPECT_EQ(b->getBackgroundSprite(), pressed);
    EXPECT_EQ(pressed->getContentSize(), Size(128, 52));
    touches().touchEnded(0, {320, 400});
    EXPECT_EQ(b->getBackgroundSprite(), normal);

    // A check box swaps its normal background; the old one leaves the button.
    RefPtr<Scale9Sprite> keptNormal(normal);
    auto* ticked = Scale9Sprite::create("button.png");
    b->setBackgroundSpriteForState(ticked, ControlState::Normal);
    EXPECT_EQ(b->getBackgroundSprite(), ticked);
    // keptNormal keeps the replaced sprite alive, so it can still be asked for its parent.
    EXPECT_EQ(normal->getParent(), nullptr);
    EXPECT_EQ(b->getContentSize(), Size(128, 52));

    // Child captions fade with the button.
    Label* caption = Label::create("3次", "Helvetica", 20);
    caption->setPosition(0, 6);
    b->addChild(caption);
    b->setOpacity(0);
    EXPECT_EQ(caption->getDisplayedOpacity(), 0);
}

TEST_F(Controls, SliderClampsItsValueAndDrawsProgressInProportion) {
    ControlSlider* s = ControlSlider::create("track.png", "progress.png", "thumb.png");
    ASSERT_NE(s, nullptr);
    s->setMinimumValue(0);
    s->setMaximumValue(120);
    // Centres the 196 wide progress picture on the 200 wide track: (200 - 196) / 2 = 2. Changing
    // the value must not move it.
    s->getProgressSprite()->setPositionX(2);
    scene->addChild(s);
    struct Case {
        float set, value, progressWidth, thumbX;
    };
    // Progress is a share of its own 196 points and the thumb a share of the track's 200. A value
    // of 30 out of 120 is a quarter, so 49 and 50; -5 and 500 are clamped to the ends of the range
    // first.
    for (Case c : {Case{60, 60, 98, 100}, {-5, 0, 0, 0}, {500, 120, 196, 200}, {30, 30, 49, 50}}) {
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->getValue(), c.value) << "set " << c.set;
        EXPECT_FLOAT_EQ(s->getProgressSprite()->getContentSize().width, c.progressWidth) << "set " << c.set;
        EXPECT_FLOAT_EQ(s->getThumbSprite()->getPositionX(), c.thumbX) << "set " << c.set;
    }
    EXPECT_FLOAT_EQ(s->getProgressSprite()->getPositionX(), 2);  // kept
    // The last case left the value at 30, so the new maximum has to pull it down to 20.
    s->setMaximumValue(20);  // the range shrinks under the value
    EXPECT_FLOAT_EQ(s->getValue(), 20);

    // Disabled: touches pass, setValue still works.
    s->setPosition(320, 200);  // spans x 220..420
    s->setEnabled(false);
    Behind behind;
    touches().addTargetedDelegate(&behind, 0, true);
    touches().tap({370, 200});
    EXPECT_EQ(behind.began, 1);
    s->setValue(5);
    EXPECT_FLOAT_EQ(s->getValue(), 5);
    s->setEnabled(true);
    std::vector<float> changes;
    // Added after setValue(5), so only the tap below can be recorded.
    s->addHandler(kControlEventValueChanged, [&changes, s](Ref*, ControlEvent) { changes.push_back(s->getValue()); });
    // (370 - 220) / 200 = 0.75, and three quarters of the range 0..20 is 15. Pressing and lifting
    // at one point must report a single change.
    touches().tap({370, 200});  // three quarters along
    EXPECT_EQ(changes, std::vector<float>{15});
    // Still the one touch from the disabled phase: the enabled slider swallowed this one.
    EXPECT_EQ(behind.began, 1);
}

}  // namespace
