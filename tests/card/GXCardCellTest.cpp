// The card row in each of its uses: the bag rows (out of and in the line-up, a stone with its
// combining button), the chooser, the evolution pop-up's material row, the exchange's row with
// its tick box and the arena's challenge row. Each is rendered headless and compared with its
// checked-in picture bit for bit (GX_UPDATE_REFERENCE=1 writes new pictures after a deliberate
// change of the look). Then what the rows do: where the parts sit for the row's size, which tag
// each button reports, what a second setter call leaves behind, and the high-priority rows.
#include "Card/GXCardCell.h"

#include <gtest/gtest.h>

#include <functional>

#include "../framework/ScreenHelpers.h"
#include "Card/GXCardBt.h"
#include "Framework/GXMenu.h"
#include "Framework/GXTableCellDelegate.h"
#include "Model/Card.h"
#include "Model/Equip.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"
#include "support/ReferenceImage.h"
#include "support/StageTest.h"

namespace {

using engine::Point;

constexpr engine::Size kBagRow{620, 128};
// This works out at 556.8 wide, narrower than the bag row and 8 lower, so a part placed from a
// fixed number where it should follow the row shows up in one of the two.
constexpr engine::Size kFloatRow{640 * 0.87f, 120};  // the float frame's rows

class RecordingDelegate : public GXTableCellDelegate {
public:
    // The index passed here is the tag of the tapped button, and the vector keeps the order of the
    // taps.
    void selectedsubLayerWithCell(GXBaseTableViewCell*, int index) override { tags.push_back(index); }
    std::vector<int> tags;
};

// Active is 0 for a card that is not in use; 1 and 2 both make the row show its marker.
Card* cardOf(const char* name, int sort, int ico, int level, int star, int active) {
    Card* card = Card::create();
    card->setName(engine::String::create(name));
    card->setSort(sort);
    card->setIco(ico);
    card->setLevel(level);
    card->setStar(star);
    card->setActive(active);
    // Heroes and the other kinds read different fields. A hero's text is built from the attack
    // range and the two rates, an armour's is taken from the info string. Both are filled in for
    // every card, so one helper serves all kinds.
    card->setAtkMin(820);
    card->setAtkMax(1040);
    card->setUnvCrirate(engine::String::create("12"));
    card->setUnvDamrate(engine::String::create("30"));
    card->setInfo(engine::String::create("攻击 +120"));
    return card;
}

engine::Sprite* picture(const char* name) { return engine::Sprite::create(name); }

// One use of the row: its size, whether it sits in a float, and what the screen puts in it.
struct Mode {
    // The name serves twice: it is part of the reference picture's file name and, with its hyphens
    // replaced, the name of the test.
    const char* name;
    engine::Size size;
    bool highPriority;
    // Called once the cell has its size, priority and sublayers, since the setters place their
    // parts from these.
    std::function<void(GXCardCell*)> fill;
};
// googletest finds this overload through the namespace of Mode and prints the name in its
// messages. Without it a failing case would be shown as raw bytes.
void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

const Mode kModes[] = {
    {"bag-hero", kBagRow, false,
     [](GXCardCell* cell) {
         cell->setCardContent(cardOf("星矢", 3, 5, 18, 3, 0), GXEquipTypeHero);
         cell->setQhBtWithSprite(picture("cardImage/botton_double_upgrade.png"), picture("cardImage/botton_double_sale.png"));
         cell->setMoneyWithSprite("1200");
     }},
    {"bag-hero-in-lineup", kBagRow, false,
     [](GXCardCell* cell) {
         cell->setCardContent(cardOf("紫龙", 4, 7, 31, 4, 1), GXEquipTypeHero);
         // A null second picture asks for one button instead of a pair.
         cell->setQhBtWithSprite(picture("cardImage/button_update.png"), nullptr);
     }},
    {"bag-stone", kBagRow, false,
     [](GXCardCell* cell) {
         cell->setCardContent(cardOf("强化石·攻", 2, 3, 4, 2, 0), GXEquipTypeStone);
         cell->setQhBtWithSprite(picture("cardImage/botton_double_combin.png"), picture("cardImage/botton_double_sale.png"));
         cell->setMoneyWithSprite("300");
     }},
    {"chooser-armour-worn", kBagRow, false,
     [](GXCardCell* cell) {
         cell->setCardContent(cardOf("天马圣衣", 2, 4, 10, 2, 1), GXEquipTypeArmour);
         cell->setQhBtWithSprite(picture("cardImage/button_equip.png"), nullptr);
     }},
    {"evolve-material", kFloatRow, true,
     [](GXCardCell* cell) {
         cell->setCardContent(cardOf("冰河", 2, 9, 12, 2, 0), GXEquipTypeHero);
         cell->setQhBtWithSprite(picture("cardImage/button_choose.png"), nullptr);
     }},
    {"exchange-ticked", kFloatRow, true,
     [](GXCardCell* cell) {
         cell->setCardContent(cardOf("瞬", 1, 11, 6, 1, 1), GXEquipTypeHero);
         // State 1 selects the first picture, so the row is drawn ticked.
         cell->setSelectedStateSprite(picture("cardImage/shenji/ico_box_yea.png"), picture("cardImage/shenji/ico_box.png"), 1);
     }},
    {"arena-challenge", kBagRow, true,
     [](GXCardCell* cell) {
         // This row gets a finished card picture and sets its labels directly, without
         // setCardContent. That is how the VIP 3 gets in, for which cardOf has no argument.
         cell->setFaceSpriteWithSprite(GXCardBt::createCardBtWithType(GXEquipTypeHero, 4, 12, 40, 4, 3, false));
         cell->getNameLabel()->setString("一辉");
         cell->getInfoLabel()->setString("战斗力 5100-6200");
         cell->setQhBtWithSprite(picture("homeImage/jjc_button_3.png"), nullptr);
     }},
};

class CardCellTest : public testsupport::StageTest {
protected:
    // The size and the priority flag are set before initSubLayer, so that the parts built there
    // can be placed from the size.
    GXCardCell* makeCell(engine::Size size, bool highPriority) {
        GXCardCell* cell = GXCardCell::create();
        cell->setContentSize(size);
        cell->highPriority = highPriority;
        cell->initSubLayer();
        cell->setCellDelegate(&delegate);
        return cell;
    }
    static engine::MenuItem* itemOf(engine::Menu* menu, size_t index = 0) {
        // A menu that does not exist gives nullptr instead of a crash. An index past the last item
        // makes at() throw, which fails the test.
        return menu ? menu->items().at(index) : nullptr;
    }

    // googletest builds a new fixture for each test, so the list of tags starts empty.
    RecordingDelegate delegate;
};

// A class of its own keeps the parameter away from CardCellTest, whose other tests are plain
// TEST_F and run once.
class CardCellLooks : public CardCellTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(CardCellLooks, MatchesItsReferencePicture) {
    const Mode& mode = GetParam();
    engine::SdlRenderer* frame = useSoftwareWindow(640, 140);
    GXCardCell* cell = makeCell(mode.size, mode.highPriority);
    mode.fill(cell);
    // x is half the spare width: 10 for the bag row and 41.6 for the float row. The height of 140
    // leaves the 128 of a bag row a margin of 6 above and below.
    cell->setPosition((640 - mode.size.width) / 2, 6);
    showOnStage({cell});
    // The hyphens stay in the file name, so bag-hero is compared with card-cell-bag-hero.png.
    testsupport::expectFrameMatchesReference(*frame, GX_CARD_REFERENCE_DIR, std::string("card-cell-") + mode.name + ".png");
}

// googletest accepts only letters, digits and underscores in a parameter's name, and each name may
// occur only once.
std::string modeName(const ::testing::TestParamInfo<Mode>& mode) {
    std::string name = mode.param.name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}
// Each entry added to kModes becomes a test by itself and needs a reference picture of its own.
INSTANTIATE_TEST_SUITE_P(EveryUse, CardCellLooks, ::testing::ValuesIn(kModes), modeName);

TEST_F(CardCellTest, PartsSitWhereTheRowSizePutsThem) {
    for (engine::Size size : {kBagRow, kFloatRow}) {
        SCOPED_TRACE(size.width);
        const float W = size.width, H = size.height;
        GXCardCell* cell = makeCell(size, false);
        EXPECT_EQ(cell->getBackground()->imageName(), "cardImage/card_list_item_bg.png");
        EXPECT_EQ(cell->getBackground()->getPosition(), Point(W / 2, H / 2));
        // The name hangs from the top, at 94 in a row of 128 and at 86 in one of 120. The info
        // text keeps its height of 40 in both.
        EXPECT_EQ(cell->getNameLabel()->getPosition(), Point(160, H - 34));
        EXPECT_EQ(cell->getNameLabel()->getFontSize(), 28);
        EXPECT_EQ(cell->getInfoLabel()->getPosition(), Point(160, 40));
        EXPECT_EQ(cell->getInfoLabel()->getFontSize(), 20);
        EXPECT_EQ(cell->getInfoLabel()->getColor(), GXCardCell::kTextColour);

        cell->setFaceSpriteWithSprite(GXCardBt::createCardBtWithType(1, 3, 5, 18, 3, 0, false));
        EXPECT_EQ(itemOf(cell->getFaceMenu())->getAnchorPoint(), Point(0, 0.5f));
        EXPECT_EQ(itemOf(cell->getFaceMenu())->getPosition(), Point(40, H / 2 + 4));

        // Two buttons of 100: side by side, centred 100 + 24 in from the right edge.
        cell->setQhBtWithSprite(picture("cardImage/botton_double_upgrade.png"), picture("cardImage/botton_double_sale.png"));
        // In the bag row the centre is at 496. The pair is 200 wide and reaches from 396 to 596,
        // which leaves 24 to the right edge. The two items below are placed relative to this
        // centre.
        EXPECT_EQ(cell->getActionMenu()->getPosition(), Point(W - 124, H / 2));
        EXPECT_EQ(itemOf(cell->getActionMenu(), 0)->getPosition(), Point(-50, 0));
        EXPECT_EQ(itemOf(cell->getActionMenu(), 1)->getPosition(), Point(50, 0));
        // One button of 140: its right edge 40 in from the row's.
        cell->setQhBtWithSprite(picture("cardImage/button_update.png"), nullptr);
        // For the bag row this is 510, so the button of 140 reaches from 440 to 580. The pair from
        // the call before must be gone, which the count of one item confirms.
        EXPECT_EQ(cell->getActionMenu()->getPosition(), Point(W - 70 - 40, H / 2));
        ASSERT_EQ(cell->getActionMenu()->items().size(), 1u);

        cell->setRightTopBtWithSprite(picture("cardImage/ico_ysz.png"));
        EXPECT_EQ(cell->getMarkerMenu()->getPosition(), Point(W - 220, H - 35));
        cell->setMoneyWithSprite("1200");
        EXPECT_EQ(cell->getCoin()->getPosition(), Point(W - 86, 14));
        // The coin's right edge is the fixed point, at 534 in the bag row, whatever its scaled
        // width. The price is placed 4 further right, at 538.
        EXPECT_EQ(cell->getCoin()->getAnchorPoint(), Point(1, 0));
        EXPECT_FLOAT_EQ(cell->getCoin()->getScale(), 0.7f);
        EXPECT_EQ(cell->getPriceLabel()->getPosition(), Point(W - 82, 12));
        EXPECT_EQ(cell->getPriceLabel()->getString(), "1200");
        // The tick box (60 wide).
        cell->setSelectedStateSprite(picture("cardImage/shenji/ico_box_yea.png"), picture("cardImage/shenji/ico_box.png"), 0);
        // The centre follows from the picture's width as with the single button: 620 - 30 - 40 =
        // 550, again with the right edge 40 in.
        EXPECT_EQ(cell->getSelectedStateMenu()->getPosition(), Point(W - 30 - 40, H / 2));
    }
}

TEST_F(CardCellTest, EachButtonReportsItsTagAndTheMarkerNone) {
    GXCardCell* cell = makeCell(kBagRow, false);
    cell->setFaceSpriteWithSprite(GXCardBt::createCardBtWithType(1, 3, 5, 18, 3, 0, false));
    cell->setQhBtWithSprite(picture("cardImage/botton_double_upgrade.png"), picture("cardImage/botton_double_sale.png"));
    cell->setRightTopBtWithSprite(picture("cardImage/ico_ysz.png"));
    showOnStage({cell});

    frameworktest::tapNode(itemOf(cell->getFaceMenu()));
    frameworktest::tapNode(itemOf(cell->getActionMenu(), 0));
    frameworktest::tapNode(itemOf(cell->getActionMenu(), 1));
    frameworktest::tapNode(itemOf(cell->getMarkerMenu()));
    // Four taps leave three entries: the face reports 10 and the two buttons 11 and 12, while the
    // marker adds nothing.
    EXPECT_EQ(delegate.tags, (std::vector<int>{10, 11, 12}));

    // The exchange's tick box, in place of the action buttons.
    cell->setQhBtWithSprite(nullptr, nullptr);
    // The buttons had to go first because the tick box would share their place. It covers 520 to
    // 580, and the second button covered 496 to 596, so a tap there could have hit either.
    cell->setSelectedStateSprite(picture("cardImage/shenji/ico_box_yea.png"), picture("cardImage/shenji/ico_box.png"), 1);
    director->tick(0);
    engine::MenuItem* tick = itemOf(cell->getSelectedStateMenu());
    EXPECT_EQ(tick->getTag(), GXCardCell::kSelectedStateTag);
    frameworktest::tapNode(tick);
    EXPECT_EQ(delegate.tags.back(), 110);
}

TEST_F(CardCellTest, SettersReplaceWhatTheyShowedAndNothingOnlyRemoves) {
    GXCardCell* cell = makeCell(kBagRow, false);
    // Counts the items with this tag over all menus of the cell. A menu left behind by an earlier
    // call would show as a second item, even if the getter returns only the new one.
    auto menusOfTag = [cell](int tag) {
        size_t count = 0;
        for (engine::Menu* menu : cell->childrenOfKind<engine::Menu>())
            for (engine::MenuItem* item : menu->items()) count += item->getTag() == tag;
        return count;
    };
    // The second round is the real test: a setter that only added its part would double each of
    // the counts below.
    for (int round = 0; round < 2; ++round) {
        cell->setFaceSpriteWithSprite(GXCardBt::createCardBtWithType(1, 3, 5, 18, 3, 0, false));
        cell->setQhBtWithSprite(picture("cardImage/botton_double_upgrade.png"), picture("cardImage/botton_double_sale.png"));
        cell->setMoneyWithSprite("1200");
        cell->setSelectedStateSprite(picture("cardImage/shenji/ico_box_yea.png"), picture("cardImage/shenji/ico_box.png"), 1);
    }
    EXPECT_EQ(menusOfTag(10), 1u);
    EXPECT_EQ(menusOfTag(11), 1u);
    EXPECT_EQ(menusOfTag(12), 1u);
    EXPECT_EQ(menusOfTag(110), 1u);
    EXPECT_EQ(cell->childrenOfKind<engine::Label>().size(), 3u);  // name, info, price

    // State 1 shows the first picture, any other the second.
    auto shownBy = [](engine::Menu* menu) {
        // Reads the picture from the item itself, so it tells what is on show and not what was
        // asked for. The menu must exist and have an item.
        auto* item = dynamic_cast<engine::MenuItemSprite*>(menu->items().front());
        return dynamic_cast<engine::Sprite*>(item->getNormalImage())->imageName();
    };
    EXPECT_EQ(shownBy(cell->getSelectedStateMenu()), "cardImage/shenji/ico_box_yea.png");
    cell->setSelectedStateSprite(picture("cardImage/shenji/ico_box_yea.png"), picture("cardImage/shenji/ico_box.png"), 0);
    EXPECT_EQ(shownBy(cell->getSelectedStateMenu()), "cardImage/shenji/ico_box.png");

    // Null pictures and an empty price remove the part and put nothing in its place. The name and
    // info labels belong to the row itself and remain, hence the two labels at the end.
    cell->setFaceSpriteWithSprite(nullptr);
    cell->setQhBtWithSprite(nullptr, nullptr);
    cell->setMoneyWithSprite("");
    cell->setSelectedStateSprite(nullptr, nullptr, 1);
    EXPECT_TRUE(cell->childrenOfKind<engine::Menu>().empty());
    EXPECT_FALSE(cell->getCoin());
    EXPECT_EQ(cell->childrenOfKind<engine::Label>().size(), 2u);
}

TEST_F(CardCellTest, ACardFillsFaceNameTextAndTheMarkerWhileInUse) {
    GXCardCell* cell = makeCell(kBagRow, false);
    cell->setCardContent(cardOf("星矢", 3, 5, 18, 3, 1), GXEquipTypeHero);
    EXPECT_EQ(cell->getNameLabel()->getString(), "星矢");
    // The numbers are those cardOf sets: 820 and 1040 for the attack, 12 and 30 for the rates. The
    // line break is part of the text.
    EXPECT_EQ(cell->getInfoLabel()->getString(), "战斗力 820 - 1040\n小宇宙 12%爆发 30%伤害");
    // The menu is fetched at each call, so the lambda also works after setCardContent has replaced
    // the marker. There must be one, which the ASSERT below makes sure of before the first use.
    auto markerImage = [cell] {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(cell->getMarkerMenu()->items().front());
        return dynamic_cast<engine::Sprite*>(item->getNormalImage())->imageName();
    };
    ASSERT_TRUE(cell->getMarkerMenu());
    EXPECT_EQ(markerImage(), "cardImage/ico_ysz.png");

    // Active 2 counts as in use just like 1. The kind decides on the marker's picture, which
    // differs between heroes and armour.
    cell->setCardContent(cardOf("天马圣衣", 2, 4, 10, 2, 2), GXEquipTypeArmour);
    EXPECT_EQ(cell->getInfoLabel()->getString(), "攻击 +120");
    EXPECT_EQ(markerImage(), "cardImage/card_ico_yzb.png");
    // The same card with active 0 loses the marker left by the previous call and keeps its face.
    cell->setCardContent(cardOf("天马圣衣", 2, 4, 10, 2, 0), GXEquipTypeArmour);
    EXPECT_FALSE(cell->getMarkerMenu());
    ASSERT_TRUE(cell->getFaceMenu());

    // A null card empties the row instead of leaving the last card on show.
    cell->setCardContent(nullptr, GXEquipTypeHero);
    EXPECT_FALSE(cell->getFaceMenu());
    EXPECT_EQ(cell->getNameLabel()->getString(), "");
}

// Floats swallow every touch at -129; their rows' buttons sit ahead of them at -130. Other
// rows keep the list buttons' priority, behind the list.
TEST_F(CardCellTest, HighPriorityRowsPutEveryButtonAheadOfTheFloats) {
    // Both settings run through the same setters, so the flag alone has to account for the change
    // in priority.
    for (bool high : {false, true}) {
        GXCardCell* cell = makeCell(kBagRow, high);
        cell->setFaceSpriteWithSprite(GXCardBt::createCardBtWithType(1, 3, 5, 18, 3, 0, false));
        cell->setQhBtWithSprite(picture("cardImage/botton_double_upgrade.png"), picture("cardImage/botton_double_sale.png"));
        // The second picture may be null here, since state 1 shows the first.
        cell->setSelectedStateSprite(picture("cardImage/shenji/ico_box.png"), nullptr, 1);
        for (engine::Menu* menu : {cell->getFaceMenu(), cell->getActionMenu(), cell->getSelectedStateMenu()})
            EXPECT_EQ(menu->getTouchPriority(), high ? -130 : GXMenu::kTouchPriority);
    }
}

}  // namespace
