// The old-card exchange pushed from the shop: the slot panel sized by the server's number of
// materials, the chooser with its maximum and its tick boxes, the bids sent (full or not),
// the slots emptied by a success and kept by a refusal, and how the chooser looks.
#include "ShopTestSupport.h"

#include "Card/GXCardCell.h"
#include "Framework/GXTableView.h"
#include "Model/Card.h"
#include "Shop/GXMall.h"
#include "Shop/GXMallCells.h"
#include "Shop/GXOldTVRCell.h"
#include "Shop/GXOldTVRExchangeLayer.h"
#include "Shop/GXSelectedExchangeCard.h"
#include "engine/label/Label.h"
#include "engine/menu/MenuItem.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sprites/Sprite.h"
#include "support/ReferenceImage.h"

using namespace hubtest;
using engine::HttpReply;

namespace {

// Builds a chooser answer whose bids count up from 101 and icons from 13, with a comma before
// every entry but the first. candidates(3) gives bids 101, 102 and 103; the "stuff=" strings
// expected below rest on this numbering.
std::string candidates(int count) {
    std::string list;
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + R"({"bid":)" + std::to_string(101 + i) + R"(,"name":"青铜战士)" + std::to_string(i + 1) +
                R"(","sort":1,"ico":)" + std::to_string(13 + i) +
                R"(,"level":3,"star":1,"active":0,"atk_min":120,"atk_max":180,"unv_crirate":"10","unv_damrate":"50"})";
    return R"({"ok":1,"card_list":[)" + list + "]}";
}

// Drives the exchange the way a player does: the shop's armour row opens the screen, a tap on a
// slot opens the chooser, and confirming it fills the slots. Each helper queues the server's
// answer before the press that asks for it.
class OldExchangeTest : public shoptest::ShopTest {
protected:
    // The info text speaks of 4 cards whatever stuffNumber is; only the number field changes. The
    // cast gives null when another screen ended up on top, so callers check the result first.
    GXOldTVRExchangeLayer* openOldExchange(int stuffNumber = 4) {
        server->answerOnce(url("card/exchange_lc"),
                           HttpReply::ok(R"({"ok":1,"info":"选择4张青铜或白银辉铠使兑换一名前代黄金辉铠使。","stuff_number":)" +
                                         std::to_string(stuffNumber) + "}"));
        openShop(R"({"ok":1,"price_list":{"m1":100},"is_exchange_lc":1,"product_list":[]})");
        return dynamic_cast<GXOldTVRExchangeLayer*>(pressArmourRow(GXMallEquip1Cell::kOldExchangeTag));
    }
    // Row 1 of the table holds the slots. It is looked up on each call rather than kept, so a
    // check after an exchange reads the cell the table has at that moment.
    GXOldTVRCell* slots(GXOldTVRExchangeLayer* old) const {
        return dynamic_cast<GXOldTVRCell*>(old->getTableView()->cellAtIndex(1));
    }
    // Finds a button of the slot panel by tag, null when there is none. Tag 0 is the slot
    // openChooser taps; kExchangeTag is the button that sends the exchange.
    engine::MenuItem* slotItem(GXOldTVRExchangeLayer* old, int tag) const {
        for (auto* item : frameworktest::findAll<engine::MenuItem>(slots(old)))
            if (item->getTag() == tag) return item;
        return nullptr;
    }
    // Searches the whole running scene, so null means that no chooser is open. The tests use that
    // to see that confirming closes it.
    GXSelectedExchangeCard* chooser() const {
        auto found = frameworktest::findAll<GXSelectedExchangeCard>(director->getRunningScene());
        return found.empty() ? nullptr : found[0];
    }
    // The run gives the request time to be answered and the chooser time to appear; without it
    // chooser() would look too early.
    GXSelectedExchangeCard* openChooser(GXOldTVRExchangeLayer* old, const std::string& answer) {
        server->answerOnce(url("card/choose_stuff_exchange_lc"), HttpReply::ok(answer));
        frameworktest::tapNode(slotItem(old, 0));
        run(0.2);
        return chooser();
    }
    // Counts the slots still showing the empty-frame picture, each comparison adding 0 or 1. A
    // slot filled with a card is thus known by the missing picture, not by the card drawn in it.
    size_t emptyFrames(GXOldTVRExchangeLayer* old) const {
        size_t count = 0;
        for (auto* sprite : frameworktest::findAll<engine::Sprite>(slots(old))) count += sprite->imageName() == "newCardBg/home_card_s_0.png";
        return count;
    }
};

}  // namespace

TEST_F(OldExchangeTest, TheSlotPanelFollowsTheNumberOfMaterials) {
    GXOldTVRExchangeLayer* old = openOldExchange();
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->getTitleLabel()->getString(), "兑换前代辉铠使");
    GXTableView* table = old->getTableView();
    // Asserted, not expected, because the checks below index rows 0 and 1.
    ASSERT_EQ(old->numberOfCellsInTableView(table), 3u);
    EXPECT_EQ(old->tableCellSizeForIndex(table, 0).height, 154);
    EXPECT_EQ(old->tableCellSizeForIndex(table, 1).height, 391);
    EXPECT_EQ(emptyFrames(old), 4u);
    EXPECT_NE(slotItem(old, GXOldTVRCell::kExchangeTag), nullptr);
    // With nothing chosen the parameter is still written, with an empty value.
    EXPECT_EQ(old->stuffParams(), "stuff=");
}

TEST_F(OldExchangeTest, AHostileNumberOfMaterialsIsKeptWithinBounds) {
    GXOldTVRExchangeLayer* old = openOldExchange(100000);
    EXPECT_EQ(old->getStuffNumber(), GXOldTVRExchangeLayer::kMaxStuffNumber);
}

TEST_F(OldExchangeTest, TheChooserKeepsItsMaximumAndTheExchangeSendsTheChosenBids) {
    GXOldTVRExchangeLayer* old = openOldExchange();
    GXSelectedExchangeCard* pick = openChooser(old, candidates(5));
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->getTitleLabel()->getString(), "选择材料卡牌");
    // The chooser's request has no parameters of its own, so the body begins with the "&" that
    // joins the token on.
    EXPECT_EQ(server->sentTo(url("card/choose_stuff_exchange_lc"))[0].body, "&token=tok-secret-42");
    ASSERT_EQ(pick->numberOfCellsInTableView(pick->getTableView()), 5u);
    // The tick box of the first row, then rows by touch.
    auto* first = dynamic_cast<GXCardCell*>(pick->getTableView()->cellAtIndex(0));
    ASSERT_NE(first, nullptr);
    for (auto* item : frameworktest::findAll<engine::MenuItem>(first))
        if (item->getTag() == GXCardCell::kSelectedStateTag) frameworktest::tapNode(item);
    ASSERT_EQ(pick->getselectedArray()->count(), 1u);
    // The tick box has already chosen row 0, so rows 1 to 3 bring the choice to the maximum of 4.
    // The next toggle must be refused with an alert and leave the count at 4.
    for (size_t i = 1; i < 4; ++i) pick->toggle(i);
    pick->toggle(4);  // a fifth
    ASSERT_EQ(frameworktest::alertsOnScreen().size(), 1u);
    EXPECT_EQ(frameworktest::titleOf(frameworktest::alertsOnScreen()[0]), "最多选择4张卡牌");
    ASSERT_TRUE(frameworktest::tapButton(frameworktest::alertsOnScreen()[0], "确定"));
    EXPECT_EQ(pick->getselectedArray()->count(), 4u);
    // The choice holds 101, 102, 103, 104. The first toggle takes 102 out and the second appends
    // it at the end, which gives the order 101, 103, 104, 102 sent below.
    pick->toggle(1);  // removed by bid
    pick->toggle(1);
    frameworktest::tapNode(pick->getConfirmButton());
    run(0.1);
    EXPECT_EQ(chooser(), nullptr);
    EXPECT_EQ(emptyFrames(old), 0u);
    EXPECT_EQ(old->stuffParams(), "stuff=101,103,104,102");

    server->answerOnce(url("card/do_exchange_lc"), HttpReply::ok(R"({"ok":1,
        "award_card":[{"bid":900,"cid":5,"type":1,"ico":5,"sort":3,"star":2,"level":1,"name":"狮子座"}]})"));
    frameworktest::tapNode(slotItem(old, GXOldTVRCell::kExchangeTag));
    run(0.2);
    ASSERT_EQ(server->sentTo(url("card/do_exchange_lc")).size(), 1u);
    EXPECT_EQ(server->sentTo(url("card/do_exchange_lc"))[0].body, "stuff=101,103,104,102&token=tok-secret-42");
    // A success empties both the picture and the data: four empty frames again and no card left in
    // the selection.
    EXPECT_EQ(emptyFrames(old), 4u);
    EXPECT_EQ(old->getSelectedArray()->count(), 0u);
}

TEST_F(OldExchangeTest, ARefusalKeepsTheSlotsAndStaleOrMissingCandidatesAreHandled) {
    GXOldTVRExchangeLayer* old = openOldExchange();
    engine::Array* chosen = engine::Array::create();
    for (int bid : {101, 999}) {  // 999 is no longer a candidate
        Card* card = Card::create();
        card->setBid(bid);
        chosen->addObject(card);
    }
    // Hands the selection straight to the layer, as if a chooser had returned it; that is how a
    // bid the server no longer offers gets in.
    old->floatTableLayerAction(chosen, 0, false);
    GXSelectedExchangeCard* pick = openChooser(old, candidates(3));
    // The chooser starts from the layer's selection matched against the new list. candidates(3)
    // offers 101 to 103, so 101 stays ticked and 999 is dropped.
    ASSERT_EQ(pick->getselectedArray()->count(), 1u);
    frameworktest::tapNode(pick->getConfirmButton());
    run(0.1);

    server->answerOnce(url("card/do_exchange_lc"), HttpReply::ok(R"({"ok":0,"msg":"请选择4张材料卡牌"})"));
    frameworktest::tapNode(slotItem(old, GXOldTVRCell::kExchangeTag));  // one of four: still sent
    run(0.2);
    EXPECT_EQ(server->sentTo(url("card/do_exchange_lc"))[0].body, "stuff=101&token=tok-secret-42");
    ASSERT_EQ(frameworktest::alertsOnScreen().size(), 1u);
    EXPECT_EQ(frameworktest::titleOf(frameworktest::alertsOnScreen()[0]), "请选择4张材料卡牌");
    // The refused exchange leaves card 101 in its slot, so the player can add to the choice
    // instead of starting again.
    EXPECT_EQ(old->getSelectedArray()->count(), 1u);
    ASSERT_TRUE(frameworktest::tapButton(frameworktest::alertsOnScreen()[0], "确定"));

    GXSelectedExchangeCard* none = openChooser(old, R"({"ok":1,"card_list":[]})");
    EXPECT_TRUE(none->getEmptyLabel()->isVisible());
    EXPECT_EQ(none->getEmptyLabel()->getString(), "没有可用的卡牌！");
}

TEST_F(OldExchangeTest, Looks) {
    auto renderer = std::make_unique<engine::SdlRenderer>(640, 1136);
    // The director takes over the renderer, so a plain pointer is kept for reading frames. It must
    // not be used after setRenderer(nullptr) at the end.
    engine::SdlRenderer* frame = renderer.get();
    director->setRenderer(std::move(renderer));
    GXOldTVRExchangeLayer* old = openOldExchange();
    run(0.5);
    // GTEST_SKIP in the helper returns only from the helper, so a run with GX_UPDATE_REFERENCE=1
    // goes on and writes the second picture too.
    testsupport::expectFrameMatchesReference(*frame, GX_SHOP_REFERENCE_DIR, "shop-old-exchange.png");
    GXSelectedExchangeCard* pick = openChooser(old, candidates(5));
    pick->toggle(0);
    pick->toggle(2);
    run(0.2);
    testsupport::expectFrameMatchesReference(*frame, GX_SHOP_REFERENCE_DIR, "shop-old-exchange-chooser.png");
    director->setRenderer(nullptr);
}
