/*
 * Lays out an occupied line-up row and refills it in place when the cell is reused. Bars, panel
 * and skill lines are built once; slot buttons and bond labels are removed and made anew on each
 * set, and skill lines only change text and colour. The setters build the row themselves if
 * needed, but the label getters return null until initSubLayer has run.
 */
#include "Card/GXZhengrCell.h"

#include "Framework/GXTools.h"
#include "Model/BroadCastInfo.h"
#include "Model/Skill.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr float kMargin = 16;
constexpr float kFaceSlotWidth = 100;  // the slots hold face cards
constexpr float kTextX = 177;
constexpr float kBarX = 171;
constexpr float kBondRowY = 36, kBondRowX = 174;
// One entry for each skill line; initSubLayer indexes this with kSkillLines, so the two must
// change together.
constexpr float kSkillLineY[] = {100, 54, 8};

}  // namespace

void GXZhengrCell::initSubLayer() {
    // The base class guards its own label; this check keeps the bars, panel and skill lines from
    // being added twice.
    if (nameLabel) return;
    GXRightSpriteCell::initSubLayer();
    const engine::Size size = getBackGroundSize();
    // The three bars start 33 apart and are 28 high, which leaves gaps of 5.
    nameLabel = barWithLabel("cardImage/card_list_item2_bg_2.png", size.height - 16, 22, engine::Color3B::white());
    attackLabel = barWithLabel("cardImage/card_list_item2_bg_3.png", size.height - 49, 18, kTextColour);
    cosmoLabel = barWithLabel("cardImage/card_list_item2_bg_3.png", size.height - 82, 18, kTextColour);

    if (auto* panel = engine::Scale9Sprite::create("cardImage/card_list_item2_bg_1.png", {0, 0, 44, 84}, {1, 42, 1, 1})) {
        panel->setPreferredSize({size.width - 187, 84});
        panel->setAnchorPoint({1, 0});
        panel->setPosition(size.width - kMargin, 20);
        background->addChild(panel);
    }
    for (int i = 0; i < kSkillLines; ++i) {
        engine::Label* line =
            engine::Label::create("", "Helvetica-Bold", 18, {414, 0}, engine::TextHAlignment::Left);
        line->setAnchorPoint({0, 1});
        line->setPosition(kTextX, kSkillLineY[i]);
        line->setColor(kTextColour);
        // The tags 200 to 202 are the only handle kept on these lines; getSkillLine finds them by
        // tag.
        background->addChild(line, 0, kFirstSkillLineTag + i);
    }
}

engine::Label* GXZhengrCell::barWithLabel(const char* bar, float y, float fontSize, engine::Color3B colour) {
    const engine::Size size = getBackGroundSize();
    // The fixed parts add up to 597, so a background 960 wide gets bars of 363.
    const float width = size.width - kMargin - 150 - 5 - 5 - 2 * kFaceSlotWidth - 5 - kMargin - 200;
    if (auto* strip = engine::Scale9Sprite::create(bar, {0, 0, 4, 28}, {2, 10, 1, 1})) {
        strip->setPreferredSize({width, 28});
        strip->setAnchorPoint({0, 1});
        strip->setPosition(kBarX, y);
        background->addChild(strip);
    }
    // Created even when the strip picture is missing, so the caller still gets a label.
    engine::Label* label = engine::Label::create("", "Helvetica-Bold", fontSize);
    label->setHorizontalAlignment(engine::TextHAlignment::Left);
    label->setAnchorPoint({0, 1});
    label->setPosition(kTextX, y);
    label->setColor(colour);
    background->addChild(label);
    return label;
}

// Removes the old menu and returns its replacement, or null for an empty slot. The caller must
// store the result, since the previous pointer is no longer valid to use. The x is the right edge
// of the slot, because the item is anchored top right.
engine::Menu* GXZhengrCell::slotMenu(engine::Menu* previous, engine::Node* card, bool enabled, int tag, float x) {
    if (previous) previous->removeFromParent();
    if (!card) return nullptr;
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(card, card, [this, tag](engine::Ref*) { notifyDelegate(tag); });
    item->setTag(tag);
    item->setAnchorPoint({1, 1});
    item->setPosition(x, getBackGroundSize().height - kMargin);
    item->setEnabled(enabled);
    engine::Menu* menu = buttonMenu(item);
    background->addChild(menu);
    return menu;
}

void GXZhengrCell::setSySprite(engine::Node* card, bool enabled) {
    initSubLayer();
    // The armour sits left of the stone slot, which is taken to be as wide as the scaled armour
    // card. On a 960 wide background with a 100 wide card, the stone ends at 944 and the armour at
    // 839, 5 short of the stone's left edge at 844.
    const float slotWidth = card ? card->getContentSize().width * card->getScaleX() : kFaceSlotWidth;
    syMenu = slotMenu(syMenu, card, enabled, kArmourTag, getBackGroundSize().width - kMargin - slotWidth - 5);
}

void GXZhengrCell::setQhsSprite(engine::Node* card, bool enabled) {
    initSubLayer();
    qhsMenu = slotMenu(qhsMenu, card, enabled, kStoneTag, getBackGroundSize().width - kMargin);
}

void GXZhengrCell::setRelationArray(engine::Array* relations) {
    initSubLayer();
    // The labels must be taken off the background one by one; dropping the array alone would leave
    // the old text on the row.
    if (RelationLalbels_) {
        for (size_t i = 0; i < RelationLalbels_->count(); ++i) {
            if (auto* old = dynamic_cast<engine::Node*>(RelationLalbels_->objectAtIndex(i))) old->removeFromParent();
        }
    }
    RelationLalbels_ = engine::Array::create();
    float x = kBondRowX;
    // A null list skips the loop, which leaves the row without bonds.
    for (size_t i = 0; relations && i < relations->count(); ++i) {
        auto* relation = dynamic_cast<BroadCastInfo*>(relations->objectAtIndex(i));
        if (!relation) continue;
        engine::Label* bond = engine::Label::create(relation->title, "Helvetica-Bold", 17);
        bond->setAnchorPoint({0, 0.5f});
        bond->setColor(relation->color.empty() ? kTextColour : GXTools::color3FromString(relation->color));
        bond->setPosition(x, kBondRowY);
        background->addChild(bond);
        RelationLalbels_->addObject(bond);
        // Labels follow each other without a gap: widths of 60 and 80 put the first three at 174,
        // 234 and 314.
        x += bond->getContentSize().width;
    }
}

engine::Label* GXZhengrCell::getSkillLine(int index) const {
    return background ? dynamic_cast<engine::Label*>(background->getChildByTag(kFirstSkillLineTag + index)) : nullptr;
}

void GXZhengrCell::setSKillArray(engine::Array* skills) {
    initSubLayer();
    for (int i = 0; i < kSkillLines; ++i) {
        engine::Label* line = getSkillLine(i);
        auto* skill = skills ? dynamic_cast<Skill*>(skills->objectAtIndex(i)) : nullptr;
        // Clearing the text matters on a reused cell, which would otherwise keep the skill of its
        // former hero.
        if (!skill) {
            line->setString("");
            continue;
        }
        const std::string title = skill->getTitle() ? skill->getTitle()->getString() : "";
        const std::string content = skill->getContent() ? skill->getContent()->getString() : "";
        line->setString(title + content);
        // Set on every fill in both cases, so that red from an earlier active skill does not
        // linger.
        line->setColor(skill->getActive() == 1 ? kActiveSkillColour : kTextColour);
    }
}
