// The tutorial overlay and the hooks that move it: its step table, what a tap does on a text
// step, on a pointing step and on a hidden overlay, and the waiting channels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/GXBaseLayer.h"
#include "Guide/GXGuideHub.h"
#include "Guide/GXLeadLayer.h"
#include "framework/FrameworkFixture.h"
#include "engine/base/Dictionary.h"
#include "engine/clipping/ClippingNode.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"

namespace {

// A guide-aware screen that only records the steps handed to it.
class StepRecorder : public GXBaseLayer {
public:
    GX_CREATE_FUNC(StepRecorder)
    void guideAction(int step) override { steps.push_back(step); }
    // Steps in the order the overlay handed them over. Recording is all this screen does: it never
    // calls nextGuide, so the overlay stays on its step until the test itself moves the hub.
    std::vector<int> steps;
};

// A hub that shows the overlay on the test's scene and records tab switches.
class TestHub : public GXGuideHub {
public:
    // Opens adoptGuide to the fixture, so that the overlay can be started on a bare scene without
    // a real hub screen around it.
    void show(engine::Node* host) { adoptGuide(host); }
    void setTabBarSelected(int tab) override { tabs.push_back(tab); }
    std::vector<int> tabs;
};

// A handler below the overlay: it must never see a touch while the overlay is on stage.
class Below : public engine::TargetedTouchDelegate {
public:
    // Claims the touch by returning true, so a count of 0 means the touch was taken before it got
    // here. Only the start of a touch is counted: one tap adds one.
    bool onTouchBegan(engine::Touch*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

// Each test starts with the overlay on step 0 and one registered screen. An accepted tap ends in
// that screen's guideAction, so screen->steps is the log of what the overlay let through, while
// moving on is done through the hub.
class LeadLayerTest : public frameworktest::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Frame and design size are equal, so the scale is 1 and the points given to tap() can be
        // compared directly with the node positions in the step table.
        director->setFrameSize({640, 1136});
        director->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ExactFit);
        scene = engine::Scene::create();
        director->runWithScene(scene.get());
        director->tick(0);
        hub = std::make_unique<TestHub>();
        // The hub is handed over as a bare pointer, and the fixture's unique_ptr remains the
        // owner.
        GXGuideHub::setCurrent(hub.get());
        hub->show(scene.get());
        screen = StepRecorder::create();
        scene->addChild(screen.get());
        hub->registerGuideScreen(screen.get());
        director->tick(0);
    }
    void TearDown() override {
        // The guide is finished and the static hub state reset while the hub object still exists,
        // because setCurrent was given a pointer that does not own it. hub.reset() therefore has
        // to come after both.
        hub->finishGuide();
        GXGuideHub::resetForTests();
        screen = nullptr;
        scene = nullptr;
        hub.reset();
        FrameworkTest::TearDown();
    }
    // Null once the guide has ended, so a test that runs past the last step must not go through
    // this pointer.
    GXLeadLayer* overlay() const { return hub->getLeadLayer(); }
    // Runs the guide up to `step` without asking the screen.
    void goTo(int step) {
        while (overlay()->getCurrentGuideIndex() < step) hub->nextGuide();
    }
    // The record is used unchecked, so `step` has to be an index the table holds.
    engine::Sprite* maskOf(int step) const { return overlay()->stepAt(step)->objectForKey<engine::Sprite>("mask"); }
    // A pointing step has no "content" entry and gives an empty string instead of a null access.
    std::string contentOf(int step) const {
        auto* content = overlay()->stepAt(step)->objectForKey<engine::String>("content");
        return content ? content->getString() : "";
    }
    void tap(engine::Point at) { engine::TouchDispatcher::current().tap(at); }

    engine::RefPtr<engine::Scene> scene;
    std::unique_ptr<TestHub> hub;
    engine::RefPtr<StepRecorder> screen;
};

struct StepRow {
    // Given in each row because the rows are not consecutive: 10 is followed by 12, so the
    // position in the array is not the step number.
    int index;
    const char* text;  // text steps: the line shown; pointing steps: nullptr
    const char* mask;
    // Expected place and scale of the mask sprite. Step 9's 1.5 × 102 + 16 gives x = 169, and step
    // 12's 640 - 60 - 40 gives 540. Text rows hold zeros that are not read.
    float x, y, scale;
};

// W × H = 640 × 1136; the sizes of the pictures are those of the generated content.
const StepRow kSteps[] = {
    {0, "银河擂台赛又开启了，我们一起去看看吧", nullptr, 0, 0, 0},
    {1, nullptr, "cardImage/card_list_item_bg.png", 320, 856, 1},
    {2, nullptr, "cardImage/card_list_item_bg.png", 320, 876, 1},
    {3, "每人打出自己的战斗力，最终比总战力的大小，这就是战斗的规则。", nullptr, 0, 0, 0},
    {4, "我们巩固一下，再战斗一次吧！", nullptr, 0, 0, 0},
    {5, nullptr, "cardImage/card_list_item_bg.png", 320, 876, 1},
    {6, "小boss来袭，打败大熊座可以获得青铜辉铠使卡牌！", nullptr, 0, 0, 0},
    {7, nullptr, "cardImage/card_list_item_bg.png", 320, 876, 1},
    {8, "我们换上刚获得的青铜辉铠使大熊座吧！", nullptr, 0, 0, 0},
    {9, nullptr, "homeImage/nav_button_2_1.png", 1.5f * 102 + 16, 60, 1},
    {10, nullptr, "cardjiaose/card_role_0.png", 104, 568, 0.6f},
    {12, nullptr, "cardImage/button_battle.png", 640 - 60 - 40, 832, 1.2f},
    {13, "我们实力还不够强，学习下如何升级吧", nullptr, 0, 0, 0},
    {14, nullptr, "cardjiaose/card_role_0.png", 104, 810, 0.6f},
    {15, nullptr, "cardImage/button_detail_change.png", 120, 170, 0.6f},
    {16, nullptr, "cardImage/shenji/update_item_bg.png", 160, 676, 1},
    {20, nullptr, "cardImage/button_big_update.png", 510, 170, 1},
    {21, "打副本，可以获得圣衣", nullptr, 0, 0, 0},
    {22, nullptr, "homeImage/nav_button_3_1.png", 269, 60, 1},
    {23, nullptr, "fightImage/fight_all_subnav_1.png", 225, 976, 1},
    {24, nullptr, "cardImage/card_list_item_bg.png", 320, 856, 1},
    {25, "我们穿上刚获得的大熊座圣衣吧！", nullptr, 0, 0, 0},
    {27, nullptr, "cardImage/card_add_sy.png", 454, 616, 1},
    {29, "新手教程到此结束，我们继续战斗吧！", nullptr, 0, 0, 0},
};

}  // namespace

TEST_F(LeadLayerTest, TheStepTableShowsEachStepsLineOrHighlight) {
    ASSERT_EQ(overlay()->getGuideArray()->count(), size_t(GXLeadLayer::kStepCount));
    for (const StepRow& row : kSteps) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(overlay()->isPointingStep(row.index), row.text == nullptr);
        if (row.text) {
            EXPECT_EQ(contentOf(row.index), row.text);
            // A text row is finished here; the mask checks below would compare its null picture
            // name.
            continue;
        }
        engine::Sprite* mask = maskOf(row.index);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->imageName(), row.mask);
        EXPECT_FLOAT_EQ(mask->getPositionX(), row.x);
        EXPECT_FLOAT_EQ(mask->getPositionY(), row.y);
        EXPECT_FLOAT_EQ(mask->getScale(), row.scale);
    }
    // The steps that come back are the very records, sprites included.
    for (auto [again, first] : {std::pair{26, 9}, {28, 12}, {30, 7}})
        EXPECT_EQ(overlay()->stepAt(again), overlay()->stepAt(first)) << again;
}

TEST_F(LeadLayerTest, ATextStepShowsThePanelAndAdvancesOnATapAnywhere) {
    // Step 0 is a text step and is already showing after SetUp, so no goTo is needed.
    EXPECT_TRUE(overlay()->getTextPanel()->isVisible());
    EXPECT_FALSE(overlay()->getClippingNode()->isVisible()) << "a text step shows no cut-out";
    EXPECT_EQ(overlay()->getTextLabel()->getString(), "银河擂台赛又开启了，我们一起去看看吧");
    EXPECT_EQ(overlay()->getCurrentArrow(), nullptr);
    tap({600, 1100});
    EXPECT_EQ(screen->steps, std::vector<int>{0});
}

TEST_F(LeadLayerTest, APointingStepActsOnlyInsideItsMasksBoxAndSwallowsEveryTouch) {
    Below below;
    // Below lives on this test's stack and is registered by address, so it has to be removed again
    // before the test returns.
    engine::TouchDispatcher::current().addTargetedDelegate(&below, 0, true);
    // goTo moves the hub directly and not by taps, so the screen's log is still empty when the
    // first tap comes.
    goTo(10);  // the lower line-up card, scaled 0.6
    ASSERT_FALSE(overlay()->getTextPanel()->isVisible());
    ASSERT_TRUE(overlay()->getClippingNode()->isVisible());
    EXPECT_EQ(overlay()->getClippingNode()->getStencil(), maskOf(10));
    ASSERT_NE(overlay()->getCurrentArrow(), nullptr);
    EXPECT_EQ(overlay()->getCurrentArrow()->imageName(), "homeImage/arrow.png");

    // The box is 240 × 320 at 0.6 round (104, 568): 144 × 192.
    for (engine::Point outside : {engine::Point{320, 100}, {104 + 73, 568}, {104, 568 + 97}, {169, 60}}) {
        // Half the box is 72 × 96, so its right edge is at 104 + 72 = 176 and its upper edge at
        // 568 + 96 = 664. The taps at x = 177 and y = 665 miss by one point, and (169, 60) is the
        // tab button that step 9 highlights.
        tap(outside);
        EXPECT_TRUE(screen->steps.empty()) << outside.x << "," << outside.y;
    }
    EXPECT_EQ(below.touches, 0) << "the tab bar and everything else stays blocked";
    // The tap lands on (33, 473), one point inside the left edge at 32 and the lower edge at 472.
    tap({104 - 71, 568 - 95});  // a corner of the box: the box counts, not the picture
    EXPECT_EQ(screen->steps, std::vector<int>{10});
    // The same step is reported twice because an accepted tap on a pointing step does not advance
    // the guide; that is left to the screen.
    tap({104, 568});
    EXPECT_EQ(screen->steps, (std::vector<int>{10, 10}));
    EXPECT_EQ(below.touches, 0);
    engine::TouchDispatcher::current().removeDelegate(&below);
}

TEST_F(LeadLayerTest, AHiddenOverlayStillSwallowsTapsButIgnoresThem) {
    Below below;
    engine::TouchDispatcher::current().addTargetedDelegate(&below, 0, true);
    goTo(2);
    hub->hiddenGuide();
    // This is the very centre of step 2's mask, a tap that would count if the overlay were
    // visible. The second tap is well outside it.
    tap({320, 876});
    tap({10, 10});
    EXPECT_TRUE(screen->steps.empty());
    EXPECT_EQ(below.touches, 0);
    engine::TouchDispatcher::current().removeDelegate(&below);
}

TEST_F(LeadLayerTest, TheArrowBouncesFromItsRestingPlaceEveryTimeItsStepShows) {
    goTo(9);
    // The pointer is read again after the step has changed, which relies on the arrow being kept
    // while it is out of the node tree.
    engine::Sprite* arrow = overlay()->getCurrentArrow();
    ASSERT_NE(arrow, nullptr);
    // Taken before any time has run, so it is the point the bounce starts from.
    const engine::Point rest = arrow->getPosition();
    EXPECT_FLOAT_EQ(arrow->getRotation(), -90);
    run(0.2);
    EXPECT_LT(arrow->getPositionY(), rest.y) << "step 9 bounces down";
    hub->nextGuide();  // half-way through the bounce
    EXPECT_EQ(arrow->getParent(), nullptr);
    goTo(26);
    EXPECT_EQ(overlay()->getCurrentArrow(), arrow) << "step 26 is step 9 again";
    // The comparison is exact: if the interrupted bounce left its offset behind, the arrow would
    // start lower here and drift further each time its step came back.
    EXPECT_EQ(arrow->getPosition(), rest);
    run(0.2);
    EXPECT_LT(arrow->getPositionY(), rest.y) << "it bounces again";
}

TEST_F(LeadLayerTest, AWaitingChannelHidesTheStepUntilItsScreenAnswers) {
    goTo(10);
    EXPECT_EQ(hub->guideWaitingIndex(), -1) << "nothing waits before a step asks";
    // Two names one letter apart: guideWatingIndex(channel) starts a wait, while
    // guideWaitingIndex() reads the state and gives -1 when nothing waits.
    hub->guideWatingIndex(GXGuideHub::kCardDetail);
    EXPECT_FALSE(overlay()->isVisible());
    EXPECT_FALSE(hub->answerOnChannel(GXGuideHub::kChooser)) << "another screen's answer changes nothing";
    EXPECT_EQ(overlay()->getCurrentGuideIndex(), 10);
    // The matching answer does three things at once: it clears the wait, moves from step 10 to 11
    // and shows the overlay again.
    EXPECT_TRUE(hub->answerOnChannel(GXGuideHub::kCardDetail));
    EXPECT_EQ(hub->guideWaitingIndex(), -1);
    EXPECT_EQ(overlay()->getCurrentGuideIndex(), 11);
    EXPECT_TRUE(overlay()->isVisible());
    // The first answer has cleared the wait, so a repeated reply finds nothing to match and cannot
    // skip step 11.
    EXPECT_FALSE(hub->answerOnChannel(GXGuideHub::kCardDetail)) << "a second answer does not advance again";
    EXPECT_EQ(overlay()->getCurrentGuideIndex(), 11);
}

TEST_F(LeadLayerTest, ARefusalWhileWaitingShowsTheSameStepAgain) {
    goTo(10);
    hub->guideWatingIndex(GXGuideHub::kCardDetail);
    hub->refusalOnChannel(GXGuideHub::kChooser);
    EXPECT_FALSE(overlay()->isVisible()) << "not the screen the step waits on";
    // A refusal on the right channel also ends the wait, but the index stays at 10 and the arrow
    // is back.
    hub->refusalOnChannel(GXGuideHub::kCardDetail);
    EXPECT_TRUE(overlay()->isVisible());
    EXPECT_EQ(overlay()->getCurrentGuideIndex(), 10);
    EXPECT_EQ(hub->guideWaitingIndex(), -1);
    ASSERT_NE(overlay()->getCurrentArrow(), nullptr);
    tap({104, 568});
    EXPECT_EQ(screen->steps, std::vector<int>{10}) << "the tap can be repeated";
}

TEST_F(LeadLayerTest, LazyNextGuideAdvancesAMomentLaterAndOnlyOnce) {
    goTo(1);
    hub->lazyNextGuide();
    EXPECT_FALSE(overlay()->isVisible());
    // The step is still 1 after 0.3 and has to be 2 by 0.5, so the delay may lie anywhere between
    // the two.
    run(0.3);
    EXPECT_EQ(overlay()->getCurrentGuideIndex(), 1);
    run(0.2);
    EXPECT_EQ(overlay()->getCurrentGuideIndex(), 2);
    EXPECT_TRUE(overlay()->isVisible());
    // Far longer than the delay, so a timer that repeated would have moved past step 2 by now.
    run(1);
    EXPECT_EQ(overlay()->getCurrentGuideIndex(), 2);
}

TEST_F(LeadLayerTest, TheGuideEndsAfterItsLastStepAndLaterHooksDoNothing) {
    goTo(30);
    EXPECT_TRUE(overlay()->isLastStep());
    hub->nextGuide();
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(hub->isGuideRunning());
    // From here on the hub has no overlay, and each of these hooks has to cope with that. The wait
    // request must not leave a channel set either.
    hub->nextGuide();
    hub->lazyNextGuide();
    hub->hiddenGuide();
    hub->guideWatingIndex(GXGuideHub::kCardDetail);
    EXPECT_EQ(hub->guideWaitingIndex(), -1);
    // Gives a delayed advance time to fire, had lazyNextGuide scheduled one without a guide.
    run(1);
    Below below;
    engine::TouchDispatcher::current().addTargetedDelegate(&below, 0, true);
    tap({320, 60});
    EXPECT_EQ(below.touches, 1) << "touches reach the screens again";
    engine::TouchDispatcher::current().removeDelegate(&below);
}

TEST_F(LeadLayerTest, TheOverlayLetsGoOfTouchesOffStageAndShowsItsStepOnReturn) {
    goTo(2);
    engine::RefPtr<engine::Scene> fight = engine::Scene::create();
    director->pushScene(fight.get());
    director->tick(0);
    director->tick(0);
    Below below;
    // Below is a plain touch delegate and not a node, so it hears touches whichever scene is
    // running. The tap is at the centre of step 2's mask, where an overlay still listening would
    // have taken it.
    engine::TouchDispatcher::current().addTargetedDelegate(&below, 0, true);
    tap({320, 876});
    EXPECT_EQ(below.touches, 1) << "a pushed scene gets its touches";
    // Removed before the pop, so the last tap is between the overlay and the screen alone.
    engine::TouchDispatcher::current().removeDelegate(&below);
    director->popScene();
    director->tick(0);
    director->tick(0);
    EXPECT_EQ(overlay()->getClippingNode()->getStencil(), maskOf(2));
    tap({320, 876});
    EXPECT_EQ(screen->steps, std::vector<int>{2});
}
