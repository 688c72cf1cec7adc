// The god-card exchange pushed from the shop: its catalogue rows, the confirmation round with
// "confirm_do=1", the currencies after an exchange, and the item a confirmation buys when a
// second tap came while the first exchange was out.
#include "ShopTestSupport.h"

#include <algorithm>

#include "Fight/GXGetCardLayer.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXTableView.h"
#include "Shop/GXImageTextItem.h"
#include "Shop/GXMall.h"
#include "Shop/GXMallGodLayer.h"
#include "engine/label/Label.h"
#include "engine/menu/MenuItem.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/ReferenceImage.h"

using namespace hubtest;
using engine::HttpReply;

namespace {

// Seven products, whose place in this list is the tag of their button, counted from 0. The last
// has type 0 and gets no button. The hero prices fit the 500 souls of the fixture: 300 for the
// first leaves the 200 that a later answer reports.
constexpr const char* kCatalogue = R"({"ok":1,"info":"神卡兑换：花费神之战魂兑换辉铠使，花费神之碎片兑换圣衣。","product_list":[
  {"type":1,"cid":5,"ico":5,"sort":3,"star":2,"level":1,"name":"狮子座","price":300},
  {"type":1,"cid":6,"ico":6,"sort":3,"star":2,"level":1,"name":"处女座","price":350},
  {"type":1,"cid":7,"ico":7,"sort":3,"star":2,"level":1,"name":"天秤座","price":400,"vip":1,"vip_sale":"VIP1专享"},
  {"type":2,"cid":1,"ico":1,"sort":1,"star":1,"level":1,"name":"天马圣衣","price":200},
  {"type":2,"cid":2,"ico":2,"sort":1,"star":1,"level":1,"name":"天龙圣衣","price":250},
  {"type":2,"cid":3,"ico":3,"sort":1,"star":1,"level":1,"name":"白鸟圣衣","price":300},
  {"type":0,"cid":0,"ico":0,"sort":0,"star":0,"level":1,"name":"神秘卡牌","price":0}]})";

// Opens the exchange the way a player does, through the shop's armour row, against a scripted
// server. The helpers find buttons by their caption and tag, and read back what was sent.
class GodExchangeTest : public shoptest::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        user->setVMoneyS4(500);
    }
    // Both answers are queued before the press, since the exchange asks for its catalogue when it
    // opens. The shop itself gets an empty product list, as only its armour row is needed. The
    // result is null if the press led to another screen.
    GXMallGodLayer* openGodExchange() {
        server->answerOnce(url("shop/product_list_sort_4"), HttpReply::ok(kCatalogue));
        openShop(R"({"ok":1,"price_list":{"m1":100,"m10":900},"product_list":[]})");
        return dynamic_cast<GXMallGodLayer*>(pressArmourRow(GXMallEquip1Cell::kGodExchangeTag));
    }
    // Searches the built rows of the table, so a button in a row that is not built is missing. An
    // item is added once for each face with the caption and can therefore appear twice; buttonFor
    // does not mind, as it returns the first one with the right tag.
    std::vector<engine::MenuItem*> exchangeButtons(GXMallGodLayer* god) const {
        std::vector<engine::MenuItem*> buttons;
        for (auto* item : frameworktest::findAll<engine::MenuItem>(god->getTableView()))
            for (auto* face : frameworktest::findAll<GXItemSprite>(item))
                if (face->getTitleLabel()->getString() == "兑换") buttons.push_back(item);
        return buttons;
    }
    // index is the product's place in the catalogue, not its place on the screen. Returns null
    // when no built row holds that button.
    engine::MenuItem* buttonFor(GXMallGodLayer* god, int index) const {
        for (auto* item : exchangeButtons(god))
            if (item->getTag() == index) return item;
        return nullptr;
    }
    // Bodies of the exchange requests in the order sent, so entry 0 is the first tap and entry 1
    // the confirmation.
    std::vector<std::string> exchangeBodies() const {
        std::vector<std::string> bodies;
        for (const auto& sent : server->sentTo(url(GXMallGodLayer::kExchangePath))) bodies.push_back(sent.body);
        return bodies;
    }
};

}  // namespace

TEST_F(GodExchangeTest, TheCatalogueShowsThreeRowsWithoutTheHiddenItem) {
    GXMallGodLayer* god = openGodExchange();
    ASSERT_NE(god, nullptr);
    EXPECT_EQ(god->getTitleLabel()->getString(), "神卡兑换");
    ASSERT_EQ(server->sentTo(url("shop/product_list_sort_4")).size(), 1u);
    // The token is appended with "&" to whatever body the screen supplies. This request has no
    // parameters of its own, so the body begins with the "&".
    EXPECT_EQ(server->sentTo(url("shop/product_list_sort_4"))[0].body, "&token=tok-secret-42");
    GXTableView* table = god->getTableView();
    ASSERT_EQ(god->numberOfCellsInTableView(table), 3u);
    EXPECT_EQ(god->tableCellSizeForIndex(table, 0).height, 440);
    EXPECT_EQ(god->tableCellSizeForIndex(table, 1).height, 380);
    // Built rows (the third may be out of view): six buttons, tagged with the catalogue index.
    std::vector<int> tags;
    // The rows are built by direct calls, so the result does not depend on which are scrolled into
    // view. Comparing the whole list also fixes the order of the buttons and shows that the type 0
    // product adds none.
    for (unsigned row = 0; row < 3; ++row)
        for (auto* item : frameworktest::findAll<engine::MenuItem>(god->tableCellAtIndex(table, row))) tags.push_back(item->getTag());
    EXPECT_EQ(tags, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(god->getSoulsItem()->getLabel()->getString(), "x500");
}

TEST_F(GodExchangeTest, TheVipLineShowsOnlyForALevelWithAPicture) {
    // Queued here and not through openGodExchange, which would queue the standard catalogue. The
    // three products cover a level with a picture, a level without one, and a level that comes
    // without its text.
    server->answerOnce(url("shop/product_list_sort_4"), HttpReply::ok(R"({"ok":1,"info":"","product_list":[
      {"type":1,"cid":5,"ico":5,"sort":3,"star":2,"level":1,"name":"狮子座","price":300,"vip":1,"vip_sale":"VIP1专享"},
      {"type":1,"cid":6,"ico":6,"sort":3,"star":2,"level":1,"name":"处女座","price":350,"vip":99,"vip_sale":"VIP99专享"},
      {"type":1,"cid":7,"ico":7,"sort":3,"star":2,"level":1,"name":"天秤座","price":400,"vip":2}]})"));
    openShop(R"({"ok":1,"price_list":{"m1":100,"m10":900},"product_list":[]})");
    auto* god = dynamic_cast<GXMallGodLayer*>(pressArmourRow(GXMallEquip1Cell::kGodExchangeTag));
    ASSERT_NE(god, nullptr);
    std::vector<std::string> texts;
    for (auto* label : frameworktest::findAll<engine::Label>(god->tableCellAtIndex(god->getTableView(), 0)))
        texts.push_back(label->getString());
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "VIP1专享"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "VIP99专享"), 0) << "no picture for VIP 99";
    // The three products share row 0, so three captions show that leaving out a VIP line does not
    // take the button with it.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "兑换"), 3) << "every item keeps its button";
}

// An exchange takes two requests. Answer "ok":2 buys nothing and only carries a question for the
// alert; confirming sends the same type and cid again with confirm_do=1, and "ok":1 then delivers
// the card and the new currencies.
TEST_F(GodExchangeTest, TheServersQuestionThenConfirmBuysTheChosenCard) {
    GXMallGodLayer* god = openGodExchange();
    server->answerOnce(url(GXMallGodLayer::kExchangePath), HttpReply::ok(R"({"ok":2,"msg":"确定花费 x300 兑换 狮子座？"})"));
    frameworktest::tapNode(buttonFor(god, 0));
    run(0.2);
    EXPECT_EQ(exchangeBodies(), std::vector<std::string>{"type=1&cid=5&token=tok-secret-42"});
    auto alerts = frameworktest::alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(frameworktest::titleOf(alerts[0]), "确定花费 x300 兑换 狮子座？");

    // The first answer served one request only, so the confirmed one needs its own, queued before
    // the button is tapped.
    server->answerOnce(url(GXMallGodLayer::kExchangePath), HttpReply::ok(R"({"ok":1,"userdata":{"v_money_s4":200,"v_money_p4":0},
        "award_card":[{"bid":900,"cid":5,"type":1,"ico":5,"sort":3,"star":2,"level":1,"name":"狮子座"}]})"));
    ASSERT_TRUE(frameworktest::tapButton(alerts[0], "确定"));
    run(0.2);
    ASSERT_EQ(exchangeBodies().size(), 2u);
    EXPECT_EQ(exchangeBodies()[1], "type=1&cid=5&confirm_do=1&token=tok-secret-42");
    // The figure comes from "v_money_s4" in the answer, 500 less the 300 paid, and has to reach
    // the exchange screen while the card is being presented above it.
    EXPECT_EQ(god->getSoulsItem()->getLabel()->getString(), "x200");
    EXPECT_EQ(frameworktest::findAll<GXGetCardLayer>(director->getRunningScene()).size(), 1u);
}

TEST_F(GodExchangeTest, ASecondTapWhileTheFirstIsOutDoesNotChangeWhatIsConfirmed) {
    GXMallGodLayer* god = openGodExchange();
    // The answer is held back for 1.5 s and both taps come before time runs, so the second is sure
    // to fall into the wait. run(2) then lasts long enough for the question to arrive.
    server->answerOnce(url(GXMallGodLayer::kExchangePath),
                       HttpReply::ok(R"({"ok":2,"msg":"确定花费 x300 兑换 狮子座？"})").after(1.5));
    frameworktest::tapNode(buttonFor(god, 0));
    frameworktest::tapNode(buttonFor(god, 1));  // refused: the first is still out
    run(2);
    EXPECT_EQ(exchangeBodies().size(), 1u);
    ASSERT_EQ(frameworktest::alertsOnScreen().size(), 1u);
    ASSERT_TRUE(frameworktest::tapButton(frameworktest::alertsOnScreen()[0], "确定"));
    run(0.2);
    ASSERT_EQ(exchangeBodies().size(), 2u);
    // Had the second tap replaced the remembered item, the body would carry cid=6: the player
    // would agree to the question about the first card and buy the second.
    EXPECT_EQ(exchangeBodies()[1], "type=1&cid=5&confirm_do=1&token=tok-secret-42");
}

TEST_F(GodExchangeTest, Looks) {
    auto renderer = std::make_unique<engine::SdlRenderer>(640, 1136);
    // The director takes ownership of the renderer, so this plain pointer is kept to read the
    // frame. It is good only until setRenderer(nullptr) at the end, which is why the comparison
    // comes first.
    engine::SdlRenderer* frame = renderer.get();
    director->setRenderer(std::move(renderer));
    openGodExchange();
    run(0.5);
    testsupport::expectFrameMatchesReference(*frame, GX_SHOP_REFERENCE_DIR, "shop-god-exchange.png");
    director->setRenderer(nullptr);
}
