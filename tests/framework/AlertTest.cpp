// The modal alert: layout, what each button reports, closing, and that nothing beneath it can
// be touched.

#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "Framework/GXAlertLayer.h"
#include "Framework/GXScene.h"
#include "ScreenHelpers.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"

using namespace frameworktest;

namespace {

// Tag and index go into two parallel lists, so entry i of both belongs to the same click. Empty
// lists therefore show that no button reported. The fixture holds one instance for a whole test,
// so entries of successive alerts pile up, and a test reads back() for the latest.
class RecordingDelegate : public GXAlertDelegate {
public:
    // The tag is read during the callback because the tests look at it after the alert has closed.
    void alertLayerClickedButtonAtIndex(engine::Node* alert, int index) override {
        tags.push_back(alert->getTag());
        indices.push_back(index);
    }
    std::vector<int> tags, indices;
};

// A screen that counts its live instances.
struct CountedScreen : engine::Layer, GXAlertDelegate {
    // Construction and destruction move this count, so it tells whether a screen was really
    // destroyed and not merely taken out of the scene.
    static inline int alive = 0;
    static CountedScreen* create() { return engine::createAutoreleased<CountedScreen>(); }
    CountedScreen() { ++alive; }
    ~CountedScreen() override { --alive; }
    void alertLayerClickedButtonAtIndex(engine::Node*, int) override {}
};

class Alerts : public FrameworkTest {
protected:
    // The base set-up comes first because the director used here belongs to the base fixture. The
    // tick of length zero runs one frame on the new scene without spending time, so the durations
    // in the tests count from zero.
    void SetUp() override {
        FrameworkTest::SetUp();
        scene = GXScene::create();
        director->runWithScene(scene);
        director->tick(0);
    }
    // The positions come in the order the buttons were created, which is not the order of the
    // captions in the call to showInLayer.
    std::vector<float> buttonXs(GXAlertLayer* alert) {
        std::vector<float> xs;
        for (size_t i = 0; i < alert->getMenuArrays()->count(); ++i) xs.push_back(buttonAt(alert, i)->getPositionX());
        return xs;
    }
    GXScene* scene = nullptr;
    RecordingDelegate delegate;
};

}  // namespace

TEST_F(Alerts, ButtonsAreLaidOutConfirmOtherCancel) {
    GXAlertLayer* three = GXAlertLayer::showInLayer(scene, "三个", "取消", "确认", "其他", &delegate, 7);
    ASSERT_EQ(three->getMenuArrays()->count(), 3u);
    EXPECT_EQ(captionOf(buttonAt(three, 0)), "确认");  // creation order: confirm, other, cancel
    EXPECT_EQ(captionOf(buttonAt(three, 2)), "取消");
    // Three buttons start at 128 and are 448/3 apart: 128 + 149.33 = 277.33 and 128 + 298.67 =
    // 426.67. The thirds have no exact float, hence the tolerance on the last two.
    std::vector<float> xs = buttonXs(three);
    EXPECT_FLOAT_EQ(xs[0], 128);
    EXPECT_NEAR(xs[1], 277.33f, 0.01f);
    EXPECT_NEAR(xs[2], 426.67f, 0.01f);
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(buttonAt(three, i)->getPositionY(), 60);
    three->removeFromParent();

    // With two buttons the places are 100 to either side of 288, so cancel stands at 388 here and
    // not at 426.67. Whole numbers allow the exact comparison.
    GXAlertLayer* two = GXAlertLayer::showInLayer(scene, "两个", "取消", "确认", &delegate);
    EXPECT_EQ(buttonXs(two), (std::vector<float>{188, 388}));
    EXPECT_EQ(captionsOf(two), (std::vector<std::string>{"确认", "取消"}));
    two->removeFromParent();

    GXAlertLayer* one = GXAlertLayer::showInLayer(scene, "一个");
    EXPECT_EQ(buttonXs(one), std::vector<float>{288});
    EXPECT_EQ(titleOf(one), "一个");
    EXPECT_EQ(one->getContentSize(), engine::Size(GXAlertLayer::kWidth, GXAlertLayer::kHeight));
    EXPECT_EQ(one->getZOrder(), GXAlertLayer::kZOrder);
    // The alert's anchor point is converted to world space, so this checks where the alert appears
    // on the screen, whatever its parent's own position is.
    EXPECT_EQ(one->convertToWorldSpaceAR({0, 0}), director->getWinCenter());
}

// The reported index does not follow the creation order: confirm is created first but reports 1,
// and cancel is created last but reports 0. A tap closes the alert, so each pass shows a new one.
TEST_F(Alerts, EachButtonReportsItsIndexAndCloses) {
    struct Case {
        const char* caption;
        int index;
    } cases[] = {{"确认", 1}, {"其他", 2}, {"取消", 0}};
    for (const auto& c : cases) {
        GXAlertLayer* alert = GXAlertLayer::showInLayer(scene, "问题", "取消", "确认", "其他", &delegate, 42);
        ASSERT_TRUE(tapButton(alert, c.caption));
        EXPECT_EQ(delegate.indices.back(), c.index) << c.caption;
        EXPECT_EQ(delegate.tags.back(), 42);
        EXPECT_TRUE(alertsOnScreen().empty());
    }
    // The type of the third argument decides its meaning: the int 5 becomes the tag, whereas a
    // float is the time until the alert closes. The count of three at the end is left from the
    // loop, so this tap closed the alert without reaching the fixture's delegate.
    GXAlertLayer* plain = GXAlertLayer::showInLayer(scene, "没有代理", 5);
    EXPECT_EQ(plain->getTag(), 5);
    ASSERT_TRUE(tapButton(plain, "确定"));
    EXPECT_TRUE(alertsOnScreen().empty());
    EXPECT_EQ(delegate.indices.size(), 3u);
}

TEST_F(Alerts, WithoutButtonsATapOrTheTimerCloses) {
    GXAlertLayer::showInLayer(scene, "自动关闭", 2.0f);
    // The two runs enclose the two-second limit: still open at 1.9 s, closed at 2.1 s.
    run(1.9);
    EXPECT_EQ(alertsOnScreen().size(), 1u);
    run(0.2);
    EXPECT_TRUE(alertsOnScreen().empty());

    GXAlertLayer::showInLayer(scene, "点击关闭", 0.0f);  // never closes by itself
    run(10);
    ASSERT_EQ(alertsOnScreen().size(), 1u);
    engine::TouchDispatcher::current().tap({10, 10});  // anywhere
    EXPECT_TRUE(alertsOnScreen().empty());
}

// The item covers the whole 640 × 1136 screen, so a tap that got past the alert would raise the
// count wherever it landed. The tap after closing proves that the item does react, so the earlier
// zero is the alert's doing.
TEST_F(Alerts, NothingBeneathAnAlertCanBeTapped) {
    int fired = 0;
    engine::Sprite* look = engine::Sprite::create();
    look->setContentSize({640, 1136});
    auto* cover = engine::MenuItemSprite::create(look, look, [&](engine::Ref*) { ++fired; });
    cover->setPosition(320, 568);
    auto* menu = engine::Menu::create({cover});
    menu->setPosition(0, 0);
    scene->addChild(menu);

    GXAlertLayer* alert = GXAlertLayer::showInLayer(scene, "模态", "取消", "确认", &delegate);
    engine::TouchDispatcher::current().tap({320, 900});
    engine::TouchDispatcher::current().tap({320, 568});
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(delegate.indices.empty());
    ASSERT_TRUE(tapButton(alert, "确认"));
    engine::TouchDispatcher::current().tap({320, 900});
    EXPECT_EQ(fired, 1);
}

TEST_F(Alerts, AScreenClosedUnderItsAlertStaysAliveUntilTheAlertCloses) {
    auto* screen = CountedScreen::create();
    scene->addChild(screen);
    GXAlertLayer* alert = GXAlertLayer::showInLayer(scene, "网络不给力!", nullptr, "重新连接", screen, -1);
    // The extra hold keeps the pointer valid while the scene lets go of its child. The screen is
    // also the alert's delegate, so it has to outlive its removal for the button to have someone
    // to report to.
    screen->retain();
    screen->removeFromParent();  // e.g. the back key closed the screen
    screen->release();
    EXPECT_EQ(CountedScreen::alive, 1);
    ASSERT_TRUE(tapButton(alert, "重新连接"));
    // The count is read after one more frame, not straight after the tap, so that references given
    // up at the end of a frame are gone too.
    director->tick(0);
    EXPECT_EQ(CountedScreen::alive, 0);
}
