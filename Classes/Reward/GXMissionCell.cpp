/*
 * Draws one mission row and reports taps on it. initSubLayer must run first, with the content size
 * already set, because it makes the labels and the button that later calls use. The owner then
 * hands in cards, reward and state; the card and reward setters first remove what an earlier
 * mission left, which lets a table reuse the cell. Texts and button belong to the panel, while
 * cards, reward and state mark hang on the cell itself and are placed by its size.
 */
#include "Reward/GXMissionCell.h"

#include "Framework/GXMenu.h"
#include "Framework/GXTableCellDelegate.h"
#include "engine/label/Label.h"
#include "engine/menu/MenuItem.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr engine::Size kPanelSize{620, 230};
constexpr float kTextRightMargin = 300;  // from x = 140 to 10 short of the state mark
constexpr engine::Color3B kRewardColour{54, 32, 7};

const char* markImage(int state) {
    switch (state) {
        case 0: return "cardImage/ico_finish_new.png";
        case 1: return "cardImage/ico_finish_ing.png";
        case 2: return "cardImage/ico_finish_yes.png";
        case 3: return "cardImage/ico_finish_end.png";
        default: return nullptr;
    }
}

}  // namespace

void GXMissionCell::initSubLayer() {
    const engine::Size size = getContentSize();
    panel = engine::Scale9Sprite::create("homeImage/home_zr_bg_2.png", {0, 0, 640, 240}, {0, 30, 640, 180});
    engine::Node* holder = panel;
    if (panel) {
        panel->setContentSize(kPanelSize);
        panel->setPosition(size.width * 0.5f, size.height * 0.5f);
        addChild(panel);
    } else {
        // Without the panel picture the cell itself becomes the parent, so the texts and the
        // button still appear.
        holder = this;
    }
    const float pw = kPanelSize.width, ph = kPanelSize.height;
    // The texts end short of the state mark at (w - 150, h - 70), which a full-width text ran under.
    const float textWidth = pw - kTextRightMargin;
    titleLabel = engine::Label::create("", "Helvetica-Bold", 28, {textWidth, 70}, engine::TextHAlignment::Left,
                                       engine::TextVAlignment::Center);
    titleLabel->setColor({0, 0, 0});
    titleLabel->setAnchorPoint({0, 1});
    titleLabel->setPosition(140, ph - 20);
    holder->addChild(titleLabel);
    textLabel = engine::Label::create("", "Helvetica", 24, {textWidth, 100}, engine::TextHAlignment::Left,
                                      engine::TextVAlignment::Top);
    textLabel->setColor({0, 0, 0});
    textLabel->setAnchorPoint({0, 1});
    // The title box covers y = 210 down to 140; this one starts at 130 and ends at 30, so the two
    // never overlap.
    textLabel->setPosition(140, ph - 100);
    holder->addChild(textLabel);
    if (auto* collect = engine::MenuItemImage::create(kCollectImage, kCollectImage,
                                                       engine::menuCallback(this, &GXMissionCell::menuTouch))) {
        collect->setTag(kCollectTag);
        collect->setPosition(pw * 0.5f, 30);
        buttonMenu = GXMenu::create({collect});
        buttonMenu->setPosition(0, 0);
        // Stays hidden until setRightNodeState receives state 2.
        buttonMenu->setVisible(false);
        holder->addChild(buttonMenu);
    }
}

engine::Menu* GXMissionCell::cardMenu(engine::Menu* previous, engine::Node* card, bool enabled, engine::Point anchor,
                                      engine::Point position) {
    // The children are detached first, since the old menu may be gone once it has left its parent.
    // The caller must store the returned pointer in place of the old one.
    if (previous) {
        previous->removeAllChildren();
        previous->removeFromParent();
    }
    // No card still clears the old one, so a reused cell doesn't keep the previous mission's
    // picture.
    if (!card) return nullptr;
    auto* item = engine::MenuItemSprite::create(card, card, engine::menuCallback(this, &GXMissionCell::menuTouch));
    item->setTag(kFaceTag);
    item->setAnchorPoint(anchor);
    item->setPosition(position);
    engine::Menu* menu = GXMenu::create({item});
    menu->setPosition(0, 0);
    menu->setEnabled(enabled);
    addChild(menu);
    return menu;
}

void GXMissionCell::setFaceWithGXCardBt(engine::Node* card, bool enabled) {
    faceMenu = cardMenu(faceMenu, card, enabled, {0, 1}, {26, getContentSize().height - 20});
}

void GXMissionCell::setFace2WithGXCardBt(engine::Node* card, bool enabled) {
    face2Menu = cardMenu(face2Menu, card, enabled, {0, 0}, {26, 20});
    // The caption below is added to the menu's single item, not to the cell, so it disappears
    // together with the card when the next call replaces the menu.
    if (!face2Menu) return;
    engine::Label* goal = engine::Label::create("任务目标！", "Helvetica-Bold", 20);
    goal->setPosition(50, 5);
    face2Menu->getChildren().front()->addChild(goal);
}

void GXMissionCell::setAwardSprite(engine::Node* card, const std::string& text) {
    const float w = getContentSize().width;
    if (rewardCard) rewardCard->removeFromParent();
    if (countLabel) countLabel->removeFromParent();
    // Both pointers are cleared because the removed nodes may no longer exist; the next call tests
    // them again. The caption never changes, so it is built once and kept.
    rewardCard = nullptr;
    countLabel = nullptr;
    if (!rewardCaption) {
        rewardCaption = engine::Label::create("奖励", "Helvetica-Bold", 22, {0, 0}, engine::TextHAlignment::Right,
                                              engine::TextVAlignment::Center);
        rewardCaption->setColor(kRewardColour);
        rewardCaption->setAnchorPoint({1, 0.5f});
        rewardCaption->setPosition(w - 180, 30);
        addChild(rewardCaption);
    }
    if (card) {
        card->setScale(0.5f);
        // Caption, picture and count form one line. On a 640 wide cell the caption ends at x =
        // 460, the half-size picture is centred on 492 and the count starts at 520.
        card->setPosition(w - 148, 36);
        addChild(card);
        rewardCard = card;
    }
    if (!text.empty()) {
        countLabel = engine::Label::create(text, "Helvetica-Bold", 22, {0, 0}, engine::TextHAlignment::Left,
                                           engine::TextVAlignment::Center);
        countLabel->setColor(kRewardColour);
        countLabel->setAnchorPoint({0, 0.5f});
        countLabel->setPosition(w - 120, 30);
        addChild(countLabel);
    }
}

engine::Sprite* GXMissionCell::getStateMark() const { return dynamic_cast<engine::Sprite*>(getChildByTag(kMarkTag)); }

void GXMissionCell::setRightNodeState(int state) {
    const char* image = markImage(state);
    // An unknown state leaves both the old mark and the button as they were.
    if (!image) return;
    // Removing by tag first keeps a single mark on the cell, which getStateMark relies on to find
    // the current one.
    removeChildByTag(kMarkTag);
    const engine::Size size = getContentSize();
    if (engine::Sprite* mark = engine::Sprite::create(image)) {
        mark->setAnchorPoint({0, 1});
        // State 3 puts its mark on the left at x = 100; the other states use the right side.
        mark->setPosition(state == 3 ? engine::Point(100, size.height - 60) : engine::Point(size.width - 150, size.height - 70));
        addChild(mark, 0, kMarkTag);
    }
    if (buttonMenu) {
        buttonMenu->setVisible(state == 2);
        buttonMenu->setEnabled(state == 2);
    }
}

void GXMissionCell::menuTouch(engine::Ref* item) {
    if (delegate_) delegate_->selectedsubLayerWithCell(this, static_cast<engine::Node*>(item)->getTag());
}
