// The shop, tab 6: what "shop/index" builds (boxes, badges, row heights), the bodies of the
// draws, exchanges and products, the product paths it refuses, the presentation of new cards
// in box mode with the list kept where it was, and how it looks (reference pictures).
#include "../home/HubTestSupport.h"

#include "Fight/GXGetCardLayer.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXTableView.h"
#include "Shop/GXMall.h"
#include "Shop/GXMallCells.h"
#include "Shop/GXProductActions.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sprites/Sprite.h"
#include "support/ReferenceImage.h"

using namespace hubtest;
using engine::HttpReply;

namespace {

// Prices are keyed by draw: "m1" costs 100, and "e3" has price 0. There is no "z10", although
// product_luckly says 3. The second product carries an action that must not be sent; in this raw
// string its \r\n are JSON escapes, which turn into real line breaks when the answer is parsed.
constexpr const char* kIndex = R"({"ok":1,
  "price_list":{"m1":100,"m10":900,"r1":10,"r2":30,"r3":60,"e1":10,"e2":30,"e3":0},
  "is_first":0,"is_exchange_lc":0,"product_luckly":3,
  "luckly_desc":"潘多拉宝盒：单抽必得一张卡牌；十连抽至少获得一张白银以上的卡牌。",
  "price_buy_bag":50,"number_buy_bag":10,"price_skip_fight":20,"number_skip_fight":5,
  "product_list":[{"name":"新手礼包","action":"shop/buy_pack","btn":"购买","price":150},
                  {"name":"恶意商品","action":"../x\r\nX: y","btn":"恶意","price":1}]})";

// The answer to one "m1" draw: 250 less 100 leaves 150, and one new card is awarded.
constexpr const char* kDrawAnswer = R"({"ok":1,"userdata":{"v_money2":150,"v_money_s1":10},
  "award_card":[{"bid":501,"cid":20,"type":1,"ico":20,"sort":2,"star":1,"level":1,"name":"白银战士"}]})";

// Drives the shop through the hub's tab bar. A test queues the server's answer, acts, lets time
// run, and then checks what was sent and what the rows show.
class MallTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        useWindow(640, 1136);
        // 250 pays for two single draws at 100 but not for ten at 900, and 10 souls for exactly
        // one exchange, which gives the badge tests both a number and a blank.
        user->setVMoney2(250);
        user->setVMoneyS1(10);
    }
    // The answer is queued first because choosing the tab is what makes the shop ask for its
    // index. The result is null if no shop was built, so tests that use it closely assert it.
    GXMall* openShop(const char* index = kIndex) {
        server->answerOnce(url("shop/index"), HttpReply::ok(index));
        showHubAfterLogin();
        tapTab(GXMainScene::kShopTab);
        run(0.5);
        return shop();
    }
    // Looked up afresh on each call, since choosing the tab again builds another shop and leaves
    // earlier pointers out of date.
    GXMall* shop() const { return dynamic_cast<GXMall*>(main->getContentRoot()->getChildByTag(GXMall::kTag)); }
    // The row on the screen, or one built for it when it is scrolled out of view.
    GXBaseTableViewCell* row(unsigned idx) const {
        if (auto* shown = dynamic_cast<GXBaseTableViewCell*>(shop()->getTableView()->cellAtIndex(idx))) return shown;
        auto* built = dynamic_cast<GXBaseTableViewCell*>(shop()->tableCellAtIndex(shop()->getTableView(), idx));
        // selectedsubLayerWithCell learns the row from the cell: the two products are both pressed
        // with tag 1 and differ only in their row. A cell built by hand therefore needs its number
        // set.
        built->setIdx(static_cast<int>(idx));
        return built;
    }
    // The button with this tag in a row, and its badge text ("" without one).
    engine::MenuItem* buttonOf(unsigned idx, int tag) const {
        for (auto* item : frameworktest::findAll<engine::MenuItem>(row(idx)))
            if (item->getTag() == tag) return item;
        return nullptr;
    }
    // Reads the first item sprite inside the button. A missing button gives "" as well, so an
    // empty result alone does not show that the button is there.
    std::string badgeOf(unsigned idx, int tag) const {
        engine::MenuItem* item = buttonOf(idx, tag);
        auto badges = item ? frameworktest::findAll<GXItemSprite>(item) : std::vector<GXItemSprite*>{};
        return badges.empty() ? "" : badges[0]->getTitleLabel()->getString();
    }
    size_t spritesShowing(engine::Node* root, const std::string& image) const {
        size_t count = 0;
        for (auto* sprite : frameworktest::findAll<engine::Sprite>(root)) count += sprite->imageName() == image;
        return count;
    }
};

}  // namespace

TEST(ProductActions, OnlyTheGamesOwnShopPathsAreSent) {
    // The accepted forms: paths below "shop/", deeper ones too, with dots, dashes and underscores
    // inside a segment, and a query whose space is written as %20.
    for (const char* allowed : {"shop/buy_pack", "shop/buy_bag", "shop/gift/v2", "shop/buy_bag?n=1&x=a%20b", "shop/a.b-c_d"})
        EXPECT_TRUE(GXProductActions::isAllowed(allowed)) << allowed;
    const std::string huge = "shop/" + std::string(130, 'a');
    // Each string breaks one form of the rule: another prefix, a scheme or host, a leading or
    // doubled slash, "." or ".." as a whole segment, nothing after "shop/", a raw space, a
    // backslash, a line break, or too great a length (huge has 135 characters).
    for (const std::string& refused :
         {std::string("../x\r\nX: y"), std::string("http://evil/shop"), std::string("/shop/buy_bag"), std::string("shop/../pay/order_1"),
          std::string("shop//x"), std::string("shop/x y"), std::string("shop\\x"), std::string("user@shop/x"), std::string("pay/order_1/"),
          std::string("shop/"), std::string("shop/x?a=b c"), std::string("shop/x\n"), std::string(""), huge, std::string("shop/./x")})
        EXPECT_FALSE(GXProductActions::isAllowed(refused)) << refused;
}

TEST_F(MallTest, TheCatalogueBuildsTwoBoxesBadgesAndRowHeights) {
    GXMall* mall = openShop();
    ASSERT_NE(mall, nullptr);
    const auto sent = server->sentTo(url("shop/index"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "&token=tok-secret-42");
    EXPECT_EQ(mall->getTitleLabel()->getString(), "商  店");

    GXTableView* table = mall->getTableView();
    // Four fixed rows and one for each product, so the two products of kIndex are rows 4 and 5.
    ASSERT_EQ(mall->numberOfCellsInTableView(table), 6u);
    EXPECT_EQ(mall->tableCellSizeForIndex(table, 0).height, 675);
    EXPECT_EQ(mall->tableCellSizeForIndex(table, 1).height, 135);
    EXPECT_EQ(mall->tableCellSizeForIndex(table, 2).height, 435);
    EXPECT_EQ(mall->tableCellSizeForIndex(table, 3).height, 555);
    EXPECT_EQ(mall->tableCellSizeForIndex(table, 4).height, 130 + 68 - 25);
    // Without "z10" two boxes, whatever "product_luckly" says.
    EXPECT_EQ(spritesShowing(row(0), "cardImage/luck_box_1.png"), 1u);
    EXPECT_EQ(spritesShowing(row(0), "cardImage/luck_box_2.png"), 1u);
    EXPECT_EQ(buttonOf(0, 3), nullptr);
    // The badge is the number of draws the money covers, rounded down: 250 / 100 gives 2, while
    // 250 / 900 gives 0 and shows nothing.
    EXPECT_EQ(badgeOf(0, 1), "2");  // 250 / 100
    EXPECT_EQ(badgeOf(0, 2), "");   // 250 / 900
    EXPECT_EQ(badgeOf(2, 0), "1");  // 10 souls / 10
    // A price of 0 must not be divided by; affordable answers 0 for it, which leaves the badge
    // out.
    EXPECT_EQ(badgeOf(3, 2), "");   // price 0: no badge
    // A product's button stays inside its row (140 right of the price would end past it).
    engine::MenuItem* buy = buttonOf(4, 1);
    ASSERT_NE(buy, nullptr);
    EXPECT_LE(buy->getPositionX() + buy->getContentSize().width / 2, 640);
}

TEST_F(MallTest, BadgeCountsAndTheFirstPurchaseAndOldExchangeRows) {
    // 10000 / 100 is 100, one more than two digits can show, so the text stops at "99+".
    EXPECT_EQ(GXMallCell::badgeText(GXMallCell::affordable(10000, 100)), "99+");
    EXPECT_EQ(GXMallCell::affordable(-100, 100), -1);  // shown only from 1 on
    EXPECT_EQ(GXMallCell::affordable(500, 0), 0);
    user->setVMoney2(10000);
    GXMall* mall = openShop(R"({"ok":1,"price_list":{"m1":100,"m10":900,"z10":2000},"is_first":1,"is_exchange_lc":1,
                               "product_luckly":3,"product_list":[]})");
    GXTableView* table = mall->getTableView();
    // Compared with the plain catalogue, row 0 is 30 taller (705 against 675) and row 3 is 126
    // taller (681 against 555). The heights have to follow the extra content, or rows would
    // overlap.
    EXPECT_EQ(mall->tableCellSizeForIndex(table, 0).height, 705);
    EXPECT_EQ(mall->tableCellSizeForIndex(table, 3).height, 681);
    EXPECT_EQ(badgeOf(0, 1), "99+");
    EXPECT_NE(buttonOf(0, 3), nullptr);  // the third box, priced
    EXPECT_NE(buttonOf(3, GXMallEquip1Cell::kOldExchangeTag), nullptr);

    // A second catalogue without "is_first" keeps it.
    server->answerOnce(url("shop/index"), HttpReply::ok(R"({"ok":1,"price_list":{"m1":100}})"));
    // Posted directly, so that the same shop object receives a second catalogue; choosing the tab
    // again would build a new one with nothing to keep.
    mall->postURL("shop/index", "");
    run(0.2);
    EXPECT_EQ(mall->getIsFirst(), 1);
}

TEST_F(MallTest, ExchangesTheCurrenciesPayForOpenTheShopAtTheExchangeRows) {
    user->setNewShop(0);
    GXMall* mall = openShop();
    ASSERT_NE(mall, nullptr);
    // The minimum offset is the one at which the top of the list shows, so with nothing to
    // exchange the shop opens at its first row.
    EXPECT_EQ(mall->getTableView()->getContentOffset().y, mall->getTableView()->minContainerOffset().y);
    // The shop is built anew each time its tab is chosen. With exchanges to afford, the
    // content's top lies this far above the view's top: the reported heights of rows 0 and 1
    // and a margin (675 + 135 + 60).
    tapTab(GXMainScene::kHomeTab);
    run(0.5);
    // Set before the tab is tapped, because the new shop reads it to choose where it opens. The
    // index answer is queued again as the first was used up.
    user->setNewShop(2);
    server->answerOnce(url("shop/index"), HttpReply::ok(kIndex));
    tapTab(GXMainScene::kShopTab);
    run(0.5);
    // The earlier pointer belongs to the shop that was left, so the new one is fetched before its
    // offset is read.
    mall = shop();
    ASSERT_NE(mall, nullptr);
    EXPECT_EQ(mall->getTableView()->getContentOffset().y, mall->getTableView()->minContainerOffset().y + 870);
}

TEST_F(MallTest, ADrawSendsItsKeyPresentsTheCardInBoxModeAndKeepsTheList) {
    GXMall* mall = openShop();
    GXTableView* table = mall->getTableView();
    // Scrolls 100 away from the top first. At the top, a list that was wrongly reset would look
    // the same as one that was kept.
    table->setContentOffset({0, table->minContainerOffset().y + 100}, false);
    const engine::Point before = table->getContentOffset();
    server->answerOnce(url("shop/luckly_card"), HttpReply::ok(kDrawAnswer));
    frameworktest::tapNode(buttonOf(0, 1));
    run(0.2);
    const auto sent = server->sentTo(url("shop/luckly_card"));
    ASSERT_EQ(sent.size(), 1u);
    // Button 1 of row 0 stands for the price key "m1", and that key is what the request names as
    // its type. The price is not sent.
    EXPECT_EQ(sent[0].body, "ver=1.5.0&type=m1&token=tok-secret-42");
    auto presented = frameworktest::findAll<GXGetCardLayer>(director->getRunningScene());
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_NE(presented[0]->getBoxSprite(), nullptr);  // box mode
    const auto left = user->takeAwardCard();  // taken for the presentation
    // No award or an empty one both mean that the presentation took the cards. Any left over could
    // be presented a second time.
    EXPECT_TRUE(!left || left->count() == 0);
    EXPECT_EQ(table->getContentOffset(), before);
}

TEST_F(MallTest, ExchangesAndProductsSendTheirOwnBodiesAndHostileActionsNothing) {
    GXMall* mall = openShop();
    server->answer(url("shop/luckly_card"), HttpReply::ok(R"({"ok":1,"userdata":{"v_money_s1":0}})"));
    // Calls the shop's handler as the button would, with the row's cell and the button's tag: row
    // 2, tag 0 is the "r1" exchange.
    mall->selectedsubLayerWithCell(row(2), 0);
    run(0.2);
    ASSERT_EQ(server->sentTo(url("shop/luckly_card")).size(), 1u);
    EXPECT_EQ(server->sentTo(url("shop/luckly_card"))[0].body, "ver=1.5.0&type=r1&token=tok-secret-42");
    // Without new cards the list still shows the new figures.
    EXPECT_EQ(badgeOf(2, 0), "");
    EXPECT_TRUE(frameworktest::findAll<GXGetCardLayer>(director->getRunningScene()).empty());

    server->answerOnce(url("shop/buy_pack"), HttpReply::ok(R"({"ok":1})"));
    mall->selectedsubLayerWithCell(row(4), 1);
    run(0.2);
    ASSERT_EQ(server->sentTo(url("shop/buy_pack")).size(), 1u);
    // A product is named by its path alone, so the body holds nothing but the token.
    EXPECT_EQ(server->sentTo(url("shop/buy_pack"))[0].body, "&token=tok-secret-42");

    engine::LogCapture log;
    // Counts requests to any address. Checking one address would miss an action that was sent
    // somewhere else.
    const size_t before = server->sent().size();
    mall->selectedsubLayerWithCell(row(5), 1);
    run(0.2);
    EXPECT_EQ(server->sent().size(), before);
    EXPECT_TRUE(log.contains("product action refused"));
}

TEST_F(MallTest, TheRechargeButtonOpensTheRechargeScreen) {
    openShop();
    // Queued before the tap, as the recharge screen asks for its products when it opens.
    server->answerOnce(url("pay/product_list"), HttpReply::ok(R"({"ok":1,"pay_list":[]})"));
    frameworktest::tapNode(shop()->getRechargeButton());
    run(0.5);
    EXPECT_EQ(server->sentTo(url("pay/product_list")).size(), 1u);
    // The recharge screen is pushed on top of the hub, so two are on the stack.
    EXPECT_EQ(stackSize(), 2u);
}

namespace {

// The same shop drawn by a real renderer in the window size MallTest uses, so that frames can be
// compared with stored pictures.
class MallScreenshot : public MallTest {
protected:
    void SetUp() override {
        MallTest::SetUp();
        auto renderer = std::make_unique<engine::SdlRenderer>(640, 1136);
        frame = renderer.get();
        director->setRenderer(std::move(renderer));
    }
    void TearDown() override {
        // The renderer goes before the base fixture is taken down. From here on frame points to
        // nothing usable.
        director->setRenderer(nullptr);
        MallTest::TearDown();
    }
    // Not owned: the director holds the renderer, and this pointer serves only to read its frame.
    engine::SdlRenderer* frame = nullptr;
};

}  // namespace

TEST_F(MallScreenshot, TheShop) {
    openShop();
    run(0.5);
    testsupport::expectFrameMatchesReference(*frame, GX_SHOP_REFERENCE_DIR, "shop.png");
}

TEST_F(MallScreenshot, TheShopsExchangeRows) {
    openShop();
    GXTableView* table = shop()->getTableView();
    // Rows 0 and 1 take 675 + 135 = 810, so 800 below the top brings the exchange rows into view.
    // An offset above 0 would scroll past the end of a short list, hence the upper limit.
    table->setContentOffset({0, std::min(0.f, table->minContainerOffset().y + 800)}, false);
    run(0.5);
    testsupport::expectFrameMatchesReference(*frame, GX_SHOP_REFERENCE_DIR, "shop-exchanges.png");
}

TEST_F(MallScreenshot, ALuckBoxResult) {
    openShop();
    server->answerOnce(url("shop/luckly_card"), HttpReply::ok(kDrawAnswer));
    frameworktest::tapNode(buttonOf(0, 1));
    // The box has to be on the screen before the next tap can open it, so the draw's answer gets
    // its time first. The 3 s after that tap let the opening play out, so that the picture shows
    // the result and not a moment of the animation.
    run(0.5);
    frameworktest::tapNode(director->getRunningScene());  // opens the box
    run(3);
    testsupport::expectFrameMatchesReference(*frame, GX_SHOP_REFERENCE_DIR, "shop-luck-box-result.png");
}
