/*
 * Builds the fixed parts of a card summary once and refills them for each card shown. create sizes
 * the node and then runs build, which lays out the level mark, digits, bar and labels from the top
 * edge down; show swaps the picture and passes the card's values to the text helpers and the two
 * setters. The digits and the bar can be missing when their images fail to load, so their setters
 * check for null, while the labels are used unchecked.
 */
#include "Growth/GXCardSummary.h"

#include <algorithm>

#include "Card/GXCardBt.h"
#include "Model/Card.h"
#include "Model/Equip.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/ControlSlider.h"

namespace {

constexpr float kCardScale = 0.5f;

std::string textOf(engine::String* text) {
    return text ? text->getString() : std::string();
}

engine::Label* summaryLabel(engine::Node* parent, float fontSize, engine::Point position) {
    engine::Label* label = engine::Label::create("", "Helvetica-Bold", fontSize);
    label->setHorizontalAlignment(engine::TextHAlignment::Left);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(position);
    parent->addChild(label, 1);
    return label;
}

}  // namespace

GXCardSummary* GXCardSummary::create(engine::Size size) {
    auto* summary = new GXCardSummary();
    if (!summary->init()) {
        delete summary;
        return nullptr;
    }
    summary->autorelease();
    // build reads the height for its positions, so the size has to be set before it runs.
    summary->setContentSize(size);
    summary->build();
    return summary;
}

void GXCardSummary::build() {
    const float h = getContentSize().height;
    // The digits start where the level mark ends; if its image is missing they take its place at
    // kTextX.
    float digitsX = kTextX;
    if (auto* lv = engine::Sprite::create("cardImage/ico_lv_2.png")) {
        lv->setAnchorPoint({0, 1});
        lv->setPosition(kTextX, h - 20);
        addChild(lv, 1);
        digitsX = kTextX + lv->getContentSize().width;
    }
    // ':' follows '9' in ASCII, so with '0' as the first character it selects the eleventh glyph.
    // This text stands until the first setLevel.
    levelDigits = engine::LabelAtlas::create("0:", "numeric/numeric_1.png", 16, 22, '0');
    if (levelDigits) {
        levelDigits->setAnchorPoint({0, 1});
        levelDigits->setPosition(digitsX, h - 24);
        addChild(levelDigits, 1);
    }
    expBar =
        engine::ControlSlider::create("cardImage/level_loading_red.png", "cardImage/level_loading_yellow.png",
                                      "cardImage/level_loading_yellow.png");
    if (expBar) {
        expBar->setMinimumValue(0);
        expBar->setMaximumValue(100);
        expBar->setEnabled(false);
        // The bar only shows the progress: no knob to drag.
        if (expBar->getThumbSprite()) expBar->getThumbSprite()->setVisible(false);
        expBar->setAnchorPoint({0, 0.5f});
        expBar->setPosition(kTextX, h - 66);
        addChild(expBar, 1);
    }
    // In a summary 180 high, the name is centred at y 144 and the two fight lines at 80 and 52.
    nameLabel = summaryLabel(this, 30, {kTextX + 110, h - 36});
    fightLabel = summaryLabel(this, 20, {kTextX, h - 100});
    cosmoLabel = summaryLabel(this, 20, {kTextX, h - 128});
}

std::string GXCardSummary::fightText(Card* card, int kind) {
    if (!card) return {};
    if (kind == GXEquipTypeHero)
        return "战斗力 " + std::to_string(card->getAtkMin()) + " - " + std::to_string(card->getAtkMax());
    return "战斗力 +" + std::to_string(card->getAtk());
}

std::string GXCardSummary::cosmoText(Card* card, int kind) {
    if (!card || kind != GXEquipTypeHero) return {};
    // A missing rate becomes empty text, but its percent sign and wording stay.
    return "小宇宙 " + textOf(card->getUnvCrirate()) + "%爆发 " + textOf(card->getUnvDamrate()) + "%伤害";
}

void GXCardSummary::show(Card* card, int kind) {
    if (!card) return;
    // The old picture is dropped before the pointer is overwritten; otherwise pictures would pile
    // up with each show. If the new one cannot be made, the pointer ends as null and the texts are
    // still updated.
    if (cardSprite) cardSprite->removeFromParent();
    cardSprite = GXCardBt::createCardBtWithType(kind, card->getSort(), card->getIco(), card->getLevel(),
                                                card->getStar(), 0, true);
    if (cardSprite) {
        cardSprite->setScale(kCardScale);
        cardSprite->setAnchorPoint({0, 0});
        cardSprite->setPosition(14, 6);
        addChild(cardSprite);
    }
    nameLabel->setString(textOf(card->getName()));
    fightLabel->setString(fightText(card, kind));
    cosmoLabel->setString(cosmoText(card, kind));
    setLevel(card->getLevel());
    setBarPercent(card->getExpRate());
}

void GXCardSummary::setLevel(int level) {
    if (levelDigits) levelDigits->setString(std::to_string(level));
}

void GXCardSummary::setBarPercent(int percent) {
    // Out-of-range values stop at the ends of the bar: 130 shows as 100 and -5 as 0.
    if (expBar) expBar->setValue(float(std::clamp(percent, 0, 100)));
}
