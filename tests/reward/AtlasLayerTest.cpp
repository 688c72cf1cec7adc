// The card atlas: five cards a row, the uncollected ones dimmed, the kind following the tab,
// answers for the other kind dropped, and only open cards opening their detail.
#include <gtest/gtest.h>

#include "Card/GXCardBt.h"
#include "Reward/GXAtlasLayer.h"
#include "Reward/GXCardListItemCell.h"
#include "RewardTestSupport.h"
#include "engine/menu/Menu.h"

using engine::HttpReply;
using frameworktest::url;
using namespace rewardtest;

namespace {

// Eleven heroes, the last four never collected (and closed).
std::string heroes() {
    std::string list;
    for (int i = 0; i < 11; ++i) {
        const bool owned = i < 7;
        if (!list.empty()) list += ",";
        list += R"({"type":1,"sort":)" + std::to_string(1 + i % 3) + R"(,"ico":)" + std::to_string(i + 1) +
                R"(,"cid":)" + std::to_string(i + 1) + R"(,"star":1,"name":"卡)" + std::to_string(i) +
                R"(","open":)" + (owned ? "1" : "0") + R"(,"state":)" + (owned ? "1" : "0") + "}";
    }
    return R"({"ok":1,"list":[)" + list + "]}";
}

const char* kArmour = R"({"ok":1,"list":[{"type":2,"sort":1,"ico":40,"cid":40,"star":1,"name":"青铜圣衣","open":1,"state":1}]})";

class AtlasLayerTest : public AwardScreenTest {
protected:
    GXAtlasLayer* openAtlas() { return atlas = open<GXAtlasLayer>({"辉铠使", "圣衣"}); }
    GXCardListItemCell* row(unsigned index) const {
        return dynamic_cast<GXCardListItemCell*>(atlas->getTableView()->cellAtIndex(index));
    }
    std::vector<GXCardBt*> cards(unsigned index) const {
        return frameworktest::findAll<GXCardBt>(row(index)->getRowMenu());
    }
    GXAtlasLayer* atlas = nullptr;
};

TEST_F(AtlasLayerTest, ElevenHeroesMakeThreeRowsWithTheUncollectedDimmed) {
    server->answer(url("card/card_list_all"), HttpReply::ok(heroes()));
    openAtlas();
    EXPECT_EQ(bodiesTo("card/card_list_all"), std::vector<std::string>{"type=1&token=tok-secret-42"});
    EXPECT_EQ(atlas->numberOfCellsInTableView(atlas->getTableView()), 3u);
    EXPECT_EQ(atlas->tableCellSizeForIndex(atlas->getTableView(), 0).height, 140);
    EXPECT_FALSE(atlas->getAwardBadge()) << "no badges here";
    size_t dimmed = 0, shown = 0;
    for (unsigned r = 0; r < 3; ++r) {
        for (GXCardBt* card : cards(r)) {
            ++shown;
            if (card->getDimLayer() && card->getDimLayer()->isVisible()) ++dimmed;
        }
    }
    EXPECT_EQ(shown, 11u);
    EXPECT_EQ(dimmed, 4u);
    EXPECT_EQ(cards(2).size(), 1u);
    EXPECT_EQ(row(0)->getRowMenu()->getChildByTag(2)->getPosition(), engine::Point(320, 70));
}

TEST_F(AtlasLayerTest, OnlyOpenCardsOpenTheirDetailAndAStaleRowIsIgnored) {
    server->answer(url("card/card_list_all"), HttpReply::ok(heroes()));
    openAtlas();
    frameworktest::tapNode(row(0)->getRowMenu()->getChildByTag(1));  // card 2, open
    frameworktest::tapNode(row(1)->getRowMenu()->getChildByTag(4));  // card 10, never collected
    EXPECT_EQ(hub.calls, std::vector<std::string>{"detail 4 1 cid=2 row 0"});
    // A touch for a place beyond the cards (the list changed under a drawn row) does nothing.
    atlas->selectedsubLayerWithCell(row(2), 4);
    EXPECT_EQ(hub.calls.size(), 1u);
    EXPECT_EQ(bodiesTo("card/card_list_all").size(), 1u) << "touching a card sends nothing";
}

TEST_F(AtlasLayerTest, AnAnswerForTheOtherKindIsDropped) {
    server->answer(url("card/card_list_all"), [](const engine::HttpTransfer& transfer) {
        const bool heroesAsked = transfer.body.rfind("type=1", 0) == 0;
        return heroesAsked ? HttpReply::ok(heroes()).after(2) : HttpReply::ok(kArmour);
    });
    openAtlas();
    atlas->setDidSelectedSegmentIndex(1);
    run(3);
    // The armour request waits for the heroes' answer (one request per URL at a time).
    EXPECT_EQ(bodiesTo("card/card_list_all"),
              (std::vector<std::string>{"type=1&token=tok-secret-42", "type=2&token=tok-secret-42"}));
    EXPECT_EQ(atlas->getCardKind(), 2);
    EXPECT_EQ(atlas->numberOfCellsInTableView(atlas->getTableView()), 1u);
    ASSERT_TRUE(row(0));
    EXPECT_EQ(cards(0).size(), 1u);
}

}  // namespace
