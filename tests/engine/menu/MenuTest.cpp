/*
 * Drives menus with synthetic touches and direct calls, and checks which item reacts and in what
 * order. Items write their selection changes and activations to a journal owned by the fixture,
 * and a counting delegate at priority 0 shows which touches a menu lets pass. Menus stand at the
 * origin, so item positions are scene coordinates. Scene and journal are new for each test, but
 * the default font for text items belongs to the whole process and is put back by the test that
 * changes it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "../textures/PictureFixtures.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"

using namespace engine;

namespace {

// A list stand-in: claims every touch without swallowing, as table views do.
struct Table : TargetedTouchDelegate {
    int began = 0, ended = 0;
    // Returning true claims the touch, which is what entitles this delegate to hear its end as
    // well.
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
    void onTouchEnded(Touch*) override { ++ended; }
};

// Records its state changes and activations.
class JournalItem : public MenuItemSprite {
public:
    // The sprite has no picture, so the size set by hand is what gives the item its touch area.
    // One sprite serves as both normal and selected image. The journal is held as a plain pointer
    // and has to outlive any use of the item.
    static JournalItem* create(std::vector<std::string>* journal, std::string name, Size size = {120, 80}) {
        Sprite* look = Sprite::create();
        look->setContentSize(size);
        auto* item = new JournalItem();
        // The callback copies the name at this point; the move into the member further down would
        // leave it nothing to copy if it came first.
        item->init(look, look, nullptr, [journal, name](Ref*) { journal->push_back("activate " + name); });
        // Set after init, so init must not lead to selected() or unselected(), which use this
        // pointer without a check.
        item->journal_ = journal;
        item->name_ = std::move(name);
        item->autorelease();
        return item;
    }
    void selected() override {
        // The base class changes the state first, so an entry in the journal means that the change
        // has already been made.
        MenuItemSprite::selected();
        journal_->push_back("selected " + name_);
    }
    void unselected() override {
        MenuItemSprite::unselected();
        journal_->push_back("unselected " + name_);
    }

private:
    std::vector<std::string>* journal_ = nullptr;
    std::string name_;
};

class Menus : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }
    // A menu at (0, 0), so items use the scene's coordinates.
    Menu* menuWith(std::initializer_list<MenuItem*> items) {
        Menu* menu = Menu::create(items);
        menu->setPosition(0, 0);
        scene->addChild(menu);
        return menu;
    }
    TouchDispatcher& touches() { return TouchDispatcher::current(); }

    Scene* scene = nullptr;
    std::vector<std::string> journal;
};

TEST_F(Menus, ClaimOnlyTouchesOnVisibleEnabledItemsOfAVisibleEnabledMenu) {
    Table table;
    // The menu at its default priority is asked before this delegate, so the counter rises just
    // for touches that the menu did not claim.
    touches().addTargetedDelegate(&table, 0, false);
    auto* shown = JournalItem::create(&journal, "shown");
    auto* hidden = JournalItem::create(&journal, "hidden");
    auto* disabled = JournalItem::create(&journal, "disabled");
    auto* clear = JournalItem::create(&journal, "clear");
    shown->setPosition(100, 100);
    hidden->setPosition(300, 100);
    hidden->setVisible(false);
    disabled->setPosition(500, 100);
    disabled->setEnabled(false);
    clear->setPosition(100, 300);
    clear->setOpacity(0);  // an invisible hit area still works
    // The item's opacity passes down to its image, so nothing of it is drawn even though it can
    // still be tapped.
    EXPECT_EQ(clear->getNormalImage()->getDisplayedOpacity(), 0);
    // An extra parent lets a case hide an ancestor while the menu itself stays visible and
    // enabled.
    Node* holder = Node::create();
    scene->addChild(holder);
    Menu* menu = Menu::create({shown, hidden, disabled, clear});
    menu->setPosition(0, 0);
    holder->addChild(menu);
    EXPECT_EQ(touches().effectivePriority(menu), Menu::kDefaultPriority);

    // Rows run in order and the last three share state: one disables the menu, the next enables it
    // again but hides its parent, and the last shows the parent. An item of 120 × 80 centred on
    // (100, 100) covers x from 40 to 160 and y from 60 to 140, so (160, 140) is its far corner and
    // counts as inside, while x = 161 is out.
    struct Case {
        const char* what;
        Point at;
        std::function<void()> before;
        bool activates;
    } cases[] = {
        {"visible item", {100, 100}, [] {}, true},
        {"item edge", {160, 140}, [] {}, true},
        {"just outside", {161, 100}, [] {}, false},
        {"hidden item", {300, 100}, [] {}, false},
        {"disabled item", {500, 100}, [] {}, false},
        {"transparent item", {100, 300}, [] {}, true},
        {"disabled menu", {100, 100}, [&] { menu->setEnabled(false); }, false},
        {"hidden ancestor", {100, 100}, [&] { menu->setEnabled(true); holder->setVisible(false); }, false},
        {"shown again", {100, 100}, [&] { holder->setVisible(true); }, true},
    };
    for (const auto& c : cases) {
        c.before();
        journal.clear();
        // The table's counter is not reset between rows, so the difference is what gets compared.
        const int tableBefore = table.began;
        touches().tap(c.at);
        // Activation is the last thing a tap records, so the final entry decides; rfind from
        // position 0 tests for a prefix.
        const bool activated = !journal.empty() && journal.back().rfind("activate", 0) == 0;
        EXPECT_EQ(activated, c.activates) << c.what;
        // The menu swallows what it claims; misses reach the list beneath.
        EXPECT_EQ(table.began - tableBefore, c.activates ? 0 : 1) << c.what;
    }
}

TEST_F(Menus, AListAtZeroClaimsWithoutSwallowingAndTheMenuAtOneInItsCellStillFires) {
    Table table;
    touches().addTargetedDelegate(&table, 0, false);
    auto* button = JournalItem::create(&journal, "cell button");
    button->setPosition(200, 200);
    Menu* cellMenu = menuWith({button});
    // Lower numbers are asked first, so at 1 the menu comes after the list at 0. It still hears
    // the touch because the list claims without swallowing.
    cellMenu->setTouchPriority(1);
    touches().tap(Point(200, 200));
    EXPECT_EQ(table.began, 1);
    EXPECT_EQ(table.ended, 1);
    EXPECT_EQ(journal.back(), "activate cell button");

    // A priority changed after creation applies at once: ahead of the list, the list hears nothing.
    cellMenu->setHandlerPriority(-130);
    touches().tap(Point(200, 200));
    // The count stays at 1 from the first tap: at -130 the menu was asked before the list and
    // swallowed the touch.
    EXPECT_EQ(table.began, 1);
}

TEST_F(Menus, OneNodeCanBeTheNormalAndTheSelectedImage) {
    Sprite* look = Sprite::create();
    look->setContentSize(Size(120, 80));
    Label* title = Label::create("竞技场", "Helvetica-Bold", 24);
    title->setTag(10);
    look->addChild(title);
    MenuItemSprite* item = MenuItemSprite::create(look, look);
    // A node passed for both images is added as a child once, since it can have just one parent.
    EXPECT_EQ(item->getChildrenCount(), 1u);
    EXPECT_EQ(item->getContentSize(), Size(120, 80));
    EXPECT_EQ(look->getPosition(), Point(0, 0));
    item->selected();
    // Selecting normally hides the normal image and shows the selected one. When both are the same
    // node, hiding it would make the whole button vanish.
    EXPECT_TRUE(look->isVisible());
    item->unselected();
    EXPECT_TRUE(look->isVisible());
    EXPECT_EQ(look->getChildByTag(10), title);

    // Distinct images: the selected one shows while selected, the disabled one while disabled.
    Sprite* normal = Sprite::create();
    Sprite* pressed = Sprite::create();
    Sprite* off = Sprite::create();
    MenuItemSprite* three = MenuItemSprite::create(normal, pressed, off, {});
    three->selected();
    EXPECT_EQ(std::make_tuple(normal->isVisible(), pressed->isVisible(), off->isVisible()),
              std::make_tuple(false, true, false));
    // Selection is ended before disabling, so the second comparison shows the effect of the
    // disabled state alone.
    three->unselected();
    three->setEnabled(false);
    EXPECT_EQ(std::make_tuple(normal->isVisible(), pressed->isVisible(), off->isVisible()),
              std::make_tuple(false, false, true));
    // Replacing the normal image of a shared node keeps it as the selected one.
    MenuItemSprite* shared = MenuItemSprite::create(look, look);
    shared->setNormalImage(normal);
    EXPECT_EQ(shared->getChildrenCount(), 2u);
}

TEST_F(Menus, TheEndUnselectsThenActivatesAndMovesRetarget) {
    auto* a = JournalItem::create(&journal, "a");
    auto* b = JournalItem::create(&journal, "b");
    a->setPosition(100, 100);
    b->setPosition(300, 100);
    // A tab re-selects itself from its callback and must stay selected.
    a->setCallback([&](Ref*) {
        journal.push_back("activate a");
        a->selected();
    });
    Menu* menu = menuWith({a, b});

    touches().tap(Point(100, 100));
    // The item is unselected before its callback runs. In the opposite order the selection made
    // inside the callback would be undone at once and the tab would not stay selected.
    EXPECT_EQ(journal, (std::vector<std::string>{"selected a", "unselected a", "activate a", "selected a"}));
    EXPECT_TRUE(a->isSelected());
    // Clears the selection left by the callback; the entry this writes is dropped by the clear
    // that follows.
    a->unselected();

    journal.clear();
    touches().touchBegan(0, Point(300, 100));
    // Item b covers x from 240 to 360 and y from 60 to 140, so this point leaves it and unselects
    // it. The menu keeps the touch, which is why the next move can select another item.
    touches().touchMoved(0, Point(400, 300));  // off every item
    touches().touchMoved(0, Point(100, 100));  // onto a
    EXPECT_EQ(menu->getSelectedItem(), a);
    touches().touchEnded(0, Point(100, 100));
    // Only the item under the finger at the end is activated; b was selected first but just gets
    // unselected.
    EXPECT_EQ(journal, (std::vector<std::string>{"selected b", "unselected b", "selected a", "unselected a",
                                                 "activate a", "selected a"}));

    journal.clear();
    touches().touchBegan(0, Point(300, 100));
    touches().touchBegan(1, Point(100, 100));  // one touch at a time
    // Cancelling unselects b without activating it. The second touch was never taken up, so its
    // end over a adds nothing to the journal.
    touches().touchCancelled(0, Point(300, 100));
    touches().touchEnded(1, Point(100, 100));
    EXPECT_EQ(journal, (std::vector<std::string>{"selected b", "unselected b"}));
    EXPECT_FALSE(menu->isTrackingTouch());
}

TEST_F(Menus, HitRectanglesFollowScaleOfTheItemAndItsAncestors) {
    auto* item = JournalItem::create(&journal, "big", Size(100, 50));
    item->setPosition(200, 200);
    item->setScale(2);
    Menu* menu = menuWith({item});
    // Scaling by 2 about the centre turns 100 × 50 into 200 × 100, so the corner moves to (200 -
    // 100, 200 - 50) = (100, 150).
    EXPECT_EQ(item->rect(), Rect(100, 150, 200, 100));
    // The scaled item reaches to (300, 250): this point is just inside, and x = 305 is just
    // outside. With the unscaled size, which ends at (250, 225), it would miss.
    EXPECT_EQ(menu->itemAt(Point(295, 245)), item);
    EXPECT_EQ(menu->itemAt(Point(305, 200)), nullptr);
    scene->setScale(0.5f);  // the scene scales about its centre (320, 568)
    // itemAt takes world points. Halved about (320, 568), this point becomes (307.5, 406.5), and
    // the lookup has to undo the scale of the scene to find the item there.
    const Point corner = scene->convertToWorldSpace(Point(295, 245));
    EXPECT_EQ(menu->itemAt(corner), item);
    scene->setScale(1);
}

TEST_F(Menus, AlignmentCentresTheRowOrColumnOnTheOrigin) {
    auto* a = JournalItem::create(&journal, "a", Size(100, 40));
    auto* b = JournalItem::create(&journal, "b", Size(60, 20));
    auto* c = JournalItem::create(&journal, "c", Size(40, 40));
    Menu* menu = menuWith({a, b, c});
    menu->alignItemsHorizontally();
    // Without padding the row is 100 + 60 + 40 = 200 wide and runs from -100, so the centres fall
    // at -50, 30 and 80.
    EXPECT_EQ(a->getPosition(), Point(-50, 0));
    EXPECT_EQ(b->getPosition(), Point(30, 0));
    EXPECT_EQ(c->getPosition(), Point(80, 0));
    menu->alignItemsHorizontallyWithPadding(20);
    // Two gaps of 20 widen the row to 240; it starts at -120, which puts the first centre at -70.
    EXPECT_EQ(a->getPosition(), Point(-70, 0));
    EXPECT_EQ(c->getPosition(), Point(100, 0));
    menu->alignItemsVerticallyWithPadding(10);
    // Heights of 40 + 20 + 40 and two gaps of 10 make 120. The column starts at the top, y = 60,
    // with the first item, so its centre is at 40; x returns to 0 for all three.
    EXPECT_EQ(a->getPosition(), Point(0, 40));
    EXPECT_EQ(b->getPosition(), Point(0, 0));
    EXPECT_EQ(c->getPosition(), Point(0, -40));
}

TEST_F(Menus, ACallbackMayCloseItsOwnMenu) {
    auto* item = JournalItem::create(&journal, "close", Size(50, 50));
    item->setPosition(100, 100);
    Menu* menu = menuWith({item});
    // The menu owns the item whose callback is running, so both have to stay alive until the touch
    // has been dealt with, although the scene has let go of them.
    item->setCallback([menu](Ref*) { menu->removeFromParent(); });
    director->tick(0);  // only the scene holds the menu now
    touches().tap(Point(100, 100));
    director->tick(0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // A second tap on the same spot checks that the dispatcher no longer calls the removed menu.
    touches().tap(Point(100, 100));
}

TEST_F(Menus, TextItemsUseTheProcessWideFontAndImageItemsTheirPictures) {
    // The font name and size are process-wide, so they are saved here and put back before any
    // assertion can end the test early.
    const std::string previousName = MenuItemFont::getFontName();
    const float previousSize = MenuItemFont::getFontSize();
    MenuItemFont::setFontName("Helvetica-Bold");
    MenuItemFont::setFontSize(24);
    MenuItemFont* item = MenuItemFont::create("战斗");
    // Restoring right after creation also shows that the item took its font at creation: the
    // checks below still expect the values set before.
    MenuItemFont::setFontSize(previousSize);
    MenuItemFont::setFontName(previousName);
    auto* label = dynamic_cast<Label*>(item->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontName(), "Helvetica-Bold");
    EXPECT_EQ(label->getFontSize(), 24);
    EXPECT_EQ(item->getContentSize(), label->getContentSize());
    EXPECT_EQ(item->getString(), "战斗");
    item->setColor(Color3B{247, 243, 140});
    item->setEnabled(false);
    // Disabling covers the item's own colour with grey, and enabling brings the colour back, so
    // the original has to be remembered in between.
    EXPECT_EQ(item->getColor(), (Color3B{126, 126, 126}));
    item->setEnabled(true);
    EXPECT_EQ(item->getColor(), (Color3B{247, 243, 140}));

    PictureFixture files;
    files.png("welcome/buttonStar0.png", 200, 70);
    files.png("welcome/buttonStar1.png", 200, 70);
    MenuItemImage* image = MenuItemImage::create("welcome/buttonStar0.png", "welcome/buttonStar1.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getContentSize(), Size(200, 70));
    EXPECT_FALSE(image->getSelectedImage()->isVisible());
    // A missing normal picture makes the whole creation fail, even though the selected one exists.
    EXPECT_EQ(MenuItemImage::create("missing.png", "welcome/buttonStar1.png"), nullptr);
}

}  // namespace
