/*
 * Lays out the arena's top panel and swaps its changing parts when the arena has new data.
 * layoutSubLayer must run once, after the content size is set and before the other setters,
 * because it creates the labels they write to. The award button, the own card and the rank digits
 * are each removed and built anew on an update, while the notice and the award caption are lasting
 * labels that only change their text. Taps leave through one callback that carries the button's
 * tag.
 */
#include "Arena/GXArenaHeadLayer.h"

#include <cstdio>
#include <tuple>

#include "Model/Athletics.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"

namespace {

constexpr const char* kFont = "Helvetica-Bold";
constexpr engine::Color3B kBlack{0, 0, 0};
constexpr engine::Color3B kAwardRankColour{54, 32, 7};
constexpr engine::Point kLogoTopLeft{20, 160};
constexpr engine::Point kNoticeTopLeft{20, 34};
// With its top at y = 34, the 30-point box ends 4 points above the panel's lower edge.
constexpr engine::Size kNoticeBox{260, 30};
constexpr float kMyRankTop = 160;
constexpr engine::Size kMyRankBox{294, 44};
constexpr float kRankTop = 120;
constexpr float kRightOfMiddle = 30;  // "我的排名" and the rank digits
constexpr engine::Point kOwnCardFromMiddle{-40, 110};
constexpr float kAwardFromRight = 80;
constexpr float kAwardButtonY = 110;
constexpr float kAwardRankY = 150;
constexpr engine::Point kRankListButton{310, 30};
constexpr engine::Point kRulesButton{510, 30};

}  // namespace

engine::MenuItem* GXArenaHeadLayer::button(const char* file, int tag) {
    // The item captures the panel and not the callback, so an action set after the buttons were
    // built is still the one that runs; the arena does it in that order. The same picture serves
    // both states, so a press does not change the look.
    engine::MenuItem* item = engine::MenuItemImage::create(file, file, [this, tag](engine::Ref*) {
        if (buttonAction) buttonAction(tag);
    });
    if (item) item->setTag(tag);
    return item;
}

void GXArenaHeadLayer::layoutSubLayer() {
    const float W = getContentSize().width;
    if (engine::Sprite* background = engine::Sprite::create("homeImage/home_zr_bg_2.png")) {
        background->setAnchorPoint({0, 1});
        background->setPosition(0, kHeight);
        // Only the height is stretched to the panel: a picture 90 points high would get a factor
        // of 2. The width stays that of the picture.
        background->setScaleY(kHeight / background->getContentSize().height);
        addChild(background);
    }
    if (engine::Sprite* logo = engine::Sprite::create("homeImage/jjc_logo.png")) {
        logo->setAnchorPoint({0, 1});
        logo->setPosition(kLogoTopLeft);
        addChild(logo);
    }
    noticeLabel = engine::Label::create("", kFont, 21, kNoticeBox, engine::TextHAlignment::Left);
    noticeLabel->setColor(kBlack);
    noticeLabel->setAnchorPoint({0, 1});
    noticeLabel->setPosition(kNoticeTopLeft);
    addChild(noticeLabel);

    engine::Label* myRank = engine::Label::create(kMyRankText, kFont, 24, kMyRankBox, engine::TextHAlignment::Left);
    myRank->setColor(kBlack);
    myRank->setAnchorPoint({0, 1});
    myRank->setPosition(W / 2 + kRightOfMiddle, kMyRankTop);
    addChild(myRank);

    awardRankLabel = engine::Label::create("", kFont, 18);
    awardRankLabel->setColor(kAwardRankColour);
    awardRankLabel->setPosition(W - kAwardFromRight, kAwardRankY);
    addChild(awardRankLabel);

    engine::Menu* buttons = engine::Menu::create();
    buttons->setPosition(0, 0);
    for (auto [file, tag, position] : {std::tuple{"homeImage/jjc_button_5.png", kRankListTag, kRankListButton},
                                       std::tuple{"homeImage/jjc_button_6.png", kRulesTag, kRulesButton}}) {
        if (engine::MenuItem* item = button(file, tag)) {
            item->setPosition(position);
            buttons->addItem(item);
        }
    }
    addChild(buttons);
    // Starts with the button for no award. It has to come after awardRankLabel is created, since
    // this call clears that label's text.
    updatejiangliButton(nullptr);
}

void GXArenaHeadLayer::updatejiangliButton(Athletics* arena) {
    // Removing the menu takes its button along, so both pointers are cleared at once. They stay
    // null if the new picture does not load.
    if (awardMenu) awardMenu->removeFromParent();
    awardMenu = nullptr;
    awardButton = nullptr;
    const bool due = arena && arena->getisAward() != 0;
    // A due award with rank 3 gives "第3名奖励". A due award with rank 0 enters neither branch, which
    // is how an earlier caption survives.
    if (due && arena->getAwardNo() != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "第%d名奖励", arena->getAwardNo());
        awardRankLabel->setString(text);
    } else if (!due) {
        awardRankLabel->setString("");
    }
    // Both versions of the button carry kAwardTag and stay enabled, so a tap is reported even when
    // no award is due.
    awardButton = button(due ? kAwardDueImage : kNoAwardImage, kAwardTag);
    if (!awardButton) return;
    awardButton->setPosition(getContentSize().width - kAwardFromRight, kAwardButtonY);
    awardMenu = engine::Menu::create();
    awardMenu->setPosition(0, 0);
    awardMenu->addItem(awardButton);
    addChild(awardMenu);
}

void GXArenaHeadLayer::setRightTopBtWithSprite(engine::Node* card) {
    // The old card leaves with its menu. ownCard is updated before the null check, so getOwnCard
    // follows a removal as well.
    if (ownCardMenu) ownCardMenu->removeFromParent();
    ownCardMenu = nullptr;
    ownCard = card;
    if (!card) return;
    engine::MenuItem* item = engine::MenuItemSprite::create(card, card);
    // The menu item only serves to place the card; being disabled, it takes no taps.
    item->setEnabled(false);
    item->setPosition(getContentSize().width / 2 + kOwnCardFromMiddle.x, kOwnCardFromMiddle.y);
    ownCardMenu = engine::Menu::create();
    ownCardMenu->setPosition(0, 0);
    ownCardMenu->addItem(item);
    addChild(ownCardMenu);
}

void GXArenaHeadLayer::setLevelLabelWithLabel(engine::LabelAtlas* rank) {
    if (rankLabel) rankLabel->removeFromParent();
    rankLabel = rank;
    if (!rank) return;
    rank->setAnchorPoint({0, 1});
    rank->setPosition(getContentSize().width / 2 + kRightOfMiddle, kRankTop);
    addChild(rank);
}

void GXArenaHeadLayer::setNotice(const std::string& text) { noticeLabel->setString(text); }
