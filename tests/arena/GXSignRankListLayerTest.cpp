// The zodiac ranking: the request it sends, the footer from the arena record (also when the
// list is missing), the badge and backdrop of each rank, at most five members per row, rows
// that keep the right art when the list reuses them, members that open their card (not an
// empty one), and how the top of the ranking looks (compared with the checked-in picture bit
// for bit; GX_UPDATE_REFERENCE=1 writes a new one).
#include "Arena/GXSignRankListLayer.h"

#include <gtest/gtest.h>

#include <vector>

#include "../framework/ScreenHelpers.h"
#include "Arena/GXSignRankListCell.h"
#include "Framework/GXTableView.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/network/HttpResponse.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/Scale9Sprite.h"
#include "support/ReferenceImage.h"
#include "support/StageTest.h"

namespace {

using engine::HttpReply;
using frameworktest::url;

const char* const kSigns[12] = {"白羊座", "金牛座", "双子座", "巨蟹座", "狮子座", "处女座",
                                "天枰座", "天蝎座", "射手座", "摩羯座", "水瓶座", "双鱼座"};

// Twelve signs in rank order; the first has seven members (one of them an empty uid 0), the
// others two each.
std::string twelveSigns() {
    std::string list;
    for (int no = 1; no <= 12; ++no) {
        const int sign = (no * 5) % 12 + 1;
        std::string members;
        const int count = no == 1 ? 7 : 2;
        for (int m = 1; m <= count; ++m) {
            const int uid = no == 1 && m == 2 ? 0 : 900000 + no * 10 + m;
            if (!members.empty()) members += ",";
            members += R"({"uid":)" + std::to_string(uid) + R"(,"no":)" + std::to_string(m) +
                       R"(,"nickname":"队员)" + std::to_string(no) + "-" + std::to_string(m) +
                       R"(","sort":3,"face":)" + std::to_string(sign) + R"(,"v_level":20,"star":2,"vip":0})";
        }
        if (!list.empty()) list += ",";
        list += R"({"no":)" + std::to_string(no) + R"(,"sign":)" + std::to_string(sign) + R"(,"score":)" +
                std::to_string(13000 - no * 1000) + R"(,"name":")" + kSigns[sign - 1] + R"(","info":"","member":[)" +
                members + "]}";
    }
    return R"({"ok":1,"arena_data":{"my_rank":150,"notice":"每周一结算星座奖励"},"rank_list":[)" + list + "]}";
}

class SignRankListTest : public testsupport::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        useWindow(640, 1136);
    }
    // The screen as the hub builds it, with its first answer in.
    GXSignRankListLayer* open(const std::string& answer) {
        server->answerOnce(url(GXSignRankListLayer::kPath), HttpReply::ok(answer));
        GXSignRankListLayer* layer = GXSignRankListLayer::create();
        layer->setContentSize({638, 900});
        layer->setMemberOpener([this](int uid) { opened.push_back(uid); });
        layer->layoutSubLayers();
        showOnStage({layer});
        layer->postURL(GXSignRankListLayer::kPath, "");
        run(0.05);
        return layer;
    }
    GXSignRankListCell* row(GXSignRankListLayer* layer, unsigned index) {
        return dynamic_cast<GXSignRankListCell*>(layer->getTableView()->cellAtIndex(index));
    }
    static std::string textureOf(engine::Node* node) {
        if (auto* atlas = dynamic_cast<engine::LabelAtlas*>(node)) return atlas->getTexture()->getName();
        if (auto* image = dynamic_cast<engine::Scale9Sprite*>(node)) return image->getTexture()->getName();
        return "";
    }
    // What a row shows of its rank, as one text.
    static std::string artOf(GXSignRankListCell* cell) {
        return textureOf(cell->getBadge()) + "|" + textureOf(cell->getBackground()) + "|" +
               (cell->getSeparator()->isVisible() ? "dotted" : "") + "|" + cell->getNameLabel()->getString();
    }
    std::vector<int> opened;
};

TEST_F(SignRankListTest, ShowsTheTwelveSignsWithTheBadgeAndBackdropOfTheirRank) {
    GXSignRankListLayer* layer = open(twelveSigns());
    ASSERT_EQ(server->sent().size(), 1u);
    EXPECT_EQ(server->sent()[0].body, "&token=tok-secret-42");
    EXPECT_EQ(layer->getTitleLabel()->getString(), "十二星座排行榜");
    EXPECT_EQ(layer->getFooterLabel()->getString(), "每周一结算星座奖励");
    ASSERT_EQ(layer->getTableView()->getCellCount(), 12u);

    GXSignRankListCell* second = row(layer, 1);
    ASSERT_TRUE(second && second->getBadge() && second->getBackground());
    EXPECT_EQ(textureOf(second->getBadge()), "numeric/ranknum_2.png");
    EXPECT_EQ(textureOf(second->getBackground()), "homeImage/sign_rank_bg_2.png");
    EXPECT_EQ(second->getBackground()->getContentSize(), engine::Size(628, 180));
    EXPECT_FALSE(second->getSeparator()->isVisible());
    EXPECT_EQ(second->getScoreLabel()->getString(), "总积分: 11000");
    EXPECT_EQ(second->getEmblem()->getTexture()->getName(), "cardsy/card_equip1_11_face.png");

    layer->getTableView()->setContentOffset({0, layer->getTableView()->minContainerOffset().y + 5 * 280});
    director->tick(0);
    GXSignRankListCell* seventh = row(layer, 6);
    ASSERT_TRUE(seventh && seventh->getBadge());
    EXPECT_EQ(textureOf(seventh->getBadge()), "numeric/ranknum_4.png");
    EXPECT_FALSE(seventh->getBackground());
    EXPECT_TRUE(seventh->getSeparator()->isVisible());

    // The badge table of this screen: the plain strip for every rank past 3, negatives too.
    for (int rank : {4, 12, -1})
        EXPECT_EQ(GXSignRankListCell::createLelveLabelWithNumber(rank)->getTexture()->getName(), "numeric/ranknum_4.png");
    EXPECT_EQ(GXSignRankListCell::createLelveLabelWithNumber(3)->getTexture()->getName(), "numeric/ranknum_3.png");
}

TEST_F(SignRankListTest, ReusedRowsKeepTheArtOfTheirOwnRank) {
    GXSignRankListLayer* layer = open(twelveSigns());
    GXTableView* table = layer->getTableView();
    std::vector<std::string> before;
    for (unsigned i = 0; i < 3; ++i) before.push_back(artOf(row(layer, i)));
    // Down to the end (the podium rows are reused for the last ranks) and back.
    table->setContentOffset(table->maxContainerOffset());
    director->tick(0);
    for (unsigned i = 9; i < 12; ++i) {
        GXSignRankListCell* cell = row(layer, i);
        ASSERT_TRUE(cell) << i;
        EXPECT_FALSE(cell->getBackground()) << i;
        EXPECT_TRUE(cell->getSeparator()->isVisible()) << i;
        EXPECT_EQ(textureOf(cell->getBadge()), "numeric/ranknum_4.png") << i;
    }
    table->setContentOffset(table->minContainerOffset());
    director->tick(0);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(artOf(row(layer, i)), before[i]) << i;
}

TEST_F(SignRankListTest, MembersOpenTheirCardAndAtMostFiveShow) {
    GXSignRankListLayer* layer = open(twelveSigns());
    GXSignRankListCell* first = row(layer, 0);
    ASSERT_TRUE(first && first->getMemberMenu());
    const auto& items = first->getMemberMenu()->getChildren();
    ASSERT_EQ(items.size(), 5u);  // of the seven sent
    EXPECT_EQ(first->getMemberLabels().size(), 10u);
    for (size_t i = 0; i < items.size(); ++i) EXPECT_FLOAT_EQ(items[i]->getPositionX(), 120.0f * i + 68) << i;
    EXPECT_EQ(first->getMemberLabels()[0]->getString(), "No.1");
    EXPECT_EQ(first->getMemberLabels()[1]->getString(), "队员1-1");

    frameworktest::tapNode(items[0]);
    frameworktest::tapNode(items[1]);  // the empty member: nothing opens
    EXPECT_EQ(opened, std::vector<int>{900011});
}

TEST_F(SignRankListTest, AnAnswerWithoutAListKeepsTheRowsAndStillSetsTheFooter) {
    GXSignRankListLayer* layer = open(twelveSigns());
    server->answerOnce(url(GXSignRankListLayer::kPath), HttpReply::ok(R"({"ok":1,"arena_data":{"notice":"本周结算已完成"}})"));
    layer->postURL(GXSignRankListLayer::kPath, "");
    run(0.05);
    EXPECT_EQ(layer->getTableView()->getCellCount(), 12u);
    EXPECT_EQ(layer->getFooterLabel()->getString(), "本周结算已完成");
}

TEST_F(SignRankListTest, TheTopOfTheRankingLooksAsChecked) {
    engine::SdlRenderer* frame = useSoftwareWindow(640, 1136);
    open(twelveSigns());
    director->tick(0);
    testsupport::expectFrameMatchesReference(*frame, GX_ARENA_REFERENCE_DIR, "sign-rank-list.png");
}

}  // namespace
