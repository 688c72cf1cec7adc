// The small building blocks of the screens: the list menu's drag rule, the modal backdrop,
// the captioned picture buttons, the decorated backgrounds.

#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "Framework/GXAlphaLayer.h"
#include "Framework/GXBaseScene.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXMainCenterBaseLayer.h"
#include "Framework/GXMenu.h"
#include "Framework/GXScene.h"
#include "Framework/GXStarItem.h"
#include "ScreenHelpers.h"
#include "engine/sprites/Sprite.h"

using namespace frameworktest;

namespace {

class BuildingBlocks : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        scene = GXScene::create();
        director->runWithScene(scene);
        director->tick(0);
    }
    // A 100 × 100 item at the point that counts its activations.
    engine::MenuItemSprite* countingItem(engine::Point at, int* fired) {
        // The sprite has no picture, so its size is set by hand to give the item an area that can
        // be touched. The same sprite serves as the normal and the pressed look.
        engine::Sprite* look = engine::Sprite::create();
        look->setContentSize({100, 100});
        // The pointer itself is captured, so the caller's counter must live as long as the item
        // can still be tapped.
        auto* item = engine::MenuItemSprite::create(look, look, [fired](engine::Ref*) { ++*fired; });
        item->setPosition(at);
        return item;
    }
    engine::TouchDispatcher& touches() { return engine::TouchDispatcher::current(); }
    GXScene* scene = nullptr;
};

}  // namespace

// The limit is exclusive and holds in both directions: 10 points still fire, 11 do not. The item
// reaches from 450 to 550, so a finger at 511 or 489 is still on it, and only the travelled
// distance can have stopped the activation.
TEST_F(BuildingBlocks, ListMenuFiresUnlessTheFingerTravelledMoreThanTenPoints) {
    int fired = 0;
    engine::MenuItemSprite* item = countingItem({320, 500}, &fired);
    GXMenu* menu = GXMenu::create({item});
    menu->setPosition(0, 0);
    scene->addChild(menu);
    EXPECT_EQ(menu->getTouchPriority(), 1);

    struct Case {
        float dy;
        bool fires;
    } cases[] = {{10, true}, {-10, true}, {11, false}, {-11, false}, {0, true}};
    for (const auto& c : cases) {
        // The counter runs on through all cases, so each case looks at the difference.
        int before = fired;
        touches().touchBegan(1, {320, 500});
        touches().touchMoved(1, {320, 500 + c.dy});
        touches().touchEnded(1, {320, 500 + c.dy});
        EXPECT_EQ(fired - before, c.fires ? 1 : 0) << c.dy;
        // The item must be released whether it fired or not, otherwise a cancelled drag would
        // leave it looking pressed.
        EXPECT_FALSE(item->isSelected());
    }
    // Many small steps add up; a drag that comes back is still a drag.
    int before = fired;
    // Twelve steps of one point reach 512, then the finger returns to 500. No small step exceeds
    // ten and the final distance is zero, so a menu that judged only the last step or the end
    // point would not notice that the finger had been 12 points away.
    touches().touchBegan(1, {320, 500});
    for (int y = 501; y <= 512; ++y) touches().touchMoved(1, {320, float(y)});
    touches().touchMoved(1, {320, 500});
    touches().touchEnded(1, {320, 500});
    EXPECT_EQ(fired, before);
}

TEST_F(BuildingBlocks, BackdropSwallowsEveryTouch) {
    int fired = 0;
    auto* menu = engine::Menu::create({countingItem({320, 500}, &fired)});
    menu->setPosition(0, 0);
    scene->addChild(menu);
    auto* backdrop = GXAlphaLayer::create();
    scene->addChild(backdrop);
    // The same tap is made with and without the backdrop. The second one proves that the item was
    // there to be hit, so the first was stopped by the backdrop alone.
    touches().tap({320, 500});
    EXPECT_EQ(fired, 0);
    backdrop->removeFromParent();
    touches().tap({320, 500});
    EXPECT_EQ(fired, 1);
}

TEST_F(BuildingBlocks, StarItemPlacesItsPictureAndCaption) {
    auto* item = GXStarItem::create();
    item->setContentSize({120, 150});
    // The tag is given to the star item, yet the callback below reads it from the sender it
    // receives, so a screen can tell its items apart with one shared callback.
    item->setTag(7);
    scene->addChild(item);
    std::vector<int> tags;
    auto* picture = engine::Sprite::create("homeImage/msg_button.png");
    item->setTopSpriteWithName(picture, "背包", [&](engine::Ref* sender) {
        tags.push_back(static_cast<engine::Node*>(sender)->getTag());
    });
    auto labels = findAll<engine::Label>(item);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), "背包");
    // For the 120 × 150 item the caption sits at half the width on the bottom edge, (60, 0), and
    // the picture in the middle, (60, 75). The label is compared in the item's own space, the
    // picture in world space.
    EXPECT_EQ(labels[0]->getPosition(), engine::Point(60, 0));
    EXPECT_EQ(labels[0]->getFontSize(), 20);
    EXPECT_EQ(centreOf(picture), item->convertToWorldSpace({60, 75}));
    tapNode(picture);
    EXPECT_EQ(tags, std::vector<int>{7});

    // Both switches are set before the picture is given again, since that call builds the parts.
    // It replaces the old ones: one label is found afterwards, not two, now at the top edge, (60,
    // 150).
    item->setCaptionOnTop(true);
    item->setMenuEnabled(false);
    item->setTopSpriteWithName(engine::Sprite::create("homeImage/msg_button.png"), "上面", [&](engine::Ref*) {
        tags.push_back(0);
    });
    ASSERT_EQ(findAll<engine::Label>(item).size(), 1u);
    EXPECT_EQ(findAll<engine::Label>(item)[0]->getPosition(), engine::Point(60, 150));
    tapNode(findAll<engine::MenuItem>(item)[0]);
    EXPECT_EQ(tags.size(), 1u);  // the menu is disabled
    // Without a picture nothing is built, not even the caption, and the previous parts are
    // removed.
    item->setTopSpriteWithName(nullptr, "无", {});
    EXPECT_EQ(item->getChildrenCount(), 0u);
}

TEST_F(BuildingBlocks, ItemSpriteCentresItsTitleOnThePicture) {
    GXItemSprite* sprite = GXItemSprite::createWithTitle("homeImage/msg_bg2.png", "标题");
    ASSERT_NE(sprite, nullptr);
    engine::Label* title = sprite->getTitleLabel();
    EXPECT_EQ(title->getString(), "标题");
    // The title's box is as large as the picture, 576 × 260, and centred at half of each, (288,
    // 130). Vertical alignment therefore moves the text inside the box while the label stays where
    // it is.
    EXPECT_EQ(title->getDimensions(), engine::Size(576, 260));
    EXPECT_EQ(title->getPosition(), engine::Point(288, 130));
    sprite->setVerticalTextAlignment(engine::TextVAlignment::Top);
    EXPECT_EQ(title->getVerticalAlignment(), engine::TextVAlignment::Top);
    // A picture that cannot be found yields null instead of an item without a picture, so callers
    // have to check the result.
    EXPECT_EQ(GXItemSprite::createWithTitle("no/such.png", "x"), nullptr);
}

TEST_F(BuildingBlocks, DecoratedBackgroundsAndTheCentrePanel) {
    GXBaseScene* hub = GXBaseScene::create();
    scene->addChild(hub);
    // The indices used below are places in the order of the children, so adding or reordering a
    // sprite in the background shifts them.
    auto sprites = hub->childrenOfKind<engine::Sprite>();
    ASSERT_EQ(sprites.size(), 5u);  // backdrop, three stars, background
    EXPECT_EQ(sprites[0]->imageName(), "cardImage/get_card_bg.png");
    EXPECT_EQ(sprites[4], hub->getBackGroundSprite());
    EXPECT_EQ(sprites[4]->imageName(), "homeImage/home_bg.png");
    EXPECT_EQ(sprites[4]->getAnchorPoint(), engine::Point(0.5f, 0));
    EXPECT_EQ(sprites[4]->getPosition(), engine::Point(320, 0));
    EXPECT_EQ(sprites[1]->getPosition(), engine::Point(640 - 170, 1136 - 180));
    EXPECT_FLOAT_EQ(sprites[1]->getScale(), 0.7f);
    EXPECT_EQ(sprites[2]->getPosition(), engine::Point(320 - 290, 1136 - 270));
    EXPECT_EQ(sprites[3]->getPosition(), engine::Point(320 + 50, 568));
    // The first star twinkles after 4 s: nine frames of the star sheet at 1/24 s.
    EXPECT_EQ(sprites[1]->getDisplayFrame(), nullptr);
    // The run ends 0.02 s after the twinkle begins, less than the 0.042 s one frame lasts, so the
    // first picture is still showing. The second star has no frame yet, which shows that the stars
    // do not start together.
    run(4.02);
    ASSERT_NE(sprites[1]->getDisplayFrame(), nullptr);
    EXPECT_EQ(sprites[1]->imageName(), "star01.png");
    EXPECT_EQ(sprites[2]->getDisplayFrame(), nullptr);

    auto* centre = GXMainCenterBaseLayer::create();
    ASSERT_NE(centre->getCenterPanel(), nullptr);
    EXPECT_EQ(centre->getCenterPanel()->getAnchorPoint(), engine::Point(0, 0.5f));
    // The anchor is the middle of the left edge, so y is the panel's centre line: (1136 - 246) / 2
    // = 445.
    EXPECT_EQ(centre->getCenterPanel()->getPosition(), engine::Point(0, (1136 - 246) / 2.0f));
}
