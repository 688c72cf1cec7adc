// The arena's ranking float: the request it sends when built, one row per entry of the answer
// (none before), the rank each row shows, empty ranks and unknown combat power, the footer
// from the arena record, and how the top of the ladder looks (compared with the checked-in
// picture bit for bit; GX_UPDATE_REFERENCE=1 writes a new one).
#include "Arena/GXFloatArenaRankListLayer.h"

#include <gtest/gtest.h>

#include "Arena/GXAwardArenaListCell.h"
#include "Framework/GXTableView.h"
#include "Model/GXUser.h"
#include "engine/label/Label.h"
#include "engine/network/HttpResponse.h"
#include "engine/sprites/Sprite.h"
#include "support/ReferenceImage.h"
#include "support/StageTest.h"

namespace {

using engine::HttpReply;
using frameworktest::url;

// Entries two to four each carry a special case that the expected table below relies on: the
// second sends no 0, the third is an empty rank with uid 0 and no name, and the fourth is a real
// player whose atk_min and atk_max are both 0. Reordering them means changing that table too.
constexpr const char* kSixRows = R"({"ok":1,
  "arena_data":{"my_rank":150,"is_award":0,"award_no":0,"lock_time":0,"buy_times":0,"fight_times":0,
                "notice":"每日21:00发放排名奖励","notice2":"今日剩余挑战 10/10 次"},
  "rank_list":[
    {"uid":900001,"no":1,"nickname":"星之刃","sort":3,"face":1,"v_level":30,"star":3,"vip":0,"atk_min":5200,"atk_max":6100},
    {"uid":900002,"no":0,"nickname":"天守护","sort":3,"face":2,"v_level":29,"star":3,"vip":0,"atk_min":4900,"atk_max":5800},
    {"uid":0,"no":3,"nickname":"","sort":0,"face":0,"v_level":0,"star":0,"vip":0,"atk_min":0,"atk_max":0},
    {"uid":1001,"no":4,"nickname":"小明","sort":3,"face":3,"v_level":12,"star":2,"vip":1,"atk_min":0,"atk_max":0},
    {"uid":900005,"no":5,"nickname":"炎斗士","sort":2,"face":20,"v_level":28,"star":2,"vip":0,"atk_min":3100,"atk_max":3900},
    {"uid":900006,"no":6,"nickname":"冰流光","sort":2,"face":21,"v_level":28,"star":2,"vip":0,"atk_min":3000,"atk_max":3800}]})";

class ArenaRankListTest : public testsupport::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        useWindow(640, 1136);
    }
    // The cast gives nullptr when the cell is of another kind, so the caller checks the result
    // before reading from it.
    GXAwardArenaListCell* row(GXFloatArenaRankListLayer* layer, unsigned index) {
        return dynamic_cast<GXAwardArenaListCell*>(layer->getTableView()->cellAtIndex(index));
    }
};

TEST_F(ArenaRankListTest, AsksForTheTopListAndShowsOneRowPerEntryOfTheAnswer) {
    // The answer is held back for 0.5 seconds, which leaves time to check the empty table first;
    // the later run(0.6) takes the clock past it.
    server->answerOnce(url(GXFloatArenaRankListLayer::kPath), HttpReply::ok(kSixRows).after(0.5));
    GXFloatArenaRankListLayer* layer = GXFloatArenaRankListLayer::create();
    showOnStage({layer});
    ASSERT_EQ(server->sent().size(), 1u);
    EXPECT_EQ(server->sent()[0].url, url("arena/top_list"));
    EXPECT_EQ(server->sent()[0].body, "&token=tok-secret-42");
    EXPECT_EQ(layer->getTitleLabel()->getString(), "竞技场排行榜");
    EXPECT_EQ(layer->getTableView()->getCellCount(), 0u);  // not the frame's hundred empty rows

    run(0.6);
    ASSERT_EQ(layer->getTableView()->getCellCount(), 6u);
    EXPECT_EQ(layer->getFooterLabel()->getString(), "每日21:00发放排名奖励");
    // The table's row height is 130, 2 more than the content height of 128 checked on each cell
    // below.
    EXPECT_EQ(layer->cellSizeForTable(layer->getTableView()).height, 130);

    struct Expected {
        unsigned index;
        const char* rank;  // the entry's own number, or the position + 1 when it names none
        const char* name;
        const char* power;
        bool emptyFace;
    };
    // The second entry sends no 0, so at index 1 the rank becomes 1 + 1 = 2, while the others show
    // the number they were sent.
    const Expected rows[] = {
        {0, "1", "星之刃", "战斗力 5200-6100", false},
        {1, "2", "天守护", "战斗力 4900-5800", false},
        {2, "3", "", "", true},
        {3, "4", "小明", "", false},  // no combat power known
    };
    for (const Expected& e : rows) {
        GXAwardArenaListCell* cell = row(layer, e.index);
        // ASSERT leaves the test at once, so a missing cell is reported with its index instead of
        // being dereferenced by the lines below.
        ASSERT_TRUE(cell) << e.index;
        EXPECT_EQ(cell->getContentSize().height, 128) << e.index;
        ASSERT_TRUE(cell->getRankLabel()) << e.index;
        EXPECT_EQ(cell->getRankLabel()->getString(), e.rank) << e.index;
        EXPECT_EQ(cell->getNameLabel()->getString(), e.name) << e.index;
        EXPECT_EQ(cell->getPowerLabel()->getString(), e.power) << e.index;
        auto* face = dynamic_cast<engine::Sprite*>(cell->getFace());
        ASSERT_TRUE(face) << e.index;
        // The texture pointer is tested first, so a face without a texture compares as not empty
        // instead of crashing the test.
        EXPECT_EQ(face->getTexture() && face->getTexture()->getName() == GXAwardArenaListCell::kEmptyFace, e.emptyFace)
            << e.index;
    }
}

TEST_F(ArenaRankListTest, AnAnswerWithoutAListKeepsTheRowsAndStillSetsTheFooter) {
    server->answerOnce(url(GXFloatArenaRankListLayer::kPath), HttpReply::ok(kSixRows));
    GXFloatArenaRankListLayer* layer = GXFloatArenaRankListLayer::create();
    showOnStage({layer});
    run(0.05);
    // The six rows must be there before the second answer; otherwise the later check that they
    // were kept would prove nothing.
    ASSERT_EQ(layer->getTableView()->getCellCount(), 6u);

    // This answer has no rank_list but does change the notice. The new footer shows that the
    // answer was handled, so the row count of 6 is not just the sign of an answer that never came.
    server->answerOnce(url(GXFloatArenaRankListLayer::kPath),
                       HttpReply::ok(R"({"ok":1,"arena_data":{"my_rank":149,"notice":"明日21:00发放"}})"));
    layer->postURL(GXFloatArenaRankListLayer::kPath, "");
    run(0.05);
    EXPECT_EQ(layer->getTableView()->getCellCount(), 6u);
    EXPECT_EQ(layer->getFooterLabel()->getString(), "明日21:00发放");
}

TEST_F(ArenaRankListTest, TheTopOfTheLadderLooksAsChecked) {
    // The software window replaces the one from SetUp and is taken before the layer is built, so
    // the screen is drawn by the renderer whose frame is compared.
    engine::SdlRenderer* frame = useSoftwareWindow(640, 1136);
    server->answerOnce(url(GXFloatArenaRankListLayer::kPath), HttpReply::ok(kSixRows));
    GXFloatArenaRankListLayer* layer = GXFloatArenaRankListLayer::create();
    showOnStage({layer}, {70, 110, 150, 255});
    run(0.05);
    director->tick(0);
    testsupport::expectFrameMatchesReference(*frame, GX_ARENA_REFERENCE_DIR, "arena-rank-list.png");
}

}  // namespace
