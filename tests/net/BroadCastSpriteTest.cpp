// The ticker in a bare scene on the manual clock: markup as labels side by side, chaining of
// messages, the 120 points-per-second move, repeat counts and the 0.5 s restart.
#include "Net/BroadCastSprite.h"

#include <gtest/gtest.h>

#include "../engine/support/TempDirectory.h"
#include "Model/BroadCastInfo.h"
#include "Model/GXUser.h"
#include "Model/JsonValue.h"
#include "Model/ModelDataTool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/Label.h"
#include "engine/support/FileUtils.h"
#include "engine/support/NotificationCenter.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"

namespace {

constexpr float kBarHeight = 60;
constexpr float kScreenWidth = 640;

// Gives each test fresh singletons and a background picture on disk. Tests put messages into the
// shared user's list first and then call showTicker, which builds the ticker from that list.
class BroadCastSpriteTest : public ::testing::Test {
protected:
    BroadCastSpriteTest() {
        engine::Director::getInstance()->reset();
        engine::NotificationCenter::resetForTests();
        GXUser::purgeSharedInstance();
        engine::FileUtils::resetForTests(dir_.path("writable"));
        engine::FileUtils::shared().addSearchPath(dir_.path());
        dir_.write(BroadCastSprite::kBackgroundImage, "");
        // Four bytes for each pixel of a 64 by 60 picture. The 60 in the buffer size repeats
        // kBarHeight, so the two have to change together.
        engine::Image(64, static_cast<int>(kBarHeight), std::vector<uint8_t>(64 * 60 * 4, 40))
            .writePng(dir_.path(BroadCastSprite::kBackgroundImage));
    }
    ~BroadCastSpriteTest() override {
        // Members are destroyed only after this body has run, so the scene is let go by hand,
        // before the director, textures and user data it relies on are reset.
        scene_ = nullptr;
        engine::Director::getInstance()->reset();
        engine::TextureCache::shared().removeAllTextures();
        engine::NotificationCenter::resetForTests();
        GXUser::purgeSharedInstance();
        engine::FileUtils::resetForTests(dir_.path("writable"));
    }

    // Returns the record itself so that a test can watch the ticker count its repeatCount down.
    static BroadCastInfo* addBroadcast(const std::string& title, int repeats) {
        BroadCastInfo* info = BroadCastInfo::create();
        info->title = title;
        info->repeatCount = repeats;
        GXUser::sharedInstance()->msgList->addObject(info);
        return info;
    }
    // A bare scene holding the ticker, on stage after the first frame.
    BroadCastSprite* showTicker() {
        scene_ = engine::Scene::create();
        BroadCastSprite* ticker = BroadCastSprite::create();
        EXPECT_TRUE(ticker);
        ticker->setAnchorPoint(engine::Point(0.5f, 0));
        scene_->addChild(ticker);
        engine::Director::getInstance()->runWithScene(scene_);
        // A frame of zero length puts the scene on stage without moving the clock, so labels are
        // still at their starting places when a test looks at them.
        engine::Director::getInstance()->tick(0);
        return ticker;
    }
    static void runFor(double seconds) { engine::Director::getInstance()->runFor(seconds); }
    static std::vector<engine::Label*> labels(const engine::Node* node) { return node->childrenOfKind<engine::Label>(); }
    // Answers null for no label and also for several, so a check on the result proves there is
    // exactly one.
    static engine::Label* onlyLabel(const engine::Node* node) {
        const auto found = labels(node);
        return found.size() == 1 ? found.front() : nullptr;
    }
    static float width(const engine::Node* node) { return node->getContentSize().width; }

    TempDirectory dir_;
    engine::RefPtr<engine::Scene> scene_;
};

TEST_F(BroadCastSpriteTest, ShowsColouredRunsAsLabelsSideBySide) {
    addBroadcast("A<color#FF0000>B</color>C", 1);
    BroadCastSprite* ticker = showTicker();

    // The runs form a chain, each label being the child of the one before. Moving the first
    // therefore moves the whole line.
    engine::Label* a = onlyLabel(ticker);
    ASSERT_TRUE(a);
    engine::Label* b = onlyLabel(a);
    ASSERT_TRUE(b);
    engine::Label* c = onlyLabel(b);
    ASSERT_TRUE(c);
    EXPECT_EQ(a->getString(), "A");
    EXPECT_EQ(b->getString(), "B");
    EXPECT_EQ(c->getString(), "C");
    EXPECT_EQ(a->getColor(), (engine::Color3B{255, 255, 255}));
    EXPECT_EQ(b->getColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_EQ(c->getColor(), (engine::Color3B{255, 255, 255}));
    for (engine::Label* label : {a, b, c}) {
        EXPECT_EQ(label->getAnchorPoint(), engine::Point(0, 0.5f));
        EXPECT_EQ(label->getFontName(), "Helvetica");
        EXPECT_EQ(label->getFontSize(), 18);
    }
    // The line starts just off the right edge, at x 640 and y 60 / 2 + 7 = 37.
    EXPECT_EQ(a->getPosition(), engine::Point(kScreenWidth, kBarHeight / 2 + 7));
    // A child's position is in its parent's coordinates: with a left-middle anchor, x equal to the
    // parent's width puts it right behind the parent's text.
    EXPECT_EQ(b->getPosition(), engine::Point(width(a), a->getContentSize().height / 2));
    EXPECT_EQ(c->getPosition(), engine::Point(width(b), b->getContentSize().height / 2));
}

TEST_F(BroadCastSpriteTest, MessagesFollowEachOtherAScreenWidthApartAndMoveAt120PointsASecond) {
    addBroadcast("first", 5);
    addBroadcast("skipped", 0);
    addBroadcast("<color#00FF00>second</color>", 5);
    BroadCastSprite* ticker = showTicker();

    engine::Label* first = onlyLabel(ticker);
    ASSERT_TRUE(first);
    // The message with no repeats left gets no label, so the third message hangs directly on the
    // first.
    engine::Label* second = onlyLabel(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getString(), "second");
    EXPECT_EQ(second->getPosition(), engine::Point(width(first) + kScreenWidth, first->getContentSize().height / 2));

    runFor(2);
    // Two seconds at 120 points are 240 points, which takes the first label from 640 to 400.
    EXPECT_NEAR(first->getPositionX(), kScreenWidth - 240, 0.01);
    EXPECT_NEAR(second->getPositionX(), width(first) + kScreenWidth, 0.01);  // moves with its parent
}

TEST_F(BroadCastSpriteTest, EachPassCountsARepeatAndTheNextStartsHalfASecondLater) {
    BroadCastInfo* twice = addBroadcast("twice", 2);
    BroadCastInfo* always = addBroadcast("always", 999999);
    BroadCastSprite* ticker = showTicker();
    // A pass ends when the last text has left on the left side: one screen width to enter, one as
    // the gap between the messages, plus both texts. Widths of 40 and 60 would give 1380 points,
    // or 11.5 seconds. A missing label gives 0, which the assertion below catches.
    const auto passLength = [&] {
        engine::Label* first = onlyLabel(ticker);
        engine::Label* second = first ? onlyLabel(first) : nullptr;
        return second ? width(first) + width(second) + 2 * kScreenWidth : 0;
    };
    const double passSeconds = passLength() / 120;
    ASSERT_GT(passSeconds, 0);

    // Stops 0.1 s after the end of the pass, inside the 0.5 s pause.
    runFor(passSeconds + 0.1);
    EXPECT_EQ(twice->repeatCount, 1);
    EXPECT_EQ(always->repeatCount, 999998);
    EXPECT_TRUE(labels(ticker).empty());  // the pause between passes
    runFor(0.5);
    ASSERT_TRUE(onlyLabel(ticker));
    EXPECT_EQ(onlyLabel(ticker)->getString(), "twice");

    // The second pass has been running for 0.1 s here. This goes past its end and the next pause,
    // to about 0.2 s into the third pass.
    runFor(passSeconds + 0.6);
    EXPECT_EQ(twice->repeatCount, 0);
    // Used up: only the other message is left.
    ASSERT_TRUE(onlyLabel(ticker));
    EXPECT_EQ(onlyLabel(ticker)->getString(), "always");
    EXPECT_TRUE(labels(onlyLabel(ticker)).empty());
}

TEST_F(BroadCastSpriteTest, WithNothingLeftToShowTheTickerStaysEmpty) {
    BroadCastInfo* once = addBroadcast("once", 1);
    BroadCastSprite* ticker = showTicker();
    // A single message has no gap to cross, so one screen width is enough. The 5 extra seconds
    // reach far beyond the pause after which a new pass would start.
    const double passSeconds = (width(onlyLabel(ticker)) + kScreenWidth) / 120;
    runFor(passSeconds + 5);
    EXPECT_EQ(once->repeatCount, 0);
    EXPECT_TRUE(labels(ticker).empty());
}

TEST_F(BroadCastSpriteTest, AnEmptyListWaitsForTheMessageListToArrive) {
    BroadCastSprite* ticker = showTicker();
    runFor(1);
    EXPECT_TRUE(labels(ticker).empty());

    // The server's user data brings the list ("freq" 0: for the whole run of the game).
    ModelDataTool::initGXUserWithJsonBoxValue(
        JsonValue::parse(R"({"msglist":[{"id":"9","title":"<color#FFCC00>news</color>","freq":0}]})"));
    // No frame runs between the data and this check, so the ticker must build its labels during
    // the call itself. The title also shows that a "freq" of 0 is not taken over as a repeatCount
    // of 0, which would be skipped.
    ASSERT_TRUE(onlyLabel(ticker));
    EXPECT_EQ(onlyLabel(ticker)->getString(), "news");
    EXPECT_EQ(onlyLabel(ticker)->getColor(), (engine::Color3B{255, 204, 0}));

    ticker->removeFromParent();  // leaving the stage stops listening
    // The fixture still holds the scene, so it is the removal and not the teardown that ends the
    // listening.
    EXPECT_EQ(engine::NotificationCenter::shared().observerCount("msgListResp"), 0u);
}

}  // namespace
