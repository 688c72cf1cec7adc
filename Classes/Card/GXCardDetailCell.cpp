/*
 * Builds the detail row in two stages. initSubLayer lays out the panel with empty memo and quality
 * labels; setCardWithSprite then stores the card, places its picture and runs updateEquipData,
 * which writes the memo, adds the overlays for the card's kind and builds the description box. The
 * overlays are children of the picture, so they use its coordinates and leave with it. The quality
 * text is not set here; it is reached through its getter.
 */
#include "Card/GXCardDetailCell.h"

#include <algorithm>

#include "Card/GXExperienceBar.h"
#include "Model/Card.h"
#include "Model/Equip.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/layers/Layer.h"
#include "engine/widgets/ControlSlider.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr const char* kPanel = "cardImage/shenji/update_bg.png";
constexpr const char* kFont = "Helvetica-Bold";
constexpr engine::Color3B kCaptionColour{255, 0, 0};
constexpr engine::Color3B kQualityColour{86, 171, 255};

std::string textOf(const engine::String* text) { return text ? text->getString() : std::string(); }

// Both numbers are always passed; a pattern with one %d ignores the second, which printf allows.
// Text beyond 127 bytes is cut.
std::string format(const char* pattern, int a, int b = 0) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

}  // namespace

// Rebuilds from nothing, so it can run again after a size change. The pointers are cleared because
// their nodes have just been removed, while `card` and `cardKind` stay. setCardWithSprite has to
// follow before updateEquipData, whose overlays need a picture to hang on.
void GXCardDetailCell::initSubLayer() {
    removeAllChildren();
    cardView = nullptr;
    descriptionBox = nullptr;
    const engine::Size size = getContentSize();
    const float w = size.width, h = size.height;
    auto* panel = engine::Scale9Sprite::create(kPanel, {0, 0, 16, 16}, {7, 7, 1, 1});
    if (panel) {
        // In a cell 640 wide the panel is 218 wide and spans 402 to 620, which clears a card
        // picture 320 wide that ends at 360.
        panel->setContentSize({w - 422, 470});
        panel->setAnchorPoint({1, 1});
        panel->setPosition(w - 20, h - 30);
        addChild(panel);
    }
    // Without the panel picture the same size still drives the label layout, and the labels hang
    // on the cell itself.
    const engine::Size panelSize = panel ? panel->getContentSize() : engine::Size{w - 422, 470};
    memoLabel = engine::Label::create("", kFont, 22, {panelSize.width - 20, 450}, engine::TextHAlignment::Left,
                                      engine::TextVAlignment::Top);
    memoLabel->setAnchorPoint({0, 1});
    memoLabel->setPosition(10, panelSize.height - 10);
    qualityLabel = engine::Label::create("", kFont, 22, {185, 30}, engine::TextHAlignment::Right,
                                         engine::TextVAlignment::Center);
    qualityLabel->setColor(kQualityColour);
    qualityLabel->setAnchorPoint({1, 0});
    qualityLabel->setPosition(panelSize.width - 10, 10);
    engine::Node* holder = panel ? static_cast<engine::Node*>(panel) : this;
    holder->addChild(memoLabel);
    holder->addChild(qualityLabel);
}

// Static, so a row height can be worked out without a cell. The label serves only for measuring
// and wraps at the same font and width as the one in setBottomDes. Text 84 high gives 124; text 50
// high gives 90, raised to 100.
float GXCardDetailCell::getHeightWithContent(const std::string& text, float width) {
    if (text.empty()) return 100;
    auto* label = engine::Label::create(text, kFont, 24, {width - 60, 0}, engine::TextHAlignment::Left,
                                        engine::TextVAlignment::Top);
    return std::max(100.0f, label->getContentSize().height + 40);
}

// The card and kind are stored even when `sprite` is null. Removing the old picture also removes
// the figures laid over it. The new one is anchored at its top-left corner, which setBottomDes
// relies on to find its lower edge.
void GXCardDetailCell::setCardWithSprite(engine::Node* sprite, Card* shown, int kind) {
    card = shown;
    cardKind = kind;
    if (cardView) {
        cardView->removeFromParent();
        cardView = nullptr;
    }
    if (!sprite) return;
    sprite->setAnchorPoint({0, 1});
    sprite->setPosition(40, getContentSize().height - 30);
    addChild(sprite, 1);
    cardView = sprite;
    updateEquipData();
}

// Needs initSubLayer and a current picture. Overlays are added, not replaced, so it should run
// once per picture. A card without a memo leaves the memo label as it is.
void GXCardDetailCell::updateEquipData() {
    if (!card) return;
    if (card->getCardMemo()) memoLabel->setString(textOf(card->getCardMemo()));
    switch (cardKind) {
        case GXEquipTypeHero: updateEquipCardType(); break;
        case GXEquipTypeArmour: updateShengyiType(); break;
        case GXEquipTypeStone: updateStoneType(); break;
        default: break;
    }
    if (!textOf(card->getCardDesc()).empty()) setBottomDes(textOf(card->getCardDesc()));
}

// Text is aligned to the bottom of a box 40 high, so a caption and a value given the same y share
// a line.
engine::Label* GXCardDetailCell::addOverlayLabel(const std::string& text, float width, engine::Point position,
                                                 bool caption) {
    auto* label = engine::Label::create(text, kFont, 17, {width, 40}, engine::TextHAlignment::Left,
                                        engine::TextVAlignment::Bottom);
    label->setAnchorPoint({0, 0});
    label->setColor(caption ? kCaptionColour : engine::Color3B::white());
    label->setPosition(position);
    cardView->addChild(label, kOverlayZ);
    return label;
}

void GXCardDetailCell::addLevelRow(float y) {
    if (auto* icon = engine::Sprite::create("cardImage/ico_lv_2.png")) {
        icon->setAnchorPoint({0, 0});
        icon->setPosition(5, y);
        cardView->addChild(icon, kOverlayZ);
    }
    if (auto* digits = engine::LabelAtlas::create("0:", "numeric/numeric_1.png", 16, 22, '0')) {
        // Digits are 16 wide and start at 38, so a two-digit level ends at 70, just before the bar
        // at 80.
        digits->setString(format("%d", card->getLevel()));
        digits->setAnchorPoint({0, 0});
        digits->setPosition(38, y);
        cardView->addChild(digits, kOverlayZ);
    }
    if (auto* bar = GXExperienceBar::create()) {
        bar->setValue(float(card->getExpRate()));
        bar->setAnchorPoint({0, 0});
        bar->setPosition(80, y + 10);
        cardView->addChild(bar, kOverlayZ);
    }
}

void GXCardDetailCell::updateEquipCardType() {
    const float cw = cardView->getContentSize().width;
    // The shade overhangs the picture by 3 on each side and covers heights 20 to 140, behind the
    // level row at 90 and the text lines below it.
    auto* shade = engine::LayerColor::create({0, 0, 0, 120}, cw + 6, 120);
    shade->setPosition(-3, 20);
    cardView->addChild(shade, kOverlayZ);
    addLevelRow(90);
    addOverlayLabel("战斗力:", 80, {5, 40}, true);
    addOverlayLabel("小宇宙:", 80, {5, 18}, true);
    // Values start at 74, right of the captions. On a picture 320 wide they get 240 and end at
    // 314.
    addOverlayLabel(format("最小值  %d   最大值  %d", card->getAtkMin(), card->getAtkMax()), cw - 80, {74, 40}, false);
    const std::string crirate = textOf(card->getUnvCrirate());
    if (!crirate.empty())
        addOverlayLabel("爆发率 +" + crirate + "%   伤害值 " + textOf(card->getUnvDamrate()) + "%", cw - 80, {74, 18},
                        false);
}

void GXCardDetailCell::updateShengyiType() {
    const float cw = cardView->getContentSize().width;
    auto* shade = engine::LayerColor::create({0, 0, 0, 70}, cw + 8, 110);
    shade->setPosition(-4, 0);
    cardView->addChild(shade, kOverlayZ);
    addLevelRow(70);
    addOverlayLabel("战斗力:", 80, {5, 18}, true);
    addOverlayLabel(format("+%d", card->getAtk()), cw - 80, {74, 18}, false);
}

// The caption comes from the card, so its width is measured instead of fixed. A caption 70 wide
// ends at 75 and the value starts at 80.
void GXCardDetailCell::updateStoneType() {
    const float cw = cardView->getContentSize().width;
    auto* shade = engine::LayerColor::create({0, 0, 0, 90}, cw + 8, 60);
    shade->setPosition(-4, 20);
    cardView->addChild(shade, kOverlayZ);
    auto* caption = engine::Label::create(textOf(card->getFuncName()) + ":", kFont, 17);
    caption->setAnchorPoint({0, 0});
    caption->setColor(kCaptionColour);
    caption->setPosition(5, 18);
    cardView->addChild(caption, kOverlayZ);
    addOverlayLabel(textOf(card->getFuncValue()), cw - 80, {caption->getContentSize().width + 10, 18}, false);
}

// Reads the figures from `card`, which updateEquipData has checked for null.
void GXCardDetailCell::setBottomDes(const std::string& text) {
    // One box per fill: a refill replaces the previous one.
    if (descriptionBox) descriptionBox->removeFromParent();
    descriptionBox = nullptr;
    if (text.empty() || !cardView) return;
    const float w = getContentSize().width;
    // The picture's y is its top edge: with the top at 870 and a height of 480, the box starts at
    // 870 - 480 - 20 = 370.
    const float y = cardView->getPositionY() - cardView->getContentSize().height - 20;
    auto* label = engine::Label::create(text, kFont, 24, {w - 60, 0}, engine::TextHAlignment::Left,
                                        engine::TextVAlignment::Top);
    label->setAnchorPoint({0, 1});
    const float textHeight = std::max(100.0f, label->getContentSize().height);
    auto* box = engine::Scale9Sprite::create(kPanel, {0, 0, 16, 16}, {5, 7, 3, 1});
    if (!box) return;
    // The 50 extra leaves 10 above the text and 40 below it for the figures. Text 60 high counts
    // as 100, so the box is 150 high.
    box->setContentSize({w - 40, textHeight + 50});
    box->setAnchorPoint({0.5f, 1});
    box->setPosition(w / 2, y);
    addChild(box);
    descriptionBox = box;
    const engine::Size boxSize = box->getContentSize();
    label->setPosition(10, boxSize.height - 10);
    box->addChild(label);
    // iconX is the icon's right edge, and the number starts 6 further right. If the icon cannot be
    // created, the number still appears in its place.
    auto figure = [&](const char* icon, float iconX, float iconY, int value) {
        if (auto* sprite = engine::Sprite::create(icon)) {
            sprite->setAnchorPoint({1, 0});
            sprite->setScale(0.7f);
            sprite->setPosition(iconX, iconY);
            box->addChild(sprite);
        }
        auto* number = engine::Label::create(format("%d", value), kFont, 22);
        number->setAnchorPoint({0, 0});
        number->setPosition(iconX + 6, 2);
        box->addChild(number);
    };
    // The two figures stand 120 apart, silver on the right.
    figure("homeImage/home_top_title_yb.png", boxSize.width - 90, 4, card->getVMoney1());
    figure("homeImage/home_top_title_exp.png", boxSize.width - 210, 5, card->getVExp());
}
