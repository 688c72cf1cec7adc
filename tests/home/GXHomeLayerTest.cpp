// The home screen: the line-up grid and its slot states, the feature column on short and tall
// windows with the war switch, the captions, and where its buttons lead.
#include "HubTestSupport.h"

#include "Boss/GXBossScene.h"
#include "Card/GXCardBt.h"
#include "Card/GXCardLayer.h"
#include "Framework/GXItemSprite.h"
#include "Platform/FollowWXLayer.h"
#include "engine/inspect/SceneQuery.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"

using namespace hubtest;

namespace {

// The helpers reduce the line-up grid and the menus to picture names and tags, so a test can
// compare what is shown without knowing how the nodes are built.
class HomeLayerTest : public HubTest {
protected:
    // The picture a grid slot shows: a card's background, or the tile's own picture.
    static std::string slotImage(engine::MenuItemSprite* slot) {
        // The picture is either a GXCardBt, which has child sprites, or a plain sprite. The card
        // type has to be tried first, since its own picture lies among its children.
        engine::Node* picture = slot->getNormalImage();
        if (auto* card = dynamic_cast<GXCardBt*>(picture)) {
            // The background is told from the card's other sprites by its z-order of -1. A card
            // without such a child yields an empty string, which no expected picture name matches.
            for (engine::Sprite* child : card->childrenOfKind<engine::Sprite>()) {
                if (child->getZOrder() == -1) return child->imageName();
            }
            return "";
        }
        // A null picture makes the cast null too, so the answer is an empty string and the
        // caller's comparison fails rather than the test crashing.
        auto* sprite = dynamic_cast<engine::Sprite*>(picture);
        return sprite ? sprite->imageName() : "";
    }
    // The panel is searched afresh on each call. A line-up change rebuilds the grid, so call this
    // again after one instead of keeping the old pointers.
    std::vector<engine::MenuItemSprite*> slots() const {
        return frameworktest::findAll<engine::MenuItemSprite>(home()->getLineupPanel());
    }
    // The tags come in the menu's item order, so comparing the vector checks the order of the
    // buttons as well as which ones are there.
    static std::vector<int> tagsOf(engine::Menu* menu) {
        std::vector<int> tags;
        for (engine::MenuItem* item : menu->items()) tags.push_back(item->getTag());
        return tags;
    }
};

TEST_F(HomeLayerTest, GridShowsCardsEmptyAndLockedSlots) {
    // The four entries are two cards, an empty place (0) and a locked one (-1). The checks below
    // tie the first card's numbers to what is drawn: 3 picks the background, 7 the face, 20 is the
    // level and 2 the stars.
    user->setTeams(teamsOf({{1, 3, 7, 20, 2}, {1, 2, 9, 5, 4}, {0}, {-1}}));
    showHubAfterLogin();
    ASSERT_TRUE(home());
    const auto grid = slots();
    ASSERT_EQ(grid.size(), 10u);

    // The slots are anchored at their top left corner, so this is the upper edge of the first row,
    // 28 points below the panel's top.
    const float top = home()->getLineupPanel()->getContentSize().height - 28;
    for (int slot = 0; slot < 10; ++slot) {
        engine::MenuItemSprite* item = grid[slot];
        SCOPED_TRACE(slot);
        EXPECT_EQ(item->getTag(), slot);
        EXPECT_EQ(item->getAnchorPoint(), engine::Point(0, 1));
        // Five slots make a row, 120 points apart, and the second row lies 108 lower. Slot 7 is
        // column 2 of that row: x is 30 + 240 = 270 and y is top - 108.
        EXPECT_EQ(item->getPosition(), engine::Point(30 + 120 * (slot % 5), slot < 5 ? top : top - 108));
    }
    EXPECT_EQ(slotImage(grid[0]), "newCardBg/card_face_bg_3.png");
    auto* first = dynamic_cast<GXCardBt*>(grid[0]->getNormalImage());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getCardSprite()->imageName(), "cardjiaose/card_role_7_face.png");
    EXPECT_EQ(first->getLevelLabel()->getString(), "20");
    EXPECT_EQ(first->getStarSprites().size(), 2u);
    EXPECT_EQ(slotImage(grid[1]), "newCardBg/card_face_bg_2.png");
    // The second card's last number is 4, and it is drawn with the big star, where the first
    // card's 2 gave two star sprites.
    EXPECT_TRUE(dynamic_cast<GXCardBt*>(grid[1]->getNormalImage())->getBigStar());
    EXPECT_EQ(slotImage(grid[2]), "newCardBg/home_card_s_0.png");
    // Slot 3 is locked by its -1 entry. Slots 4 to 9 have no entry at all and must look locked
    // too, so a short line-up still fills ten tiles.
    for (int slot = 3; slot < 10; ++slot) EXPECT_EQ(slotImage(grid[slot]), "newCardBg/card_face_lock.png") << slot;
}

TEST_F(HomeLayerTest, LineUpChangesRebuildTheGridAndTouchingASlotOpensTheCardTab) {
    user->setTeams(teamsOf({{0}, {-1}}));
    showHubAfterLogin();
    EXPECT_EQ(slotImage(slots()[0]), "newCardBg/home_card_s_0.png");

    user->setTeams(teamsOf({{1, 4, 2, 9, 1}, {-1}}));
    // Replacing the user's teams does not by itself redraw anything that this test relies on; the
    // notification follows the new data so that the rebuild reads it.
    engine::NotificationCenter::shared().postNotification("UPDATE_TEMS_NOTIFICATION");
    ASSERT_EQ(slots().size(), 10u);
    EXPECT_EQ(slotImage(slots()[0]), "newCardBg/card_face_bg_4.png");
    EXPECT_EQ(main->getTeams()->count(), 2u);

    // Slot 4 lies beyond the two entries and is locked, yet touching it still switches to the card
    // tab.
    frameworktest::tapNode(slots()[4]);
    EXPECT_EQ(main->getCurrentTab(), GXMainScene::kCardTab);
    EXPECT_TRUE(main->tabItem(GXMainScene::kCardTab)->isSelected());
    EXPECT_TRUE(dynamic_cast<GXCardLayer*>(main->getContentRoot()->getChildByTag(GXCardLayer::kTag)));
}

TEST_F(HomeLayerTest, FeatureColumnFollowsTheWindowRatioAndTheWarSwitch) {
    struct Case {
        float height;
        int warSwitch;
        std::vector<int> tags;
        std::string tagOneImage;
    };
    // The heights stand on both sides of the limits. At 936 the column has three buttons and from
    // 960 on four. The switch alone picks the picture of the war or combine button: 1 gives the
    // "zb" picture and 0 the "combin" one.
    const Case cases[] = {
        {936, 1, {2, 3, 1}, "homeImage/button_main_zb.png"},
        {960, 0, {2, 3, 1, 4}, "homeImage/button_main_combin.png"},
        {1136, 1, {2, 3, 1, 4}, "homeImage/button_main_zb.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        useWindow(640, c.height);
        user->setsw_enable(c.warSwitch);
        // The window and the switch are set before create(), because the column is read straight
        // after it, without the layer ever being put in a scene.
        GXHomeLayer* screen = GXHomeLayer::create();
        engine::Menu* column = screen->getFeatureMenu();
        EXPECT_EQ(tagsOf(column), c.tags);
        auto* tagOne = dynamic_cast<engine::MenuItemImage*>(column->getChildByTag(GXHomeLayer::kWarOrCombineTag));
        ASSERT_TRUE(tagOne);
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(tagOne->getNormalImage())->imageName(), c.tagOneImage);
        const float h = screen->getContentSize().height;
        // The height is that of the layer, not of the window. With a layer 960 high, y would be
        // (960 - 420) * 0.5 + 192 = 462.
        EXPECT_EQ(column->getPosition(), engine::Point(320, (h - 314 - 106) * 0.5f + 106 + 64 + 22));

        // Items stand one under the other, the gap fixed on tall windows and computed on others.
        const auto items = column->items();
        // A window of exactly 960 still takes the computed gap. For a layer height of 960 that is
        // (960 - 864) / 5 - 10 = 9.2 points, against the fixed 20.
        const float gap = c.height > 960 ? 20 : (h - 314 - 106 - 64 - 380) / 5 - 10;
        for (size_t i = 1; i < items.size(); ++i) {
            // Y grows upwards, so the space is the lower edge of the upper item minus the upper
            // edge of the item after it. A negative result would mean that the two overlap.
            const float space = items[i - 1]->boundingBox().getMinY() - items[i]->boundingBox().getMaxY();
            EXPECT_NEAR(space, gap, 0.01) << i;
        }
    }
}

TEST_F(HomeLayerTest, CaptionsComeFromTheServersTexts) {
    // The war switch is on for the whole test, so the first button is the war entry whose caption
    // is being checked.
    user->setsw_enable(1);
    user->setswInfo(engine::String::create("星座战 每日21:00开启"));
    user->setwbb_info(engine::String::create("世界BOSS 每日20:00开启"));
    GXHomeLayer* screen = GXHomeLayer::create();
    for (auto [tag, text] : {std::pair{GXHomeLayer::kWarOrCombineTag, "星座战 每日21:00开启"},
                             std::pair{GXHomeLayer::kBossTag, "世界BOSS 每日20:00开启"}}) {
        engine::Node* button = screen->getFeatureMenu()->getChildByTag(tag);
        const auto labels = button->childrenOfKind<engine::Label>();
        ASSERT_EQ(labels.size(), 1u) << tag;
        EXPECT_EQ(labels[0]->getString(), text);
        EXPECT_EQ(labels[0]->getAnchorPoint(), engine::Point(1, 0));
        // The anchor is the label's lower right corner. A longer text therefore grows to the left
        // and keeps its end 60 points from the button's right edge.
        EXPECT_EQ(labels[0]->getPosition(), engine::Point(button->getContentSize().width - 60, 10));
    }
    // Without its texts, no captions.
    user->setswInfo(nullptr);
    user->setwbb_info(nullptr);
    // A new layer is built, since the first one already carries its captions. The switch is still
    // 1, so it is the missing text, not the switch, that leaves the war caption out.
    GXHomeLayer* bare = GXHomeLayer::create();
    for (int tag : {int(GXHomeLayer::kWarOrCombineTag), int(GXHomeLayer::kBossTag)})
        EXPECT_TRUE(bare->getFeatureMenu()->getChildByTag(tag)->childrenOfKind<engine::Label>().empty()) << tag;
}

TEST_F(HomeLayerTest, BadgesShowTheCountsWhenTheScreenAppears) {
    // The counts are set before the hub is shown, because this test is about what the badges read
    // when the screen appears, with no later update of the user data.
    user->setNewMessage(4);
    user->setnewAwardTotal(0);
    showHubAfterLogin();
    GXItemSprite* message = home()->getMessageBadge();
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->getTitleLabel()->getString(), "4");
    EXPECT_FLOAT_EQ(message->getScale(), 0.8f);
    engine::Node* icon = home()->getIconMenu()->getChildByTag(GXHomeLayer::kMessageTag);
    EXPECT_EQ(message->getParent(), icon);
    // The badge is a child of the icon, so the position is in the icon's own coordinates: near its
    // upper right corner, 8 points in and 16 down.
    EXPECT_EQ(message->getPosition(),
              engine::Point(icon->getContentSize().width - 8, icon->getContentSize().height - 16));
    EXPECT_FALSE(home()->getAwardBadge()->isVisible());
}

TEST_F(HomeLayerTest, ARefreshWhileTheLastIsPendingIsDropped) {
    showHubAfterLogin();
    // The answer is held back for two seconds of the test's clock, which keeps the first request
    // pending while the second call is made.
    server->answer(url("main/index"), engine::HttpReply::ok(R"({"ok":1})").after(2));
    home()->postURL("main/index", "ignored=1");
    home()->postURL("main/index", "");
    run(0.1);
    const auto sent = server->sentTo(url("main/index"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "&token=tok-secret-42");  // the parameters are not used
    // The clock now stands at about 2.6 seconds, past the answer at 2, so the next call is let
    // through. The list of sent requests keeps growing, hence 2 at the end.
    run(2.5);
    home()->postURL("main/index", "");
    run(0.1);
    EXPECT_EQ(server->sentTo(url("main/index")).size(), 2u);
}

TEST_F(HomeLayerTest, ButtonsLeadToTheirScreens) {
    user->setsw_enable(0);
    showHubAfterLogin();
    // Without the wars the button combines stones.
    frameworktest::tapNode(home()->getFeatureMenu()->getChildByTag(GXHomeLayer::kWarOrCombineTag));
    EXPECT_STREQ(GXMainScene::sharedInstance()->topLayer()->kind(), "GXStoreComposeLayer");
    EXPECT_EQ(server->sentTo(url("card/combin_equip_2_list")).size(), 1u);
    // A pushed screen detaches the one beneath it, so the hub's root has to come back before its
    // menus can be tapped again.
    GXMainScene::sharedInstance()->popLayer();
    frameworktest::tapNode(home()->getIconMenu()->getChildByTag(GXHomeLayer::kForumTag));
    EXPECT_TRUE(hostWasAsked("openBBS()"));

    // The boss button opens the lobby as a scene of its own over the hub.
    frameworktest::tapNode(home()->getFeatureMenu()->getChildByTag(GXHomeLayer::kBossTag));
    run(0.1);
    EXPECT_EQ(frameworktest::findAll<GXBossScene>(director->getRunningScene()).size(), 1u);
    EXPECT_EQ(server->sentTo(url("wbb/index")).size(), 1u);
}

TEST_F(HomeLayerTest, TheGiftIconOpensTheFollowUsPanelOverTheHub) {
    showHubAfterLogin();
    frameworktest::tapNode(home()->getIconMenu()->getChildByTag(GXHomeLayer::kGiftTag));
    const std::vector<FollowWXLayer*> panels = frameworktest::findAll<FollowWXLayer>(main);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->getParent(), main);
    EXPECT_EQ(panels[0]->getPosition(), engine::Point(0, 0));
    // It covers the hub: a tap on the home screen's buttons no longer reaches them.
    frameworktest::tapNode(home()->getIconMenu()->getChildByTag(GXHomeLayer::kForumTag));
    // The same icon does reach the host when nothing covers it, as the test of the buttons shows,
    // so the missing call is owed to the panel.
    EXPECT_FALSE(hostWasAsked("openBBS()"));
    // The close button is looked up inside the panel, so an equal tag elsewhere in the hub cannot
    // be hit by mistake.
    frameworktest::tapNode(engine::query::findByTag(*panels[0]->getPanel(), FollowWXLayer::kCloseTag));
    EXPECT_TRUE(frameworktest::findAll<FollowWXLayer>(main).empty());
}

TEST_F(HomeLayerTest, AwardAtlasMailHelpAndSettingsButtonsPushTheirScreens) {
    showHubAfterLogin();
    struct Case {
        int tag;
        const char* screen;
        const char* path;
    };
    for (const Case& c : {Case{GXHomeLayer::kAwardTag, "GXRewardLayer", "award/index"},
                          Case{GXHomeLayer::kAtlasTag, "GXAtlasLayer", "card/card_list_all"},
                          Case{GXHomeLayer::kMessageTag, "GXMessageLayer", "main/message_list"},
                          Case{GXHomeLayer::kHelpTag, "GXHelpLayer", "main/help"},
                          Case{GXHomeLayer::kSettingsTag, "GXSetLayer", ""}}) {
        // The award and atlas buttons stand in the feature column and the other three in the icon
        // menu, so the menu must be chosen before the tag is looked up.
        engine::Menu* menu = c.tag == GXHomeLayer::kAwardTag || c.tag == GXHomeLayer::kAtlasTag ? home()->getFeatureMenu()
                                                                                               : home()->getIconMenu();
        frameworktest::tapNode(menu->getChildByTag(c.tag));
        GXBaseLayer* top = main->topLayer();
        ASSERT_TRUE(top);
        EXPECT_STREQ(top->kind(), c.screen);
        // Half a second is enough for the slide to end; before that, x would still be on its way
        // to 0.
        run(0.5);
        EXPECT_EQ(top->getPositionX(), 0) << c.screen << " slid in";
        EXPECT_EQ(top->getContentSize().height, main->getContentRoot()->getContentSize().height);
        // The settings case has an empty path, and the check of the request is skipped for it.
        if (*c.path) {
            EXPECT_EQ(server->sentTo(frameworktest::url(c.path)).size(), 1u) << c.path;
        }
        // The pop puts the home screen back on stage, which the next case needs for its tap.
        main->popLayer();
    }
}

}  // namespace
