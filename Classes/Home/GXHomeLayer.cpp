/*
 * Builds the first tab's screen: a line-up panel, an icon row and a column of feature buttons,
 * each button with a tag as its identity. init puts the fixed parts in place once; after that two
 * things change, the line-up grid, which setItems throws away and rebuilds, and the two count
 * badges, which layerDidAppear sets from GXUser. The grid stays empty until setItems is called.
 * Taps on the tagged buttons meet in menuTouchClick, which picks the screen and leaves the opening
 * of it to the main scene.
 */
#include "Home/GXHomeLayer.h"

#include "Card/GXCardBt.h"
#include "Framework/GXItemSprite.h"
#include "Home/GXBadge.h"
#include "Home/GXMainScene.h"
#include "Model/GXUser.h"
#include "Model/Team.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"

namespace {

constexpr const char* kLockedSlot = "newCardBg/card_face_lock.png";
constexpr const char* kEmptySlot = "newCardBg/home_card_s_0.png";
constexpr float kSlotPitchX = 120;
constexpr float kSlotRowDrop = 108;

// What a line-up slot shows: locked beyond the line-up and while its position is closed,
// the empty tile while it is open without a card, else the card's face.
engine::Node* slotPicture(engine::Array* teams, int slot) {
    // A null line-up, a slot beyond its end and an element that is not a Team all end as null
    // here, and so as a locked tile. With seven teams, slots 7 to 9 are locked. The bound is
    // tested before objectAtIndex is called.
    Team* team = teams && slot < static_cast<int>(teams->count()) ? dynamic_cast<Team*>(teams->objectAtIndex(slot))
                                                                   : nullptr;
    if (!team || team->getActive() == -1) return engine::Sprite::create(kLockedSlot);
    if (team->getActive() == 0) return engine::Sprite::create(kEmptySlot);
    // Reached for every state other than -1 and 0, so the position is taken to hold a card.
    return GXCardBt::createCardBtWithType(GXEquipTypeHero, team->getSort(), team->getIco(), team->getLevel(),
                                          team->getStar(), 0, false);
}

}  // namespace

bool GXHomeLayer::init() {
    if (!GXBaseLayer::init()) return false;
    const engine::Size size = getContentSize();

    lineupPanel = engine::Sprite::create("homeImage/home_zr_bg.png");
    // A missing picture still leaves a sprite here, because setItems and the lines below use the
    // panel without a null test.
    if (!lineupPanel) lineupPanel = engine::Sprite::create();
    lineupPanel->setAnchorPoint({0, 1});
    lineupPanel->setPosition(0, size.height - 44);
    addChild(lineupPanel);
    if (engine::Sprite* title = engine::Sprite::create("homeImage/home_zr_title.png")) {
        title->setAnchorPoint({0, 0});
        // The panel hangs from its top edge and the title stands on its bottom edge, so sharing
        // one y puts the title directly on top of the panel.
        title->setPosition(0, lineupPanel->getPositionY());
        addChild(title);
    }

    addIconRow();
    addFeatureColumn();
    // Comes last because the two badges it sets are created by the calls above.
    layerDidAppear();
    return true;
}

engine::MenuItem* GXHomeLayer::imageItem(const std::string& file, int tag) {
    // The same picture serves both states, so a press shows no change of image. The result can be
    // null, which callers have to test before adding it.
    engine::MenuItem* item = engine::MenuItemImage::create(file, file, engine::menuCallback(this, &GXHomeLayer::menuTouchClick));
    if (item) item->setTag(tag);
    return item;
}

void GXHomeLayer::addIconRow() {
    const engine::Size size = getContentSize();
    iconMenu = engine::Menu::create();
    struct Icon {
        const char* file;
        int tag;
    };
    for (const Icon& icon : {Icon{"homeImage/ico_main_message.png", kMessageTag}, Icon{"homeImage/ico_main_set.png", kSettingsTag},
                             Icon{"followwx/ico_main_gift.png", kGiftTag}, Icon{"homeImage/ico_main_help.png", kHelpTag},
                             Icon{"homeImage/ico_main_forum.png", kForumTag}}) {
        if (engine::MenuItem* item = imageItem(icon.file, icon.tag)) iconMenu->addItem(item);
    }
    // Runs after the loop, since it spaces the items already in the menu; an icon that could not
    // be created leaves no gap.
    iconMenu->alignItemsHorizontallyWithPadding(20);
    iconMenu->setPosition(size.width - 160, size.height - 14);
    addChild(iconMenu);

    messageBadge = GXBadge::create();
    engine::Node* messageIcon = iconMenu->getChildByTag(kMessageTag);
    if (messageBadge && messageIcon) {
        messageBadge->setScale(0.8f);
        const engine::Size icon = messageIcon->getContentSize();
        messageBadge->setPosition(icon.width - 8, icon.height - 16);
        messageIcon->addChild(messageBadge);
    }
}

void GXHomeLayer::addFeatureColumn() {
    const engine::Size size = getContentSize();
    const engine::Size window = getWinSize();
    GXUser* user = GXUser::sharedInstance();
    // Read once, so the picture and caption of the third button stay as they are until the screen
    // is built again.
    const bool war = user->getsw_enable() == 1;

    engine::MenuItem* award = imageItem("homeImage/button_main_award.png", kAwardTag);
    engine::MenuItem* boss = imageItem("boss/button_main_boss.png", kBossTag);
    engine::MenuItem* warOrCombine =
        imageItem(war ? "homeImage/button_main_zb.png" : "homeImage/button_main_combin.png", kWarOrCombineTag);
    featureMenu = engine::Menu::create();
    for (engine::MenuItem* item : {award, boss, warOrCombine}) {
        if (item) featureMenu->addItem(item);
    }
    // Taller windows have room for the atlas as well.
    if (window.width / window.height < kWideWindowRatio) {
        if (engine::MenuItem* atlas = imageItem("homeImage/button_main_tj.png", kAtlasTag)) featureMenu->addItem(atlas);
    }
    // A layer 960 high in a window no taller than 960 gets (960 - 314 - 106 - 64 - 380) / 5 - 10 =
    // 9.2 points between buttons; taller windows get a fixed 20.
    const float gap = window.height > 960 ? 20 : (size.height - 314 - 106 - 64 - 380) / 5 - 10;
    featureMenu->alignItemsVerticallyWithPadding(gap);
    featureMenu->setAnchorPoint({0.5f, 0.5f});
    featureMenu->setPosition(size.width * 0.5f, (size.height - 314 - 106) * 0.5f + 106 + 64 + 22);
    addChild(featureMenu);

    awardBadge = GXBadge::create();
    if (awardBadge && award) {
        awardBadge->setScale(0.8f);
        const engine::Size button = award->getContentSize();
        awardBadge->setPosition(button.width * 0.5f + 90, button.height * 0.5f);
        award->addChild(awardBadge);
    }
    if (war && warOrCombine) addCaption(warOrCombine, user->getswInfo());
    if (boss) addCaption(boss, user->getwbb_info());
}

void GXHomeLayer::addCaption(engine::MenuItem* button, engine::String* text) {
    if (!text) return;
    engine::Label* caption = engine::Label::create(text->getString(), "Helvetica-Bold", 18);
    // Anchored at its right end, the text grows to the left, so a longer caption still ends 60
    // points before the button's right edge.
    caption->setAnchorPoint({1, 0});
    caption->setPosition(button->getContentSize().width - 60, 10);
    button->addChild(caption);
}

void GXHomeLayer::setItems(engine::Array* teams) {
    // The old grid has to go first, or a second call would lay a new menu over the old one.
    lineupPanel->removeAllChildren();
    lineupPanel->setScale(1);
    const float top = lineupPanel->getContentSize().height - 28;
    engine::Menu* grid = engine::Menu::create();
    grid->setPosition(0, 0);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        engine::Node* picture = slotPicture(teams, slot);
        if (!picture) continue;
        // Every slot leads to the card screen, where the line-up is edited.
        engine::MenuItem* item = engine::MenuItemSprite::create(picture, picture, [](engine::Ref*) {
            GXMainScene::sharedInstance()->setTabBarSelected(GXMainScene::kCardTab);
        });
        item->setTag(slot);
        item->setAnchorPoint({0, 1});
        // Five slots to a row: slot 4 lands at x = 30 + 120 * 4 = 510 in the upper row, slot 7 at
        // x = 30 + 120 * 2 = 270, 108 points lower.
        item->setPosition(30 + kSlotPitchX * (slot % 5), slot < 5 ? top : top - kSlotRowDrop);
        grid->addItem(item);
    }
    lineupPanel->addChild(grid);
}

void GXHomeLayer::layerDidAppear() {
    GXUser* user = GXUser::sharedInstance();
    GXBadge::show(messageBadge, user->getNewMessage());
    GXBadge::show(awardBadge, user->getnewAwardTotal());
}

void GXHomeLayer::postURL(const std::string& path, const std::string& /*params*/) { postURLWithTag(path, "", "0"); }

void GXHomeLayer::menuTouchClick(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (!item) return;
    GXMainScene* main = GXMainScene::sharedInstance();
    switch (item->getTag()) {
        case kWarOrCombineTag:
            // Asked again at the tap, so the flag's present value decides which screen opens.
            if (GXUser::sharedInstance()->getsw_enable() == 1) {
                main->goConWarLayer();
            } else {
                main->goComposeStoreLayer();
            }
            break;
        case kAwardTag: main->goRewardLayer(); break;
        case kBossTag: main->goWorldBossScene(); break;
        case kAtlasTag: main->goAtlasLayer(); break;
        case kMessageTag: main->goMessageLayer(); break;
        case kSettingsTag: main->goSetLayer(); break;
        case kHelpTag: main->goHelpLayer(); break;
        case kForumTag: main->openBBS(); break;
        case kGiftTag: main->showFollowGiftLayer(); break;
        default: break;
    }
}
