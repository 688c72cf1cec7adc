// The float frame: where its parts sit on the screen, the list it shows until a float says
// otherwise, the frame picture a float picks, that it blocks the screen beneath while its list,
// its rows' buttons and its close button still work, and how it looks with ten card rows
// (compared with the checked-in picture bit for bit; GX_UPDATE_REFERENCE=1 writes a new one).
#include "Arena/GXArenaFloatLayer.h"

#include <gtest/gtest.h>

#include "../framework/ScreenHelpers.h"
#include "Arena/GXFloatTableLayerDelegate.h"
#include "Card/GXCardCell.h"
#include "Framework/GXTableCellDelegate.h"
#include "Framework/GXTableView.h"
#include "Model/Card.h"
#include "Model/Equip.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/Scale9Sprite.h"
#include "support/ReferenceImage.h"
#include "support/StageTest.h"

namespace {

using engine::Point;

// A float as the material choosers build it: ten card rows with a choose button each, whose
// choice goes to a float delegate with the row.
class TenCardFloat : public GXArenaFloatLayer, public GXTableCellDelegate {
public:
    GX_CREATE_FUNC(TenCardFloat)
    bool init() override {
        // The labels, the table and the delegate wiring used below belong to the base class, so
        // its init has to succeed first.
        if (!GXArenaFloatLayer::init()) return false;
        static const char* const names[] = {"星矢", "紫龙", "冰河", "瞬", "一辉", "穆", "阿鲁迪巴", "撒加", "迪斯马斯克", "艾欧里亚"};
        // Most values grow with i so that the rows can be told apart in the pictures: row 0 has
        // level 5 and attack 600 to 800, row 9 has level 41 and attack 1410 to 1790. Sort and star
        // run through 1 to 4, and rows 0, 3, 6 and 9 are active. The bound matches the ten names,
        // so change the two together. Changing a value shown in a row also changes the reference
        // pictures.
        for (int i = 0; i < 10; ++i) {
            Card* card = Card::create();
            card->setName(engine::String::create(names[i]));
            card->setSort(1 + i % 4);
            card->setIco(1 + i);
            card->setLevel(5 + 4 * i);
            card->setStar(1 + i % 4);
            card->setActive(i % 3 == 0 ? 1 : 0);
            card->setAtkMin(600 + 90 * i);
            card->setAtkMax(800 + 110 * i);
            card->setUnvCrirate(engine::String::create(std::to_string(5 + i)));
            card->setUnvDamrate(engine::String::create(std::to_string(20 + 2 * i)));
            cards->addObject(card);
        }
        getTitleLabel()->setString("选择材料卡牌");
        getFooterLabel()->setString("可选卡牌 10 张");
        // The reload comes after the cards are in, because the row count is read from their array.
        // The base would answer with its hundred empty rows.
        tableView->reloadData();
        return true;
    }
    // Tying the count to the array keeps each row index a valid index into cards, which the cell
    // and tap methods below use unchecked.
    unsigned numberOfCellsInTableView(engine::TableView*) override { return static_cast<unsigned>(cards->count()); }
    // Content and button are set on each call, so a cell that served another row before shows
    // nothing of it.
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override {
        GXCardCell* cell = dequeueCardCell(table, this);
        cell->setCardContent(static_cast<Card*>(cards->objectAtIndex(idx)), GXEquipTypeHero);
        cell->setQhBtWithSprite(engine::Sprite::create("cardImage/button_choose.png"), nullptr);
        return cell;
    }
    // A tap in a row arrives here with the tag of the button hit. The cell's own index picks the
    // card, so the object and the index handed on belong together. Other tags, or a missing
    // delegate, end the tap without a choice.
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) override {
        if (tag == GXCardCell::kFirstButtonTag && delegate)
            delegate->floatTableLayerAction(cards->objectAtIndex(cell->getIdx()), cell->getIdx(), false);
    }

    // A plain pointer that the float does not own. Whoever sets it has to keep the delegate alive
    // for as long as rows can be tapped.
    GXFloatTableLayerDelegate* delegate = nullptr;
    // Created with the object, before init runs, so init can append to it straight away. The
    // reference held here keeps the array alive between frames.
    engine::RefPtr<engine::Array> cards = engine::Array::create();
};

// Differs from the base in the frame's file name alone, so the first test can show that the
// override reaches the frame's texture.
class CardBg2Float : public GXArenaFloatLayer {
public:
    GX_CREATE_FUNC(CardBg2Float)
    std::string getbgFileName() const override { return "cardImage/card_bg2.png"; }
};

// Appends each call instead of keeping the last one, so a tap delivered twice shows up as a size
// of 2.
class RecordingChoice : public GXFloatTableLayerDelegate {
public:
    void floatTableLayerAction(engine::Ref* object, int index, bool flag) override {
        chosen.push_back({object, index, flag});
    }
    struct Choice {
        // Kept for comparing identity; it says nothing about the lifetime of the object, which the
        // float's array holds.
        engine::Ref* object;
        int index;
        bool flag;
    };
    std::vector<Choice> chosen;
};

class ArenaFloatTest : public testsupport::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // The first test repeats this size as W and H, and showOver places its button at half of
        // it.
        useWindow(640, 1136);
    }

    // Over a screen with a button that counts its taps.
    void showOver(engine::Node* floatLayer) {
        engine::Label* caption = engine::Label::create("下面的画面", "Helvetica-Bold", 40);
        engine::MenuItemLabel* item = engine::MenuItemLabel::create(caption, [this](engine::Ref*) { ++tapsBeneath; });
        // The middle of the 640 × 1136 window, a spot the open float covers.
        item->setPosition(320, 568);
        beneath = item;
        engine::Menu* menu = engine::Menu::create({item});
        // With the menu at the origin, the item's position is also its place on the screen.
        menu->setPosition(0, 0);
        // The float comes after the menu and so lies over it; the other way round the button would
        // not be beneath anything.
        showOnStage({menu, floatLayer}, {70, 110, 150, 255});
    }

    engine::Node* beneath = nullptr;
    int tapsBeneath = 0;
};

TEST_F(ArenaFloatTest, PartsSitWhereTheScreenAndThePlatePutThem) {
    GXArenaFloatLayer* layer = GXArenaFloatLayer::create();
    const float W = 640, H = 1136;
    ASSERT_TRUE(layer->getTitlePlate());
    // The height is read from the plate itself, so the frame checks below follow a plate picture
    // of another height.
    const float plate = layer->getTitlePlate()->getContentSize().height;
    EXPECT_EQ(layer->getTitlePlate()->getPosition(), Point(W / 2, H - 40));
    EXPECT_FLOAT_EQ(layer->getTitlePlate()->getScaleX(), 0.9f);
    EXPECT_EQ(layer->getTitleLabel()->getString(), "竞技场奖励规则");
    EXPECT_EQ(layer->getTitleLabel()->getPosition(), Point(W / 2, H - 56));

    engine::Node* frame = layer->getFrame();
    auto* frameImage = dynamic_cast<engine::Scale9Sprite*>(frame);
    ASSERT_TRUE(frameImage);
    EXPECT_EQ(frameImage->getTexture()->getName(), "cardImage/card_bg3.png");
    EXPECT_EQ(frame->getAnchorPoint(), Point(0, 1));
    // The anchor (0, 1) makes this the top left corner: x is 32 and y is 1101 less the plate's
    // height.
    EXPECT_EQ(frame->getPosition(), Point(W * 0.05f, H - 40 - plate + 5));
    // The width is 576 and the height 971 less the plate's. Taken from a top edge at 1101 less the
    // plate's height, the bottom edge lands at 130 whatever the plate measures.
    EXPECT_EQ(frame->getContentSize(), engine::Size(W * 0.9f, H - 40 - plate - 130 + 5));
    // 10 in from the frame's right edge and 4 above its bottom edge, over the list.
    const Point frameBottomRight(frame->getPositionX() + frame->getContentSize().width,
                                 frame->getPositionY() - frame->getContentSize().height);
    // The anchor (1, 0) makes the position the label's bottom right corner, which comes to (598,
    // 134), so a longer text grows to the left and stays inside the frame.
    EXPECT_EQ(layer->getFooterLabel()->getAnchorPoint(), Point(1, 0));
    EXPECT_EQ(layer->getFooterLabel()->getPosition(), frameBottomRight + Point(-10, 4));
    EXPECT_GT(layer->getFooterLabel()->getZOrder(), layer->getTableView()->getZOrder());

    GXTableView* table = layer->getTableView();
    // 556.8 wide inside a frame of 576, which leaves 19.2 for both sides together.
    EXPECT_EQ(table->getViewSize(), engine::Size(W * 0.87f, frame->getContentSize().height - 32));
    EXPECT_EQ(table->getPosition(), Point(W / 2, frame->getPositionY() - 14));
    EXPECT_EQ(table->getTouchPriority(), -130);
    EXPECT_EQ(layer->getCloseButton()->getPosition(), Point(W * 0.9f, H - 72));

    // Until a float says otherwise: a hundred empty card rows, 140 apart, their buttons ahead.
    EXPECT_EQ(table->getCellCount(), 100u);
    EXPECT_EQ(layer->cellSizeForTable(table), engine::Size(table->getViewSize().width, 140));
    auto* row = dynamic_cast<GXCardCell*>(table->cellAtIndex(0));
    ASSERT_TRUE(row);
    // The row's content is 120 high in a slot of 140, which leaves a gap of 20 from row to row.
    EXPECT_EQ(row->getContentSize(), engine::Size(table->getViewSize().width, 120));
    EXPECT_TRUE(row->highPriority);

    auto* other = dynamic_cast<engine::Scale9Sprite*>(CardBg2Float::create()->getFrame());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->getTexture()->getName(), "cardImage/card_bg2.png");
}

TEST_F(ArenaFloatTest, BlocksTheScreenBeneathWhileItsRowsAndCloseButtonWork) {
    engine::RefPtr<TenCardFloat> layer = TenCardFloat::create();  // held past its close
    RecordingChoice choice;
    layer->delegate = &choice;
    showOver(layer.get());

    // The tap aims at the button's place on the screen, now under the float, so a count of 0 means
    // the float took it.
    frameworktest::tapNode(beneath);
    EXPECT_EQ(tapsBeneath, 0);

    auto* row = dynamic_cast<GXCardCell*>(layer->getTableView()->cellAtIndex(2));
    ASSERT_TRUE(row && row->getActionMenu());
    frameworktest::tapNode(row->getActionMenu()->items().front());
    // Stops here if there is no choice, since the next lines read the first element.
    ASSERT_EQ(choice.chosen.size(), 1u);
    EXPECT_EQ(choice.chosen[0].index, 2);
    EXPECT_EQ(choice.chosen[0].object, layer->cards->objectAtIndex(2));

    frameworktest::tapNode(layer->getCloseButton());
    // The close is judged after one frame, so it need not take effect within the tap itself.
    director->tick(0);
    EXPECT_FALSE(layer->getParent());
    // The same tap as at the start now counts. That shows the earlier 0 came from the float and
    // not from a tap that misses the button.
    frameworktest::tapNode(beneath);
    EXPECT_EQ(tapsBeneath, 1);
}

TEST_F(ArenaFloatTest, TenCardRowsLookAsChecked) {
    // The float takes its layout from the window, so this window has to be in place before the
    // float is created.
    engine::SdlRenderer* frame = useSoftwareWindow(640, 1136);
    TenCardFloat* layer = TenCardFloat::create();
    showOver(layer);
    testsupport::expectFrameMatchesReference(*frame, GX_ARENA_REFERENCE_DIR, "arena-float-ten-rows.png");

    // Scrolled to the end: the last row sits above the footer.
    GXTableView* table = layer->getTableView();
    // Here the largest offset is the end of the list, where the last rows are.
    table->setContentOffset(table->maxContainerOffset());
    // Frames of zero seconds let the table bring in its rows without moving anything that runs on
    // time.
    director->tick(0);
    director->tick(0);
    // A row out of sight may have no cell, so this confirms that the scroll reached row 9 before
    // the picture is compared.
    EXPECT_TRUE(table->cellAtIndex(9));
    testsupport::expectFrameMatchesReference(*frame, GX_ARENA_REFERENCE_DIR, "arena-float-ten-rows-end.png");
}

}  // namespace
