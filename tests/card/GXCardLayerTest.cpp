// The card tab: the line-up rows by position state and what their taps open, the three bags
// from the server (only the answer of the tab on show counts), the count label's texts and
// colours, selling one card or every copy with the list keeping its place, and the cells
// reused only for their own list and row kind. The looks are compared with checked-in
// pictures (GX_UPDATE_REFERENCE=1 writes new ones: look at them before checking them in).
#include "Card/GXCardLayer.h"

#include <gtest/gtest.h>

#include "Card/GXCardCell.h"
#include "Card/GXZhengrCell.h"
#include "CardScreenFixture.h"
#include "Framework/GXTableView.h"
#include "Model/GXUser.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/NotificationCenter.h"
#include "support/ReferenceImage.h"

using namespace cardtest;
using engine::HttpReply;
using frameworktest::url;

namespace {

constexpr engine::Color3B kRed{255, 0, 0};

// Wraps the cards as a bag reply. The default empty info stands for a server that sends no text of
// its own, and then the layer falls back to its built-in one.
std::string bagAnswer(const std::vector<CardSpec>& cards, int type, const std::string& info = "") {
    return "{\"ok\":1,\"list\":" + cardsJson(cards, type) + ",\"info\":\"" + info + "\"}";
}

// Makes cards with distinct bids, names and prices so that each can be told apart. Index 1, for
// example, has bid 501, the name "辉铠使2" and the price 160: names count from 1, bids from 500.
std::vector<CardSpec> heroes(int count) {
    std::vector<CardSpec> cards;
    for (int i = 0; i < count; ++i) cards.push_back({500 + i, "辉铠使" + std::to_string(i + 1), 1 + i % 4, 13 + i, 5 + i, 1 + i % 3, 0, 150 + 10 * i});
    return cards;
}

// Gives the image name of a button's normal state. A null item, an item of another class or one
// without a sprite gives an empty string, so the comparison fails with a message instead of a
// crash.
std::string imageOf(engine::MenuItem* item) {
    auto* sprite = item ? dynamic_cast<engine::MenuItemSprite*>(item) : nullptr;
    auto* normal = sprite ? dynamic_cast<engine::Sprite*>(sprite->getNormalImage()) : nullptr;
    return normal ? normal->imageName() : std::string();
}

class CardLayerTest : public CardScreenTest {
protected:
    // Four positions cover the three states: two taken (1), one empty (0) and one locked (-1). The
    // first hero wears armour but has no stone, which gives the tap test both cases in one row.
    // The limits of 3 positions and 30 cards are the right-hand figures of the count label.
    void SetUp() override {
        CardScreenTest::SetUp();
        user->setMaxLead(3);
        user->setMaxBag(30);
        user->setTeams(teamsOf({{1, "星矢", true, false}, {1, "紫龙"}, {0, ""}, {-1, ""}}));
    }

    // The layer gets its size and its place on the stage before its sublayers are laid out, and
    // the tab is chosen last. The wait is short, so a test with a slow server answer gets control
    // back before that answer arrives.
    GXCardLayer* open(int tab, engine::Size size = {640, 1000}) {
        layer = GXCardLayer::create();
        layer->setContentSize(size);
        showOnStage({layer});
        layer->layoutSubLayers();
        // Choosing a bag tab sends the list request, so a test must register the server's answer
        // before this point.
        layer->setDidSelectedSegmentIndex(tab);
        run(0.05);
        return layer;
    }
    // Gives null when the table has no cell for that row at the moment, for instance when it is
    // scrolled out of view. Tests therefore scroll to a row before using its cell.
    GXCardBgCell* cell(unsigned row) const {
        return dynamic_cast<GXCardBgCell*>(layer->getTableView()->cellAtIndex(row));
    }
    GXCardCell* bagRow(unsigned row) const { return dynamic_cast<GXCardCell*>(cell(row)); }
    // Asks the layer for its row count as the table does, so rows without a visible cell count
    // too.
    unsigned rows() const { return layer->numberOfCellsInTableView(layer->getTableView()); }
    std::string count() const { return layer->getInfoLabel()->getString(); }
    void expectLooksLike(engine::SdlRenderer* frame, const std::string& name) {
        director->tick(0);
        testsupport::expectFrameMatchesReference(*frame, GX_CARD_REFERENCE_DIR, name);
    }
    // Opens the tab and answers its bag.
    GXCardLayer* openBag(int tab, const std::string& answer) {
        server->answer(url("card/bag_list"), HttpReply::ok(answer));
        open(tab);
        run(0.1);
        return layer;
    }

    GXCardLayer* layer = nullptr;
};

TEST_F(CardLayerTest, LineupRowsShowOccupiedEmptyAndLockedPositions) {
    engine::SdlRenderer* frame = useSoftwareWindow(640, 1000);
    open(GXCardLayer::kLineupTab);
    // One row for each team entry. The locked fourth position has a row as well, although the
    // limit is three.
    ASSERT_EQ(rows(), 4u);
    // The line-up is drawn from the user's own teams, with no request to the server.
    EXPECT_TRUE(sentTo("card/bag_list").empty());

    auto* hero = dynamic_cast<GXZhengrCell*>(cell(0));
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->getNameLabel()->getString(), "星矢");
    EXPECT_EQ(hero->getAttackLabel()->getString(), "战斗力: 1200-1500");
    EXPECT_EQ(hero->getCosmoLabel()->getString(), "小宇宙: 14%爆 70%伤");
    auto* empty = dynamic_cast<GXRightSpriteCell*>(cell(2));
    // The empty row must be a plain cell and not the hero one, which would bring equipment menus
    // that have no hero behind them.
    ASSERT_TRUE(empty && !dynamic_cast<GXZhengrCell*>(empty));
    EXPECT_EQ(empty->rowKind, GXCardLayer::kEmptyRow);
    EXPECT_EQ(empty->getLabel()->getString(), "点击上阵卡牌");
    auto* locked = dynamic_cast<GXRightSpriteCell*>(cell(3));
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->rowKind, GXCardLayer::kLockedRow);
    EXPECT_EQ(locked->getLabel()->getString(), "等级15开放");
    // The menu of a locked row is switched off, so a tap on it cannot open the chooser.
    EXPECT_FALSE(locked->getCardMenu()->isEnabled());

    // Two of three positions taken: red. A full line-up: white.
    EXPECT_EQ(count(), "上阵卡牌数 2 / 3");
    EXPECT_EQ(layer->getInfoLabel()->getColor(), kRed);
    expectLooksLike(frame, "card-screen-lineup.png");

    user->setTeams(teamsOf({{1, "星矢"}, {1, "紫龙"}, {1, "冰河"}, {-1}}));
    // No run follows: the label must be right as soon as the notification has been posted.
    engine::NotificationCenter::shared().postNotification(GXCardLayer::kTeamsNotification);
    EXPECT_EQ(count(), "上阵卡牌数 3 / 3");
    EXPECT_EQ(layer->getInfoLabel()->getColor(), engine::Color3B::white());
}

TEST_F(CardLayerTest, LineupTapsOpenTheChooserWithTheRowOrTheDetailOfWhatIsThere) {
    open(GXCardLayer::kLineupTab);
    // Before the first touch no row is remembered, and -1 stands for that.
    EXPECT_EQ(layer->getSelectedIndex(), -1);
    auto* hero = dynamic_cast<GXZhengrCell*>(cell(0));
    auto* bare = dynamic_cast<GXZhengrCell*>(cell(1));
    ASSERT_TRUE(hero && bare);

    // Each slot has two outcomes. If something is there its detail opens, and if nothing is there
    // the chooser for that kind opens.
    frameworktest::tapNode(itemOf(hero->getSyMenu()));      // worn armour
    frameworktest::tapNode(itemOf(hero->getQhsMenu()));     // no stone
    frameworktest::tapNode(itemOf(bare->getSyMenu()));      // no armour
    frameworktest::tapNode(itemOf(hero->getCardMenu()));    // the hero
    EXPECT_EQ(layer->getSelectedIndex(), 0);                  // its row is remembered too
    layer->tableCellTouched(layer->getTableView(), cell(2));  // the empty position
    layer->tableCellTouched(layer->getTableView(), cell(3));  // locked: nothing
    // Positions stay 0-based (the row); the chooser and the server convert.
    const Team* first = dynamic_cast<Team*>(user->getTeams()->objectAtIndex(0));
    // Six touches give five calls, since the locked row opens nothing. In the detail entries the
    // first figure is the origin (0, the line-up), the second the kind and the last the row. The
    // chooser entries hold the kind and the row: "chooser 3 0" asks for a stone for row 0,
    // "chooser 2 1" for armour for row 1.
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"detail 0 2 bid=" + std::to_string(first->getEquip1()->getBid()) + " 0",
                                                    "chooser 3 0", "chooser 2 1",
                                                    "detail 0 1 bid=" + std::to_string(first->getBid()) + " 0",
                                                    "chooser 1 2"}));
    // The locked row is remembered although it opened nothing: the index follows the last touch,
    // not the last screen opened.
    EXPECT_EQ(layer->getSelectedIndex(), 3);
}

TEST_F(CardLayerTest, HeroBagRowsOfferSaleOnlyForCardsOutsideTheLineup) {
    engine::SdlRenderer* frame = useSoftwareWindow(640, 1000);
    auto cards = heroes(3);
    // Marks just the first card as being in the line-up, so rows 0 and 1 show both forms of a bag
    // row side by side.
    cards[0].active = 1;
    openBag(GXCardLayer::kHeroTab, bagAnswer(cards, 1));
    ASSERT_EQ(sentTo("card/bag_list").size(), 1u);
    EXPECT_EQ(sentTo("card/bag_list")[0].body, "type=1&token=" + std::string(frameworktest::kToken));
    ASSERT_EQ(rows(), 3u);

    GXCardCell* active = bagRow(0);
    GXCardCell* spare = bagRow(1);
    ASSERT_TRUE(active && spare);
    EXPECT_TRUE(active->getMarkerMenu());
    // A card in the line-up keeps the upgrade button but loses the sale button, and with it the
    // price.
    ASSERT_EQ(active->getActionMenu()->items().size(), 1u);
    EXPECT_EQ(imageOf(itemOf(active->getActionMenu())), "cardImage/button_update.png");
    EXPECT_FALSE(active->getPriceLabel());
    ASSERT_EQ(spare->getActionMenu()->items().size(), 2u);
    EXPECT_EQ(imageOf(itemOf(spare->getActionMenu(), 1)), "cardImage/botton_double_sale.png");
    // Row 1 is index 1 of heroes(), so its price is 150 + 10 = 160.
    EXPECT_EQ(spare->getPriceLabel()->getString(), "160");
    EXPECT_EQ(spare->getInfoLabel()->getString(), "战斗力 806 - 1006\n小宇宙 12%爆发 55%伤害");
    EXPECT_EQ(count(), "人物卡牌数 3 / 30");
    EXPECT_EQ(layer->getInfoLabel()->getColor(), engine::Color3B::white());
    expectLooksLike(frame, "card-screen-hero-bag.png");

    frameworktest::tapNode(itemOf(spare->getActionMenu()));
    frameworktest::tapNode(itemOf(spare->getFaceMenu()));
    // Opened from the bag, the detail gets origin 1, not the 0 of the line-up, which decides the
    // buttons it will show.
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"level-up 1 type=1&bid=501", "detail 1 1 bid=501 1"}));

    // A full bag: red, with the prefix.
    user->setMaxBag(3);
    layer->setInfoLabel();
    EXPECT_EQ(count(), "(背包已满！商店里可购买)人物卡牌数 3 / 3");
    EXPECT_EQ(layer->getInfoLabel()->getColor(), kRed);
}

TEST_F(CardLayerTest, ABagAnswerCountsOnlyWhileItsTabIsShown) {
    // One path serves both bags, so the handler tells them apart by the start of the body; rfind
    // with position 0 is a prefix test.
    server->answer(url("card/bag_list"), [](const engine::HttpTransfer& transfer) {
        // The hero bag is slow; the armour bag answers at once, empty.
        if (transfer.body.rfind("type=1", 0) == 0) return HttpReply::ok(bagAnswer(heroes(4), 1)).after(1);
        return HttpReply::ok(bagAnswer({}, 2));
    });
    open(GXCardLayer::kHeroTab);
    layer->setDidSelectedSegmentIndex(GXCardLayer::kArmourTab);
    // Long enough for the hero answer, due after 1, to arrive while the armour tab is on show. If
    // it were taken, there would be four rows.
    run(2);
    EXPECT_EQ(sentTo("card/bag_list").size(), 2u);
    EXPECT_EQ(rows(), 0u);
    // An empty bag leaves no array at all rather than an empty one, so code that reads it must
    // check for null.
    EXPECT_FALSE(layer->getOrvArray());
    EXPECT_EQ(count(), "圣衣卡牌数 0 / 30");
    ASSERT_TRUE(layer->getTipLabel()->isVisible());
    EXPECT_EQ(layer->getTipLabel()->getString(), GXCardLayer::kEmptyArmourText);
}

TEST_F(CardLayerTest, EmptyBagsShowTheirTextAndStonesCombineAndSellAlone) {
    engine::SdlRenderer* frame = useSoftwareWindow(640, 1000);
    openBag(GXCardLayer::kArmourTab, bagAnswer({}, 2));
    EXPECT_EQ(layer->getTipLabel()->getString(), "你还没有圣衣！获得途径：“战斗—副本”中获得 ");
    EXPECT_EQ(layer->getTipLabel()->getColor(), engine::Color3B::white());
    expectLooksLike(frame, "card-screen-empty-armour.png");

    // The server's own text wins when it sends one; the hero bag has none.
    server->answer(url("card/bag_list"), HttpReply::ok(bagAnswer({}, 3, "今日登陆可领取强化石")));
    layer->setDidSelectedSegmentIndex(GXCardLayer::kStoneTab);
    run(0.1);
    EXPECT_EQ(layer->getTipLabel()->getString(), "今日登陆可领取强化石");
    server->answer(url("card/bag_list"), HttpReply::ok(bagAnswer({}, 1)));
    layer->setDidSelectedSegmentIndex(GXCardLayer::kHeroTab);
    run(0.1);
    // The tip must also be cleared on the way here, as the stone tab before it had left its text
    // showing.
    EXPECT_FALSE(layer->getTipLabel()->isVisible());

    server->answer(url("card/bag_list"), HttpReply::ok(bagAnswer({{700, "攻击石", 2, 201, 3, 1, 0, 80}}, 3)));
    layer->setDidSelectedSegmentIndex(GXCardLayer::kStoneTab);
    run(0.1);
    ASSERT_TRUE(bagRow(0));
    EXPECT_EQ(imageOf(itemOf(bagRow(0)->getActionMenu())), "cardImage/botton_double_combin.png");
    EXPECT_EQ(count(), "强化石卡牌数 1 / 30");
    // A stone's first button combines and its second sells, while a hero's first button upgrades.
    frameworktest::tapNode(itemOf(bagRow(0)->getActionMenu()));
    EXPECT_EQ(hub.calls, std::vector<std::string>{"combine"});
    frameworktest::tapNode(itemOf(bagRow(0)->getActionMenu(), 1));
    auto alerts = frameworktest::alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(frameworktest::titleOf(alerts[0]), "确认出售攻击石？");
    // Two captions, where a hero's sale offers three: there is no "出售相同" for a stone.
    EXPECT_EQ(frameworktest::captionsOf(alerts[0]), (std::vector<std::string>{"确定", "取消"}));
    frameworktest::tapButton(alerts[0], "确定");
    // Checked without a run in between, so the request must go out as the button is tapped. Stones
    // are sold through their own path, sale_equip_2, and heroes through sale_role.
    ASSERT_EQ(sentTo("card/sale_equip_2").size(), 1u);
    EXPECT_EQ(sentTo("card/sale_equip_2")[0].body, "bid=700&token=" + std::string(frameworktest::kToken));
}

TEST_F(CardLayerTest, ASaleRemovesTheOfferedCardByBidAndKeepsTheListInPlace) {
    openBag(GXCardLayer::kHeroTab, bagAnswer(heroes(12), 1));
    engine::TableView* table = layer->getTableView();
    const float top = table->minContainerOffset().y, bottom = table->maxContainerOffset().y;
    // Makes sure twelve rows are taller than the view. With nothing to scroll, the offset checks
    // below would prove nothing. The smaller offset is the top of the list, and y grows towards
    // the bottom.
    ASSERT_LT(top, bottom);
    // Two rows down from the top, away from both ends, so that no clamping mixes into the first
    // check.
    table->setContentOffset({0, top + 2 * GXCardLayer::kBagRowPitch});
    layer->selectedsubLayerWithCell(bagRow(2), GXCardCell::kSecondButtonTag);
    auto alerts = frameworktest::alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(frameworktest::titleOf(alerts[0]), "确认出售辉铠使3？");
    EXPECT_EQ(frameworktest::captionsOf(alerts[0]), (std::vector<std::string>{"确定", "出售相同", "取消"}));

    // A bag answer arrives between the offer and the sale answer, in another order.
    auto reordered = heroes(12);
    // Reversing moves bid 502 from index 2 to index 9 and puts 509 at index 2. Removing by the
    // remembered row instead of the bid would therefore take the wrong card.
    std::reverse(reordered.begin(), reordered.end());
    server->answer(url("card/bag_list"), HttpReply::ok(bagAnswer(reordered, 1)));
    // The sale's answer is held back by 0.5, which leaves room for the second sale attempt and the
    // new bag list while it is pending.
    server->answer(url("card/sale_role"), HttpReply::ok(R"({"ok":1})").after(0.5));
    frameworktest::tapButton(alerts[0], "确定");
    ASSERT_EQ(sentTo("card/sale_role").size(), 1u);
    EXPECT_EQ(sentTo("card/sale_role")[0].body, "bid=502&token=" + std::string(frameworktest::kToken));
    // The saved offset is the one at the sale plus one row: top + 2 pitches becomes top + 3.
    // Losing a row makes the list one pitch shorter and raises its top offset by a pitch, so the
    // view is still two rows down afterwards.
    EXPECT_FLOAT_EQ(layer->getSavedOffset().y, top + 3 * GXCardLayer::kBagRowPitch);
    // A second sale while the first is out is not sent, and moves neither the sold card nor
    // the saved offset.
    table->setContentOffset({0, top + GXCardLayer::kBagRowPitch});
    // This would sell bid 503 from an offset of top + 1 pitch. Had it been accepted, the saved
    // offset would now be top + 2 pitches and the pending bid a different one.
    layer->selectedsubLayerWithCell(bagRow(3), GXCardCell::kSecondButtonTag);
    frameworktest::tapButton(frameworktest::alertsOnScreen().at(0), "确定");
    EXPECT_EQ(sentTo("card/sale_role").size(), 1u);
    EXPECT_FLOAT_EQ(layer->getSavedOffset().y, top + 3 * GXCardLayer::kBagRowPitch);
    // Makes the layer ask for its bag again, and the reversed list arrives before the sale's
    // answer does.
    engine::NotificationCenter::shared().postNotification(GXCardLayer::kEquipNotification);
    run(1);

    ASSERT_EQ(rows(), 11u);
    // The card removed is the one named in the sale request, wherever the new list had put it.
    for (auto* card : layer->getOrvArray()->as<Card>()) EXPECT_NE(card->getBid(), 502);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, top + 3 * GXCardLayer::kBagRowPitch);
    EXPECT_EQ(count(), "人物卡牌数 11 / 30");

    // Selling from the bottom of the list: the offset one row further is clamped into range.
    table->setContentOffset({0, table->maxContainerOffset().y});
    server->answer(url("card/sale_role"), HttpReply::ok(R"({"ok":1})"));
    // Row 10 is the last of the eleven left, and the table was scrolled to the end first so that
    // its cell exists.
    layer->selectedsubLayerWithCell(bagRow(10), GXCardCell::kSecondButtonTag);
    frameworktest::tapButton(frameworktest::alertsOnScreen().at(0), "确定");
    run(0.1);
    EXPECT_EQ(rows(), 10u);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, table->maxContainerOffset().y);

    // A refused sale changes nothing.
    server->answer(url("card/sale_role"), HttpReply::ok(R"({"ok":0,"msg":"该卡牌已上阵"})"));
    // Back to the top, so that row 0 has a cell to sell from.
    table->setContentOffset({0, table->minContainerOffset().y});
    layer->selectedsubLayerWithCell(bagRow(0), GXCardCell::kSecondButtonTag);
    frameworktest::tapButton(frameworktest::alertsOnScreen().at(0), "确定");
    run(0.1);
    // With "ok":0 the card must stay. A row is taken out on the server's consent, not when the
    // request is sent.
    EXPECT_EQ(rows(), 10u);
}

TEST_F(CardLayerTest, SellingEveryCopyAsksAgainAndTakesTheServersList) {
    openBag(GXCardLayer::kHeroTab, bagAnswer(heroes(4), 1));
    layer->selectedsubLayerWithCell(bagRow(1), GXCardCell::kSecondButtonTag);
    frameworktest::tapButton(frameworktest::alertsOnScreen().at(0), "出售相同");
    // The first question must be gone when the second appears, so exactly one alert is on the
    // screen.
    auto alerts = frameworktest::alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(frameworktest::titleOf(alerts[0]), "确认出售 所有“辉铠使2”卡牌？");
    EXPECT_EQ(frameworktest::captionsOf(alerts[0]), (std::vector<std::string>{"确定", "取消"}));
    auto left = heroes(4);
    // Drops index 1, bid 501, the card being sold. The reply is a whole bag list, and the layer
    // shows its three cards instead of removing rows itself.
    left.erase(left.begin() + 1);
    server->answer(url("card/sale_role_all"), HttpReply::ok(bagAnswer(left, 1)));
    frameworktest::tapButton(alerts[0], "确定");
    run(0.1);
    ASSERT_EQ(sentTo("card/sale_role_all").size(), 1u);
    EXPECT_EQ(sentTo("card/sale_role_all")[0].body, "bid=501&token=" + std::string(frameworktest::kToken));
    EXPECT_EQ(rows(), 3u);
}

TEST_F(CardLayerTest, CellsAreReusedOnlyForTheirListAndRowKind) {
    open(GXCardLayer::kLineupTab);
    ASSERT_TRUE(dynamic_cast<GXZhengrCell*>(cell(0)));
    // Position 1 empties and position 2 is taken: each row gets the cell of its new state.
    user->setTeams(teamsOf({{1, "星矢"}, {0, ""}, {1, "冰河"}, {-1}}));
    engine::NotificationCenter::shared().postNotification(GXCardLayer::kTeamsNotification);
    EXPECT_EQ(cell(1)->rowKind, GXCardLayer::kEmptyRow);
    EXPECT_FALSE(dynamic_cast<GXZhengrCell*>(cell(1)));
    ASSERT_TRUE(dynamic_cast<GXZhengrCell*>(cell(2)));
    // The name shows that the cell was also filled with the new hero, not merely given the right
    // class.
    EXPECT_EQ(dynamic_cast<GXZhengrCell*>(cell(2))->getNameLabel()->getString(), "冰河");

    server->answer(url("card/bag_list"), HttpReply::ok(bagAnswer(heroes(2), 1)));
    layer->setDidSelectedSegmentIndex(GXCardLayer::kHeroTab);
    run(0.1);
    ASSERT_TRUE(bagRow(0));
    EXPECT_EQ(bagRow(0)->listKind, GXCardLayer::kHeroTab);

    // Back on the line-up after touching a bag row: only a line-up row is refreshed alone.
    layer->tableCellTouched(layer->getTableView(), bagRow(1));
    layer->setDidSelectedSegmentIndex(GXCardLayer::kLineupTab);
    // No notification is posted here, so the new line-up has to be picked up by layerDidAppear.
    user->setTeams(teamsOf({{1, "星矢"}}));
    layer->layerDidAppear();
    EXPECT_EQ(rows(), 1u);
    ASSERT_TRUE(dynamic_cast<GXZhengrCell*>(cell(0)));
}

}  // namespace
