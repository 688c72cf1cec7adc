/*
 * Builds and refills the rows of the evolution screen. Each cell creates its lasting children
 * once, on first use, from the size it has at that moment, and the update methods call that step
 * themselves. The action row keeps its title, box, frame and menu, but throws away the preview and
 * the buttons on each showRow and makes them again for the current card and material. Button taps
 * reach the cell delegate as kSlotTag or kActionTag.
 */
#include "Growth/GXEvolveCells.h"

#include "Card/GXCardBt.h"
#include "Framework/GXMenu.h"
#include "Growth/GXCardSummary.h"
#include "Model/Card.h"
#include "Model/Equip.h"
#include "engine/label/Label.h"
#include "engine/layers/Layer.h"
#include "engine/menu/MenuItem.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr engine::Size kSummarySize{600, 180};
constexpr float kBoxHeight = 184;
constexpr float kPreviewLine = 40;  // the preview's line, below the box's top
constexpr float kPreviewRoom = 66;  // what the preview takes of the box's top
constexpr float kStarPitch = 30;
constexpr float kFrameSize = 130;
constexpr float kFrameX = 60;

std::string textOf(engine::String* text) {
    return text ? text->getString() : std::string();
}

engine::Label* whiteLabel(engine::Node* parent, const std::string& text, float fontSize,
                          engine::Point position) {
    engine::Label* label = engine::Label::create(text, "Helvetica-Bold", fontSize);
    label->setColor(engine::Color3B::white());
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(position);
    parent->addChild(label, 1);
    return label;
}

// A text and then `count` stars from x; returns where the next piece starts.
float addStars(engine::Node* line, const std::string& text, int count, float x, bool bigStar = false) {
    engine::Label* label = whiteLabel(line, text, 24, {x, 0});
    // The width comes from the label after its text is set, so the stars follow text of any
    // length.
    x += label->getContentSize().width + 8;
    if (bigStar) {
        if (auto* star = engine::Sprite::create("cardImage/ico_bigstar.png")) {
            star->setPosition(x + star->getContentSize().width / 2, 0);
            line->addChild(star);
            x += star->getContentSize().width + 4;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (auto* star = engine::Sprite::create("cardImage/ico_star.png")) {
            star->setPosition(x + 15, 0);
            line->addChild(star);
        }
        // The step is taken even if the star image is missing, so the spacing holds. For two stars
        // after a label of width w, the centres are w + 23 and w + 53 from the start, and the
        // returned x is w + 78.
        x += kStarPitch;
    }
    return x + 10;
}

}  // namespace

// --- the summary row ---------------------------------------------------------------------------

void GXEvolveEquipCell::initSubLayer() {
    // Built once; updateData calls this each time, and without the check the children would be
    // added again.
    if (summary) return;
    const engine::Size size = getContentSize();
    summary = GXCardSummary::create(kSummarySize);
    summary->setPosition(10, size.height - kSummarySize.height - 10);
    addChild(summary);
    starSkillLabel =
        engine::Label::create("", "Helvetica-Bold", 22, {size.width - 40, 90}, engine::TextHAlignment::Left);
    starSkillLabel->setColor({255, 215, 0});
    starSkillLabel->setAnchorPoint({0, 1});
    // In a row 300 high the summary covers y 110 to 290, and this text hangs from y 100 down to
    // 10.
    starSkillLabel->setPosition(20, size.height - kSummarySize.height - 20);
    addChild(starSkillLabel, 1);
}

void GXEvolveEquipCell::updateData(engine::Ref* object) {
    initSubLayer();
    auto* card = dynamic_cast<Card*>(object);
    // A null object or one that is not a Card leaves the row showing its previous contents.
    if (!card) return;
    summary->show(card, card->getType());
    starSkillLabel->setString(textOf(card->getStarSkill()));
}

// --- the action rows ---------------------------------------------------------------------------

void GXEvolveSkillCell::initSubLayer() {
    // The layout is fixed by the first call. A cell built at the closed height and later shown
    // open would keep the closed positions, with the frame centred at y 15 instead of 85.
    if (titleLabel) return;
    const engine::Size size = getContentSize();
    titleLabel = engine::Label::create("", "Helvetica-Bold", 28);
    titleLabel->setColor({255, 215, 0});
    titleLabel->setAnchorPoint({0, 1});
    titleLabel->setPosition(20, size.height - 10);
    addChild(titleLabel, 1);

    box = engine::LayerColor::create({0, 0, 0, 127}, size.width - 30, kBoxHeight);
    // Makes the position refer to the anchor set next, so the box is centred vertically on it.
    box->ignoreAnchorPointForPosition(false);
    box->setAnchorPoint({0, 0.5f});
    box->setPosition(15, size.height - 138);
    addChild(box, 1);
    boxLabel =
        engine::Label::create("", "Helvetica-Bold", 24, {box->getContentSize().width - 40, kBoxHeight - 10},
                              engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    boxLabel->setAnchorPoint({0, 1});
    boxLabel->setPosition(20, kBoxHeight - 5);
    box->addChild(boxLabel, 1);

    // Half of the space left under the box. At a height of 400 the box spans y 170 to 354, so the
    // frame is centred at 85.
    const float frameY = (size.height - 138 - kBoxHeight / 2) / 2;
    if (auto* frame =
            engine::Scale9Sprite::create("cardImage/shenji/update_bg.png", {0, 0, 16, 16}, {7, 7, 1, 1})) {
        frame->setContentSize({kFrameSize, kFrameSize});
        materialFrame = frame;
    } else {
        // An empty node of the same size stands in when the image is missing, because showRow
        // takes the positions of both buttons from the frame.
        materialFrame = engine::Node::create();
        materialFrame->setContentSize({kFrameSize, kFrameSize});
    }
    materialFrame->setAnchorPoint({0, 0.5f});
    materialFrame->setPosition(kFrameX, frameY);
    addChild(materialFrame, 1);
    menu = GXMenu::create();
    menu->setPosition(0, 0);
    if (highPriority) menu->setHandlerPriority(kHighTouchPriority);
    addChild(menu, 2);
}

engine::MenuItem* GXEvolveSkillCell::getButton(int tag) const {
    // Gives nullptr before the row is built and also while the action is closed, since showRow
    // then leaves the menu empty.
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

engine::MenuItem* GXEvolveSkillCell::createChoseCardButtonItemWithSprite(Card* material) {
    engine::Node* picture = nullptr;
    if (material)
        picture = GXCardBt::createCardBtWithType(material->getType(), material->getSort(), material->getIco(),
                                                 material->getLevel(), material->getStar(), 0, false);
    // Reached both without a material and when its face could not be made. The slot reports the
    // same tag whether filled or empty.
    if (!picture) picture = engine::Sprite::create(kEmptySlot);
    if (!picture) return nullptr;
    auto* item =
        engine::MenuItemSprite::create(picture, picture, [this](engine::Ref*) { notifyDelegate(kSlotTag); });
    item->setTag(kSlotTag);
    return item;
}

void GXEvolveSkillCell::setNewSkillBox(int star, bool enabled) {
    if (!enabled) return;
    // Keeps the star count within what the preview can draw: 5 is shown as 3 and -1 as 0.
    const int n = std::clamp(star, 0, 3);
    float x = addStars(preview, std::to_string(n) + "星", n, 0);
    if (auto* arrow = engine::Sprite::create("fightImage/ico_arrow.png")) {
        arrow->setPosition(x + arrow->getContentSize().width / 2, 0);
        preview->addChild(arrow);
        x += arrow->getContentSize().width + 12;
    }
    // At 2 stars the right side reads "3星" with three stars. At 3 there is no higher count, so the
    // text is empty and the big star leads the three small ones.
    if (n < 3)
        addStars(preview, std::to_string(n + 1) + "星", n + 1, x);
    else
        addStars(preview, "", 3, x, true);
}

void GXEvolveSkillCell::setNewEctSkill(int level, bool enabled) {
    if (!enabled) return;
    whiteLabel(preview, "必杀技 Lv." + std::to_string(level) + " → Lv." + std::to_string(level + 1), 24,
               {0, 0});
}

void GXEvolveSkillCell::showRow(Card* card, bool enabled, bool skillRow, Card* material) {
    initSubLayer();
    titleLabel->setString(skillRow ? "必杀技升级" : "卡牌进阶");
    // The preview is replaced before the two helpers run, because they only add to it. It stays
    // empty when the action is closed or there is no card.
    if (preview) preview->removeFromParent();
    preview = engine::Node::create();
    preview->setPosition(20, kBoxHeight - kPreviewLine);
    box->addChild(preview, 1);
    std::string text;
    if (card) {
        if (skillRow) {
            setNewEctSkill(card->getactskillLevel(), enabled);
            text = textOf(card->getactskillNextSkill());
            // This row puts the next skill before the required materials, while the evolution row
            // below lists the materials first. When closed, both show only the next skill.
            if (enabled) text += "\n" + textOf(card->getactskill_upgrade_stuff());
        } else {
            setNewSkillBox(card->getStar(), enabled);
            text = enabled ? textOf(card->getevolveStuff()) + "\n" + textOf(card->getnextSkill())
                           : textOf(card->getnextSkill());
        }
    }
    boxLabel->setString(text);
    // Alignment, size and position are all set in both states, since the same cell may have been
    // shown in the other one before.
    boxLabel->setHorizontalAlignment(enabled ? engine::TextHAlignment::Left : engine::TextHAlignment::Center);
    boxLabel->setVerticalAlignment(enabled ? engine::TextVAlignment::Top : engine::TextVAlignment::Center);
    // Open, the text area is 108 high with its top at 113, leaving 66 for the preview; closed, it
    // is 174 high with its top at 179. Both end 5 above the bottom of the box.
    boxLabel->setDimensions(
        {box->getContentSize().width - 40, kBoxHeight - 10 - (enabled ? kPreviewRoom : 0)});
    boxLabel->setPosition(20, kBoxHeight - 5 - (enabled ? kPreviewRoom : 0));

    // Emptied before the early return below, so a closed row holds no old buttons and an open one
    // never gets two with the same tag.
    menu->removeAllChildren();
    materialFrame->setVisible(enabled);
    menu->setVisible(enabled);
    if (!enabled) return;
    // The frame is anchored at its left edge, so its right edge is at 60 + 130 = 190.
    const float frameRight = materialFrame->getPositionX() + kFrameSize;
    const float frameY = materialFrame->getPositionY();
    if (engine::MenuItem* slot = createChoseCardButtonItemWithSprite(material)) {
        slot->setAnchorPoint({1, 0.5f});
        // The slot is anchored at its right edge, so half of the spare width is taken off to
        // centre a picture as wide as kFaceBox in the frame.
        slot->setPosition(frameRight - (kFrameSize - GXCardBt::kFaceBox.width) / 2, frameY);
        menu->addChild(slot);
    }
    const char* image = skillRow ? "cardImage/button_actskill_upgrade.png" : "cardImage/button_evolve.png";
    auto* action =
        engine::MenuItemImage::create(image, image, [this](engine::Ref*) { notifyDelegate(kActionTag); });
    // Without its image the action button is left out, and the material slot still works.
    if (action) {
        action->setTag(kActionTag);
        action->setAnchorPoint({0, 0.5f});
        action->setPosition(frameRight + 50, frameY);
        menu->addChild(action);
    }
}
