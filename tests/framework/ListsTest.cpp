// Lists: which taps reach a row, the tabbed list screen and the cells.

#include <gtest/gtest.h>

#include <memory>

#include "Fight/GXOtherTaskCell.h"
#include "FrameworkFixture.h"
#include "Framework/GXBaseTableLayer.h"
#include "Framework/GXBaseTableViewCell.h"
#include "Framework/GXScene.h"
#include "Framework/GXScreenHooks.h"
#include "Framework/GXSegmentTableLayer.h"
#include "Framework/GXTableView.h"
#include "Launch/GXGameScreens.h"
#include "ScreenHelpers.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace frameworktest;

namespace {

// A list screen with `rows` rows of 80 that notes what the player did to them.
class RowsScreen : public GXBaseTableLayer {
public:
    // The count is set after construction, so it must be in place before the list is initialised
    // and starts asking for it.
    static RowsScreen* create(unsigned rows) {
        auto* screen = engine::createAutoreleased<RowsScreen>();
        screen->rows = rows;
        return screen;
    }
    unsigned numberOfCellsInTableView(engine::TableView*) override { return rows; }
    // The row's index is noted, not the cell, since a list may reuse its cells for other rows.
    void tableCellTouched(engine::TableView*, engine::TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    void tableCellHighlight(engine::TableView*, engine::TableViewCell* cell) override { highlighted.push_back(cell->getIdx()); }
    void tableCellUnhighlight(engine::TableView*, engine::TableViewCell*) override { ++unhighlights; }
    unsigned rows = 0;
    std::vector<int> touched, highlighted;
    int unhighlights = 0;
};

// A tabbed screen that notes the tabs it was asked to load.
class TabsScreen : public GXSegmentTableLayer {
public:
    GX_CREATE_FUNC(TabsScreen)
    void segmentSelectedClick(int index) override { loaded.push_back(index); }
    std::vector<int> loaded;
};

// A tab: a 150 × 60 picture item with its caption label under tag 10.
engine::MenuItemSprite* tab(const char* caption) {
    engine::Sprite* look = engine::Sprite::create();
    look->setContentSize({150, 60});
    auto* item = engine::MenuItemSprite::create(look, look);
    // The label sits at (75, 30), the middle of the 150 × 60 item.
    engine::Label* label = engine::Label::create(caption, "Helvetica", 24);
    label->setPosition(75, 30);
    item->addChild(label, 0, GXSegmentTableLayer::kSegmentLabelTag);
    return item;
}

class Lists : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        auto audioEngine = std::make_unique<engine::NullAudioEngine>();
        // The plain pointer is taken before ownership moves to the audio engine's shared slot. It
        // is good until TearDown empties that slot.
        audio = audioEngine.get();
        engine::AudioEngine::setShared(std::move(audioEngine));
        scene = GXScene::create();
        director->runWithScene(scene);
        director->tick(0);
    }
    void TearDown() override {
        // The sound engine is shared by the whole process, so it is taken out again before the
        // base fixture is torn down.
        engine::AudioEngine::setShared(nullptr);
        FrameworkTest::TearDown();
    }
    // A screen whose 640 × 400 list has its bottom-left corner at (0, 100).
    RowsScreen* listWith(unsigned rows) {
        // The screen joins the scene before its list is made and moved. The list then covers y 100
        // to 500, which the touch points in the tests rely on.
        RowsScreen* screen = RowsScreen::create(rows);
        scene->addChild(screen);
        screen->initTableViewWith({640, 400});
        screen->getTableView()->setPosition(0, 100);
        return screen;
    }
    engine::TouchDispatcher& touches() { return engine::TouchDispatcher::current(); }
    GXScene* scene = nullptr;
    engine::NullAudioEngine* audio = nullptr;
};

}  // namespace

TEST_F(Lists, OnlyTapsOnRealRowsReachTheScreen) {
    // Three rows of 80 fill 240 of the 400 points, so y 100 to 260 belongs to the list but to no
    // row. The taps at 460 and 300 hit rows 0 and 2, the one at 200 hits the empty part.
    RowsScreen* screen = listWith(3);  // rows from the top: 500-420, 420-340, 340-260
    touches().tap({320, 460});
    touches().tap({320, 300});
    EXPECT_EQ(screen->touched, (std::vector<int>{0, 2}));
    touches().tap({320, 200});  // below the last row of the short list
    EXPECT_EQ(screen->touched.size(), 2u);
    GXTableView* table = screen->getTableView();
    // tapIsValidate expects a point in the container's space, so the screen point is converted
    // first. A tap at 380 lies in row 1.
    EXPECT_FALSE(table->tapIsValidate(table->getContainer()->convertToNodeSpace({320, 200})));
    EXPECT_TRUE(table->tapIsValidate(table->getContainer()->convertToNodeSpace({320, 380})));

    // The tap is repeated where row 0 answered before, so only being hidden can have stopped it.
    table->setVisible(false);
    touches().tap({320, 460});
    EXPECT_EQ(screen->touched.size(), 2u);
}

// A finger highlights its row at once, but the tap counts only on release. Whatever interrupts it
// must clear the highlight and forget the cell, or the later release would still be reported as a
// tap.
TEST_F(Lists, ASecondFingerOrADragClearsTheHighlightedRow) {
    RowsScreen* screen = listWith(3);
    touches().touchBegan(1, {320, 460});
    EXPECT_EQ(screen->highlighted, std::vector<int>{0});
    touches().touchBegan(2, {320, 300});
    EXPECT_EQ(screen->unhighlights, 1);
    EXPECT_EQ(screen->getTableView()->getTouchedCell(), nullptr);
    // Both fingers are lifted on real rows, and still neither release may count.
    touches().touchEnded(2, {320, 300});
    touches().touchEnded(1, {320, 460});
    EXPECT_TRUE(screen->touched.empty());

    touches().touchBegan(1, {320, 460});
    touches().touchMoved(1, {320, 440});  // a drag of the list
    touches().touchEnded(1, {320, 440});
    EXPECT_TRUE(screen->touched.empty());
    // The count runs on from the first half: one for the second finger, one for the drag.
    EXPECT_EQ(screen->unhighlights, 2);
}

// The sizes follow from the screen's height of 700 and the tabs' height of 60. The panel gets 700
// - 60 = 640 and the list 32 less, 608. The panel is placed 21 above its own height, at 661, and
// the list 2 above it, at 642.
TEST_F(Lists, TabbedListLaysOutItsTabsPanelAndList) {
    TabsScreen* screen = TabsScreen::create();
    screen->setContentSize({640, 700});
    scene->addChild(screen);
    auto* items = engine::Array::create();
    for (const char* caption : {"英雄", "圣衣", "强化石"}) items->addObject(tab(caption));
    screen->setItemsWithCCArray(items);
    screen->layoutSubLayers();

    engine::Menu* menu = screen->getSegmentMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getContentSize(), engine::Size(640, 60));
    EXPECT_EQ(menu->getPosition(), engine::Point(320, 716));
    std::vector<float> xs;
    for (auto* item : menu->items()) xs.push_back(item->getPositionX());
    // Each tab starts 155 after the previous one: its width of 150 and a gap of 5.
    EXPECT_EQ(xs, (std::vector<float>{0, 155, 310}));
    EXPECT_EQ(screen->getBackSprite()->getContentSize(), engine::Size(640, 640));
    EXPECT_EQ(screen->getBackSprite()->getPosition(), engine::Point(0, 661));
    EXPECT_EQ(screen->getTableView()->getViewSize(), engine::Size(640, 608));
    EXPECT_EQ(screen->getTableView()->getPosition(), engine::Point(0, 642));
    EXPECT_FALSE(screen->getTipLabel()->isVisible());
    EXPECT_EQ(screen->getTipLabel()->getPosition(), engine::Point(320, 560));
    // The screen does not say how many rows it has, so the 100 comes from the tabbed list class as
    // its default.
    EXPECT_EQ(screen->getTableView()->getCellCount(), 100u);

    // Laid out before it has tabs: the panel and the list take the whole height.
    auto* bare = TabsScreen::create();
    bare->setContentSize({640, 700});
    // Without tabs nothing is taken off the height, and the same distances apply: 700 + 21 = 721
    // for the panel, 700 - 32 = 668 for the list's height and 700 + 2 = 702 for its place.
    bare->layoutSubLayers();
    EXPECT_EQ(bare->getBackSprite()->getContentSize(), engine::Size(640, 700));
    EXPECT_EQ(bare->getBackSprite()->getPosition(), engine::Point(0, 721));
    EXPECT_EQ(bare->getTableView()->getViewSize(), engine::Size(640, 668));
    EXPECT_EQ(bare->getTableView()->getPosition(), engine::Point(0, 702));

    auto* right = TabsScreen::create();
    right->setContentSize({640, 700});
    // The alignment is set before the tabs are handed over, because that call already places them;
    // layoutSubLayers is not needed here.
    right->setSegmentAlignment(GXSegmentTableLayer::kSegmentRight);
    auto* two = engine::Array::create();
    two->addObject(tab("一"));
    two->addObject(tab("二"));
    right->setItemsWithCCArray(two);
    EXPECT_EQ(right->getSegmentMenu()->items()[1]->getPositionX(), 640 + 155);
    EXPECT_EQ(right->getSegmentMenu()->items()[1]->getAnchorPoint(), engine::Point(1, 0));
}

TEST_F(Lists, TheLaunchedGameGivesTabbedListsTheStageCellByDefault) {
    // This half has to run before install(), while the hooks are still in their plain state.
    auto* plain = GXSegmentTableLayer::create();
    plain->setContentSize({600, 400});
    plain->layoutSubLayers();
    EXPECT_EQ(dynamic_cast<GXOtherTaskCell*>(plain->getTableView()->cellAtIndex(0)), nullptr)
        << "the framework alone has a plain cell";

    GXGameScreens::install();
    // A new list is made after install(), so its cells are created with the game's hook in place.
    // The cell takes the list's width of 600 and is 80 high.
    auto* list = GXSegmentTableLayer::create();
    list->setContentSize({600, 400});
    list->layoutSubLayers();
    auto* task = dynamic_cast<GXOtherTaskCell*>(list->getTableView()->cellAtIndex(0));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->getContentSize(), engine::Size(600, 80));
    EXPECT_NE(task->getTitleLabel(), nullptr) << "built with its parts";
    // The hooks are shared by the whole process, so they are put back for later tests that expect
    // the plain framework.
    GXScreenHooks::reset();
}

TEST_F(Lists, SelectingATabRecoloursTheLabelsAndLoadsItsList) {
    TabsScreen* screen = TabsScreen::create();
    screen->setContentSize({640, 700});
    scene->addChild(screen);
    auto* items = engine::Array::create();
    for (const char* caption : {"英雄", "圣衣", "强化石"}) items->addObject(tab(caption));
    screen->setItemsWithCCArray(items);
    screen->layoutSubLayers();
    auto tabs = screen->getSegmentMenu()->items();
    // The caption is found by its tag, the same way the helper that builds the tabs attached it.
    auto labelOf = [&](int i) { return tabs[size_t(i)]->getChildByTag(GXSegmentTableLayer::kSegmentLabelTag); };

    // The first selection is made by code and the second by a tap. Both load a list, but the sound
    // journal at the end has one entry, so only the tap clicks.
    screen->setDidSelectedSegmentIndex(0);
    screen->getTipLabel()->setVisible(true);  // "nothing here" on tab 0
    tapNode(tabs[2]);
    EXPECT_EQ(screen->loaded, (std::vector<int>{0, 2}));
    EXPECT_EQ(screen->getSelectedSegment(), 2);
    EXPECT_FALSE(tabs[0]->isSelected());
    EXPECT_TRUE(tabs[2]->isSelected());
    EXPECT_EQ(labelOf(0)->getColor(), (engine::Color3B{247, 243, 140}));
    EXPECT_EQ(labelOf(2)->getColor(), engine::Color3B::white());
    // The message belonged to the list of tab 0, so choosing another tab must hide it until that
    // tab's own list turns out empty.
    EXPECT_FALSE(screen->getTipLabel()->isVisible());
    EXPECT_EQ(audio->journalLines(), std::vector<std::string>{"playEffect sound/click.mp3"});
}

TEST_F(Lists, CellsHangTheirBackgroundFromTheTopAndMeasureTexts) {
    auto* cell = GXBaseTableViewCell::create();
    cell->setContentSize({640, 120});
    cell->setBackSpriteWithFile("homeImage/msg_bg2.png");
    ASSERT_NE(cell->getBackSprite(), nullptr);
    // Anchored by the middle of its top edge at (320, 120), the picture keeps its top at the
    // cell's top, and any difference in height shows at the bottom.
    EXPECT_EQ(cell->getBackSprite()->getAnchorPoint(), engine::Point(0.5f, 1));
    EXPECT_EQ(cell->getBackSprite()->getPosition(), engine::Point(320, 120));
    // An empty name removes the background: the pointer is cleared and the child is gone, so no
    // old picture stays behind.
    cell->setBackSpriteWithFile("");
    EXPECT_EQ(cell->getBackSprite(), nullptr);
    EXPECT_EQ(cell->getChildrenCount(), 0u);

    // Exact heights depend on the font, so they are only compared with each other. The forty
    // letters have no space between them and cannot fit into 200 points, so the text has to wrap
    // inside the word and grow beyond two lines.
    const float one = GXBaseTableViewCell::getHeightWithContent("一行", 600);
    const float many = GXBaseTableViewCell::getHeightWithContent(std::string(40, 'W') + "很长的说明文字很长的说明文字", 200);
    EXPECT_GT(one, 0);
    EXPECT_GT(many, 2 * one);
}
