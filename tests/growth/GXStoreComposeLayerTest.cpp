// Stone combining: the families as rows of up to three stones with their counts, the combine
// button only where there is something to combine, the request by picture number, the list
// keeping its place across the answer, and a stone's face opening its catalogue detail.
#include <gtest/gtest.h>

#include "Growth/GXComposeItem.h"
#include "Growth/GXComposeStoneCell.h"
#include "Growth/GXStoreComposeLayer.h"
#include "GrowthScreenFixture.h"
#include "engine/label/Label.h"
#include "engine/menu/MenuItem.h"

using namespace growthtest;

namespace {

std::string stone(int ico, const std::string& name, int num, int s, int t) {
    return R"({"ico":)" + std::to_string(ico) + R"(,"sort":1,"name":")" + name + R"(","num":)" +
           std::to_string(num) + R"(,"s":)" + std::to_string(s) + R"(,"t":)" + std::to_string(t) + "}";
}

std::string family(const std::string& info, int firstIco, std::initializer_list<int> counts) {
    std::string list;
    int level = 0;
    for (int count : counts) {
        if (level) list += ",";
        list += stone(firstIco + level, info + std::to_string(level + 1) + "级", count, count,
                      level + 1 < 3 ? 3 : 0);
        ++level;
    }
    return R"({"info":")" + info + R"(","list":[)" + list + "]}";
}

std::string combinList(int attackFirst) {
    return R"({"ok":1,"combin_list":[)" + family("攻击强化石", 201, {attackFirst, 1, 3}) + "," +
           family("防御强化石", 204, {0, 0, 0}) + "," + family("暴击强化石", 207, {2, 0, 0}) + "," +
           family("闪避强化石", 210, {1, 0}) + "]}";
}

class StoreComposeLayerTest : public GrowthScreenTest {
  protected:
    GXComposeStoneCell* row(unsigned r) const {
        return dynamic_cast<GXComposeStoneCell*>(screen->getTableView()->cellAtIndex(r));
    }
    GXStoreComposeLayer* screen = nullptr;
};

TEST_F(StoreComposeLayerTest, RowsShowEachFamilyWithCountsAndCombineButtonsWhereTheyApply) {
    screen = open(GXStoreComposeLayer::create(), "card/combin_equip_2_list", "", combinList(4));
    EXPECT_EQ(sentTo("card/combin_equip_2_list")[0].body, "&token=" + std::string(frameworktest::kToken));
    EXPECT_EQ(screen->getTitleLabel()->getString(), "合成强化石");
    EXPECT_TRUE(shows(screen, GXStoreComposeLayer::kNote));
    ASSERT_EQ(screen->numberOfCellsInTableView(screen->getTableView()), 4u);
    GXComposeStoneCell* attack = row(0);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->getInfoLabel()->getString(), "攻击强化石");
    EXPECT_EQ(attack->getItem(0)->getNameLabel()->getString(), "攻击强化石1级");
    EXPECT_EQ(attack->getItem(0)->getCountDigits()->getString(), "4");
    // Held and combinable: the button; the top level combines no further.
    EXPECT_TRUE(attack->getItem(0)->getCombineItem()->isVisible());
    EXPECT_TRUE(attack->getItem(1)->getCombineItem()->isVisible());
    EXPECT_FALSE(attack->getItem(2)->getCombineItem()->isVisible());
    // None spare: no button.
    EXPECT_FALSE(row(1)->getItem(0)->getCombineItem()->isVisible());
    // A family of two levels leaves the third place empty.
    ASSERT_NE(row(3), nullptr);
    EXPECT_FALSE(row(3)->getItem(2)->isVisible());
    expectLooksLike("compose-list.png");
}

TEST_F(StoreComposeLayerTest, CombiningSendsThePictureNumberAndTheListKeepsItsPlace) {
    screen = open(GXStoreComposeLayer::create(), "card/combin_equip_2_list", "", combinList(4));
    GXTableView* table = screen->getTableView();
    const engine::Point scrolled{0, table->getContentOffset().y + 100};
    table->setContentOffset(scrolled);
    answer("card/combin_equip_2", combinList(1));
    frameworktest::tapNode(row(0)->getItem(0)->getCombineItem());
    EXPECT_EQ(lastBody("card/combin_equip_2"), "cid=201" + kToken);
    // While the request is out the buttons wait.
    frameworktest::tapNode(row(0)->getItem(1)->getCombineItem());
    EXPECT_EQ(sentTo("card/combin_equip_2").size(), 1u);
    run(0.1);
    EXPECT_EQ(row(0)->getItem(0)->getCountDigits()->getString(), "1");
    EXPECT_EQ(table->getContentOffset().y, scrolled.y);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], nullptr);

    frameworktest::tapNode(row(0)->getItem(1)->getFaceItem());
    EXPECT_EQ(hub.calls, std::vector<std::string>{"detail 4 3 cid=202 0"});
}

}  // namespace
