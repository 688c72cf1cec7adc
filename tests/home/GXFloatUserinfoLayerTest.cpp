// The floating player card: what goUserinfo asks for, the panel filled from "user_info" (rank
// backdrop, avatar, VIP card, name, power, text), the read-only line-up rows from "team_list",
// the touches it keeps from the screens beneath, and closing it.
#include "HubTestSupport.h"

#include "Card/GXCardBt.h"
#include "Card/GXZhengrCell.h"
#include "Framework/GXTableView.h"
#include "Card/GXCardDetailLayer.h"
#include "Home/GXFloatUserinfoLayer.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace hubtest;
using engine::HttpReply;

namespace {

// One player with two line-up rows. The first is an active card whose equip1 is filled and equip2
// null; the second, with active -1 and bid 0, is a locked place.
constexpr const char* kAnswer = R"({"ok":1,
  "user_info":{"uid":42,"nickname":"紫龙","face":7,"sort":3,"star":2,"v_level":31,"vip":3,
               "atk_min":5100,"atk_max":6200,"no":2,"no_sort":2,"info":"庐山升龙霸"},
  "team_list":[
    {"active":1,"bid":501,"ico":7,"sort":3,"star":2,"level":31,"name":"紫龙","atk_min":900,"atk_max":1100,
     "unv_crirate":"12","unv_damrate":"30","skill":[{"title":"庐山升龙霸：","content":"造成伤害","active":1}],
     "relation":[{"title":"同门","color":"00FF00"}],
     "equip1":{"bid":601,"ico":4,"sort":2,"star":1,"level":5,"type":2},"equip2":null},
    {"active":-1,"bid":0,"ico":0,"sort":0,"star":0,"level":0,"name":""}]})";

class FloatUserinfoTest : public HubTest {
protected:
    // Queues the answer for a single request, asks through the hub and lets the reply arrive. The
    // result is null unless exactly one float is under the hub, so a float left open from an
    // earlier call makes the next one fail.
    GXFloatUserinfoLayer* openCard(const std::string& answer) {
        server->answerOnce(url("main/userinfo"), HttpReply::ok(answer));
        main->goUserinfo(42);
        run(0.1);
        auto found = frameworktest::findAll<GXFloatUserinfoLayer>(main);
        return found.size() == 1 ? found.front() : nullptr;
    }
    // A card's background is the direct sprite child at z-order -1. A node that is no GXCardBt, or
    // has no such child, gives an empty string, so the comparison fails instead of crashing.
    static std::string backgroundOf(engine::Node* node) {
        auto* card = dynamic_cast<GXCardBt*>(node);
        if (!card) return "";
        for (engine::Sprite* child : card->childrenOfKind<engine::Sprite>())
            if (child->getZOrder() == -1) return child->imageName();
        return "";
    }
    // Null when the cell is missing or of another kind, so callers check it before use.
    static GXZhengrCell* row(GXFloatUserinfoLayer* card, unsigned idx) {
        return dynamic_cast<GXZhengrCell*>(card->getTableView()->cellAtIndex(idx));
    }
};

TEST_F(FloatUserinfoTest, AsksForThePlayerAndFillsThePanel) {
    showHubAfterLogin();
    GXFloatUserinfoLayer* card = openCard(kAnswer);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->getZOrder(), 10);
    const auto sent = server->sentTo(url("main/userinfo"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "uid=42&token=tok-secret-42");

    engine::Node* panel = card->getPanel();
    const engine::Size size = panel->getContentSize();
    EXPECT_EQ(size, engine::Size(576, 140));
    // The backdrop is recognised by its size alone: it is the nine-patch that covers the whole
    // panel, whatever others the panel holds.
    bool backdrop = false;
    for (auto* nine : panel->childrenOfKind<engine::Scale9Sprite>()) backdrop |= nine->getContentSize() == size;
    EXPECT_TRUE(backdrop);

    auto* face = dynamic_cast<GXCardBt*>(card->getFace());
    ASSERT_TRUE(face);
    EXPECT_EQ(face->getParent(), panel);
    EXPECT_EQ(face->getPosition(), engine::Point(10, 130));
    // The 7 in the picture's name is the "face" value of the answer.
    EXPECT_EQ(face->getCardSprite()->imageName(), "cardjiaose/card_role_7_face.png");
    // The VIP card next to the avatar pushes the name to the right.
    bool vipCard = false;
    // The avatar is a GXCardBt in the same panel, so all of them are searched and the VIP card is
    // told apart by its background picture.
    for (auto* other : panel->childrenOfKind<GXCardBt>()) vipCard |= backgroundOf(other) == "cardother/card_other_113_face.png";
    EXPECT_TRUE(vipCard);
    EXPECT_EQ(card->getNameLabel()->getString(), "紫龙");
    EXPECT_EQ(card->getNameLabel()->getPositionX(), 190);
    // Joined from atk_min and atk_max, 5100 and 6200.
    EXPECT_EQ(card->getCombatPowerLabel()->getString(), "5100-6200");
    EXPECT_EQ(card->getTextLabel()->getString(), "庐山升龙霸");
    EXPECT_EQ(panel->childrenOfKind<engine::LabelAtlas>().size(), 1u);  // the rank
}

TEST_F(FloatUserinfoTest, LineUpRowsAreReadOnlyAndOpenTheCardDetail) {
    showHubAfterLogin();
    GXFloatUserinfoLayer* card = openCard(kAnswer);
    ASSERT_TRUE(card);
    // The locked place counts as a row of its own.
    ASSERT_EQ(card->getTeams()->count(), 2u);
    GXZhengrCell* hero = row(card, 0);
    GXZhengrCell* locked = row(card, 1);
    ASSERT_TRUE(hero && locked);
    EXPECT_FLOAT_EQ(hero->getScale(), 0.928f);
    EXPECT_EQ(backgroundOf(hero->getCardSprite()), "newCardBg/card_bg_3.png");
    EXPECT_EQ(hero->getNameLabel()->getString(), "紫龙");
    // Built from unv_crirate 12 and unv_damrate 30, in that order.
    EXPECT_EQ(hero->getCosmoLabel()->getString(), "小宇宙: 12%爆 30%伤");
    EXPECT_EQ(hero->getAttackLabel()->getString(), "战斗力: 900-1100");
    // Title and content are joined without a separator; the colon belongs to the title in the
    // answer.
    EXPECT_EQ(hero->getSkillLine(0)->getString(), "庐山升龙霸：造成伤害");
    EXPECT_EQ(hero->getRelationLalbels()->count(), 1u);
    // equip1 is filled and equip2 is null, so one item shows an equipment background and the other
    // the picture of an empty slot.
    engine::MenuItem* armour = hero->getSyMenu()->items().front();
    engine::MenuItem* stone = hero->getQhsMenu()->items().front();
    EXPECT_EQ(backgroundOf(dynamic_cast<engine::MenuItemSprite*>(armour)->getNormalImage()), "newCardBg/card2_face_bg_2.png");
    EXPECT_EQ(backgroundOf(dynamic_cast<engine::MenuItemSprite*>(stone)->getNormalImage()), "cardImage/card_face_qhs.png");
    // Both are disabled, the filled one too: another player's equipment can be looked at here but
    // not changed.
    EXPECT_FALSE(armour->isEnabled());
    EXPECT_FALSE(stone->isEnabled());
    EXPECT_EQ(backgroundOf(locked->getCardSprite()), "cardImage/card_lock.png");
    EXPECT_EQ(locked->getNameLabel()->getString(), "");

    // The locked row is tapped first, because tapping the hero closes the float. The stack staying
    // at 1 shows that no detail was opened.
    frameworktest::tapNode(locked->getCardSprite());
    EXPECT_EQ(stackSize(), 1u);

    // The hero opens its detail (from the float, by bid), and the float, which would lie over
    // the detail and swallow its touches, closes.
    engine::RefPtr<GXFloatUserinfoLayer> kept = card;
    frameworktest::tapNode(hero->getCardSprite());
    auto* detail = dynamic_cast<GXCardDetailLayer*>(main->topLayer());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->getFromType(), GXFromUserFloat);
    ASSERT_EQ(server->sentTo(url("card/card_info")).size(), 1u);
    EXPECT_EQ(server->sentTo(url("card/card_info"))[0].body, "type=1&bid=501&token=tok-secret-42");
    // The reference held in `kept` makes this check possible after closing: the float is still a
    // valid object, but it has no parent.
    EXPECT_FALSE(kept->getParent());
}

TEST_F(FloatUserinfoTest, KeepsTouchesFromTheScreensBeneathUntilClosed) {
    showHubAfterLogin();
    GXFloatUserinfoLayer* card = openCard(kAnswer);
    ASSERT_TRUE(card);
    // The number of open screens is the measure for both taps below: unchanged while the float is
    // open, one more after it is closed.
    const size_t screens = main->getMPopLayerStack()->count();
    frameworktest::tapNode(home()->getFeatureMenu()->getChildByTag(GXHomeLayer::kAwardTag));
    EXPECT_EQ(main->getMPopLayerStack()->count(), screens) << "the awards screen did not open";

    frameworktest::tapNode(card->getCloseButton());
    EXPECT_TRUE(frameworktest::findAll<GXFloatUserinfoLayer>(main).empty());
    run(0);
    // The same tap on the same button as before, so only the closed float can account for the
    // different result.
    frameworktest::tapNode(home()->getFeatureMenu()->getChildByTag(GXHomeLayer::kAwardTag));
    EXPECT_EQ(main->getMPopLayerStack()->count(), screens + 1) << "the awards screen opened";
}

TEST_F(FloatUserinfoTest, MissingPartsLeaveThePanelOrTheListEmpty) {
    // The backdrop depends on no_sort: 1 gives one here, as 2 does in kAnswer, while 0, 4 and a
    // missing user_info give none. A missing team_list and an empty one both end in 0 rows.
    struct Case {
        const char* answer;
        const char* name;
        unsigned rows;
        bool backdrop;
    };
    const Case cases[] = {
        {R"({"ok":1})", "", 0, false},
        {R"({"ok":1,"user_info":{"nickname":"一辉","no_sort":4}})", "一辉", 0, false},
        {R"({"ok":1,"user_info":{"nickname":"冰河","no_sort":0},"team_list":[]})", "冰河", 0, false},
        {R"({"ok":1,"user_info":{"nickname":"瞬","no_sort":1}})", "瞬", 0, true},
    };
    showHubAfterLogin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        GXFloatUserinfoLayer* card = openCard(c.answer);
        // A failure here ends the whole test, so the cases after it are not run.
        ASSERT_TRUE(card);
        EXPECT_EQ(card->getNameLabel()->getString(), c.name);
        EXPECT_EQ(card->getTableView()->getCellCount(), c.rows);
        bool backdrop = false;
        for (auto* nine : card->getPanel()->childrenOfKind<engine::Scale9Sprite>())
            backdrop |= nine->getContentSize() == card->getPanel()->getContentSize();
        EXPECT_EQ(backdrop, c.backdrop);
        // openCard accepts exactly one float under the hub, so each pass has to take its own away
        // before the next begins.
        card->removeFromParent();
    }
}

}  // namespace
