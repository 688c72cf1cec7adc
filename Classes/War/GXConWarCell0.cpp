/*
 * Draws the war screen's main cell: fight lines, two columns of entries, rankings, totals, a
 * player plate and the countdowns. initSubLayer builds the labels and panels once, mostly empty or
 * hidden, and the other methods then fill them from the data they are given. It has to run before
 * the fight lines or the rankings are updated, as those use their labels unchecked. The attack
 * button reports to the cell's delegate by its tag. The cell runs no clock: updateTime and
 * setCooldown show the seconds passed to them.
 */
#include "War/GXConWarCell0.h"

#include <cstdio>

#include "Boss/GXCountdownText.h"
#include "Card/GXCardBt.h"
#include "Framework/GXTableCellDelegate.h"
#include "Framework/GXTools.h"
#include "Model/GXFightRecord.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr const char* kFont = "Helvetica-Bold";
constexpr float kButtonWidth = 190, kButtonHeight = 96;
constexpr float kPanelWidthCap = 544, kPanelHeightCap = 68;
constexpr float kPanelHeight = 180;
constexpr float kPanelFromTop = 340;
constexpr float kFightLinesFromTop = 40, kFightLineStep = 26;
// The ranking rows stand below the player plate: higher up they would run into the fight
// lines and the columns.
constexpr float kRankingTop = 350, kRankingStep = 30;
constexpr float kColumnsFromTop = 60;
constexpr float kPulseSeconds = 0.15f;
// The totals and the columns stand over the countdown panel, which reaches up to them.
constexpr int kOverPanelZ = 60;
const engine::Color3B kClassColour{18, 133, 248};

// A missing picture becomes an empty sprite, so the layout code can size, place and add the result
// without a null test.
engine::Sprite* pictureOrEmpty(const std::string& file) {
    if (engine::Sprite* sprite = engine::Sprite::create(file)) return sprite;
    return engine::Sprite::create();
}

// A null list, an index past its end and an entry of another type all give nullptr, which the
// callers show as a blank line. Lists shorter than the label arrays are therefore fine.
GXFightRecord* recordAt(engine::Array* records, size_t i) {
    return records && i < records->count() ? dynamic_cast<GXFightRecord*>(records->objectAtIndex(i)) : nullptr;
}

std::string textOf(engine::String* text) { return text ? text->getString() : std::string(); }
engine::Color3B colourOf(engine::String* text) { return GXTools::color3FromString(textOf(text)); }

}  // namespace

void GXConWarCell0::initSubLayer() {
    // The attack button doubles as the mark of a built cell: with it in place a repeated call
    // returns here, where a second pass would add the children again.
    if (attackButton) return;
    // The width comes from the content size, so it must be set before this call; the height is
    // fixed, whatever was set.
    const float W = getContentSize().width, H = kHeight;
    setContentSize({W, H});

    engine::Sprite* background = pictureOrEmpty("starWar/star_bg.png");
    background->setAnchorPoint({0.5f, 1});
    background->setPosition(W / 2, H);
    addChild(background, -1);

    // The plate and the cooldown text are placed from this height. With a button 96 high, the
    // plate's centre falls at H / 2 - 48 and the cooldown text at H / 2 + 36.
    const float buttonY = H / 2 + 100;
    if (engine::Scale9Sprite* image = engine::Scale9Sprite::create("starWar/b_fight.png", {0, 0, kButtonWidth, kButtonHeight})) {
        attackButton = engine::ControlButton::create(image);
        attackButton->setPreferredSize({kButtonWidth, kButtonHeight});
        // attackClicked passes this tag on, and the delegate can tell by it which control was
        // touched.
        attackButton->setTag(kAttackTag);
        attackButton->setPosition(W / 2, buttonY);
        attackButton->addTargetWithActionForControlEvents(this, &GXConWarCell0::attackClicked,
                                                          engine::kControlEventTouchUpInside);
        addChild(attackButton, 1);
    }

    vsSprite = pictureOrEmpty("fightImage/vs.png");
    vsSprite->setAnchorPoint({0.5f, 0});
    const float vsY = H / 2 + 170;
    vsSprite->setPosition(W / 2, vsY);
    addChild(vsSprite, kOverPanelZ);
    // The atlas starts at '0' with glyphs 32 wide and 48 high. In ASCII ':' follows '9', so it is
    // drawn with the eleventh glyph, index 10.
    total1Label = engine::LabelAtlas::create("0:", "numeric/numeric_4.png", 32, 48, '0');
    total2Label = engine::LabelAtlas::create("0:", "numeric/numeric_4.png", 32, 48, '0');
    if (total1Label) {
        // The left total is anchored at its right edge and the right one at its left edge, each 45
        // from the middle, so longer numbers grow outwards and keep clear of the sign between
        // them.
        total1Label->setAnchorPoint({1, 0});
        total1Label->setPosition(W / 2 - 45, vsY - 10);
        addChild(total1Label, kOverPanelZ);
    }
    if (total2Label) {
        total2Label->setAnchorPoint({0, 0});
        total2Label->setPosition(W / 2 + 45, vsY - 10);
        addChild(total2Label, kOverPanelZ);
    }

    endCountdownLabel = engine::Label::create("", kFont, 17);
    endCountdownLabel->setPosition(W / 2, H - 20);
    endCountdownLabel->setVisible(false);
    addChild(endCountdownLabel, 1);

    // The stretchable middle is 124 × 28 of a 544 × 68 picture, which leaves 210 at either side
    // and 20 above and below undistorted.
    engine::Scale9Sprite* panel = engine::Scale9Sprite::create("cardImage/get_card_title2.png", {0, 0, kPanelWidthCap, kPanelHeightCap},
                                                               {210, 20, 124, 28});
    // If the picture is missing a plain node takes its place, because the three labels below need
    // a parent and updateTime shows and hides the panel as a whole.
    countdownPanel = panel ? static_cast<engine::Node*>(panel) : engine::Node::create();
    countdownPanel->setContentSize({W, kPanelHeight});
    countdownPanel->setAnchorPoint({0.5f, 0.5f});
    // Centred 340 under the top and 180 high, the panel reaches from H - 250 down to H - 430. Its
    // labels use the panel's own coordinates, not the cell's.
    countdownPanel->setPosition(W / 2, H - kPanelFromTop);
    countdownPanel->setVisible(false);
    countdownTitle = engine::Label::create(kCountdownTitle, kFont, 27);
    countdownTitle->setAnchorPoint({0.5f, 1});
    countdownTitle->setPosition(W / 2, kPanelHeight - 30);
    countdownPanel->addChild(countdownTitle, 1);
    timeLabel = engine::Label::create("", kFont, 27);
    timeLabel->setPosition(W / 2, kPanelHeight / 2 - 5);
    countdownPanel->addChild(timeLabel, 1);
    resultLabel = engine::Label::create("", kFont, 22);
    resultLabel->setPosition(W / 2, kPanelHeight / 2);
    countdownPanel->addChild(resultLabel, 1);
    addChild(countdownPanel, 50);

    const float plateY = buttonY - kButtonHeight / 2 - 100;
    engine::Sprite* plateImage = pictureOrEmpty("cardImage/get_card_title2.png");
    plateImage->setScaleX(0.5f);
    plateImage->setScaleY(1.7f);
    plateImage->setPosition(W / 2, plateY);
    addChild(plateImage, 50);
    plate = plateImage;
    // The content size leaves out the scale, so the 1.7 is applied by hand: for a picture 68 high
    // the top edge lies 57.8 above plateY.
    const float plateTop = plateY + plateImage->getContentSize().height * 1.7f / 2;
    // The labels are added to the cell and not to the plate, whose uneven scale of 0.5 by 1.7
    // would distort their text. They hang at the given distance below the plate's top edge.
    auto plateLabel = [&](float below) {
        engine::Label* label = engine::Label::create("", kFont, 18);
        label->setAnchorPoint({0.5f, 1});
        label->setPosition(W / 2, plateTop - below);
        addChild(label, 50);
        return label;
    };
    classLabel = plateLabel(10);
    classLabel->setColor(kClassColour);
    winTotalLabel = plateLabel(40);
    winAgainLabel = plateLabel(70);
    // Hidden until setClassNameInfo brings a class name.
    setMyClVisible(false);

    cooldownLabel = engine::Label::create("", kFont, 30);
    cooldownLabel->setPosition(W / 2, buttonY - kButtonHeight / 2 - 16);
    cooldownLabel->setVisible(false);
    addChild(cooldownLabel, 50);

    engine::Sprite* leftCaption = pictureOrEmpty("starWar/t_left.png");
    leftCaption->setPosition(leftCaption->getContentSize().width / 2 + 20, H - 25);
    addChild(leftCaption, 1);
    engine::Sprite* rightCaption = pictureOrEmpty("starWar/t_right.png");
    rightCaption->setPosition(W - 20 - rightCaption->getContentSize().width / 2, H - 25);
    addChild(rightCaption, 1);

    for (int i = 0; i < kRankingRowCount; ++i) {
        // Counted from the cell's bottom, unlike the fight lines: row 0 stands at 350, row 1 at
        // 320. Each label is half the cell wide and centred in its half, so the two sides do not
        // overlap.
        const float y = kRankingTop - kRankingStep * static_cast<float>(i);
        rankLeft[i] = engine::Label::create("", kFont, 18, {W / 2, kRankingStep}, engine::TextHAlignment::Center,
                                            engine::TextVAlignment::Center);
        rankLeft[i]->setPosition(W / 4, y);
        addChild(rankLeft[i], 1);
        rankRight[i] = engine::Label::create("", kFont, 18, {W / 2, kRankingStep}, engine::TextHAlignment::Center,
                                             engine::TextVAlignment::Center);
        rankRight[i]->setPosition(3 * W / 4, y);
        addChild(rankRight[i], 1);
    }

    for (int i = 0; i < kFightLineCount; ++i) {
        const float y = H - kFightLinesFromTop - kFightLineStep * static_cast<float>(i);
        fightLeft[i] = engine::Label::create("", kFont, 18);
        fightLeft[i]->setAnchorPoint({1, 1});
        fightLeft[i]->setPosition(W / 2 - 10, y);
        addChild(fightLeft[i], 100);
        fightRight[i] = engine::Label::create("", kFont, 18);
        fightRight[i]->setAnchorPoint({0, 1});
        fightRight[i]->setPosition(W / 2 + 10, y);
        addChild(fightRight[i], 100);
    }
}

void GXConWarCell0::attackClicked(engine::Ref* sender, engine::ControlEvent) {
    // Without a delegate the touch is dropped. The cast relies on the button being the only sender
    // registered for this method.
    if (cellDelegate) cellDelegate->selectedsubLayerWithCell(this, static_cast<engine::Node*>(sender)->getTag());
}

// --- columns ------------------------------------------------------------------------------------

void GXConWarCell0::setLeftItem(const std::vector<GXWarColumnEntry>& entries) { setColumn(entries, true); }
void GXConWarCell0::setRightItem(const std::vector<GXWarColumnEntry>& entries) { setColumn(entries, false); }

void GXConWarCell0::setColumn(const std::vector<GXWarColumnEntry>& entries, bool left) {
    std::vector<engine::Node*>& nodes = left ? leftColumn : rightColumn;
    // Pictures and labels of the previous call are both in this list. They are taken out of the
    // cell first and the list is emptied at once, since its plain pointers do not keep the nodes
    // alive.
    for (engine::Node* node : nodes) node->removeFromParent();
    nodes.clear();
    const float W = getContentSize().width;
    float y = kHeight - kColumnsFromTop;
    for (size_t i = 0; i < entries.size(); ++i) {
        const GXWarColumnEntry& entry = entries[i];
        // sign picks the source of the picture: an equipment face file named by id, or a card
        // built from sort and face. The other fields of the entry are not used for the picture.
        engine::Sprite* picture =
            entry.sign ? pictureOrEmpty("cardsy/card_equip1_" + std::to_string(entry.id) + "_face.png")
                       : static_cast<engine::Sprite*>(GXCardBt::createCardBtWithType(1, entry.sort, entry.face, 0, 0, 0, false));
        if (!picture) picture = engine::Sprite::create();
        picture->setScale(kColumnScale);
        // Read without the scale. The scaled size places the label, while the unscaled height is
        // needed again for the step at the end of the loop.
        const engine::Size unscaled = picture->getContentSize();
        const float width = unscaled.width * kColumnScale, height = unscaled.height * kColumnScale;
        picture->setAnchorPoint({left ? 0.0f : 1.0f, 1});
        picture->setPosition(left ? 20 : W - 20, y);
        addChild(picture, kOverPanelZ);
        nodes.push_back(picture);

        char text[160];
        // The sides mirror each other: the left text puts the score after the word, the right one
        // before it.
        if (left) std::snprintf(text, sizeof text, "%s\n胜 %d", entry.name.c_str(), entry.score);
        else std::snprintf(text, sizeof text, "%s\n%d 胜", entry.name.c_str(), entry.score);
        engine::Label* label = engine::Label::create(text, kFont, 22, {120, height}, engine::TextHAlignment::Left,
                                                     engine::TextVAlignment::Center);
        // The label is 120 wide and placed by its centre, so 70 beyond the picture's edge leaves a
        // gap of 10 between picture and text. The right side mirrors this.
        label->setPosition(left ? 20 + 70 + width : W - 20 - width - 70, y - height / 2);
        addChild(label, kOverPanelZ);
        nodes.push_back(label);

        // After the first and second entry the step is the scaled height plus 10 on the left or 8
        // on the right. From the third on it is the unscaled height plus 50, so a picture 100 high
        // puts the next entry 150 lower.
        y -= i + 1 >= 3 ? unscaled.height + 50 : height + (left ? 10 : 8);
    }
}

// --- plate, lines, totals --------------------------------------------------------------------------

void GXConWarCell0::setClassNameInfo(const std::string& className, int winTotal, int winAgain) {
    // Before initSubLayer there are no labels, and the call does nothing.
    if (!classLabel) return;
    classLabel->setString(className);
    winTotalLabel->setString("胜 " + std::to_string(winTotal));
    winAgainLabel->setString("连胜 " + std::to_string(winAgain));
    // An empty class name hides the plate with all three texts, whatever the win counts are.
    setMyClVisible(!className.empty());
}

void GXConWarCell0::setMyClVisible(bool visible) {
    for (engine::Node* node : {plate, static_cast<engine::Node*>(classLabel), static_cast<engine::Node*>(winTotalLabel),
                               static_cast<engine::Node*>(winAgainLabel)})
        if (node) node->setVisible(visible);
}

void GXConWarCell0::udpateFightAttack(engine::Array* lines, bool pulseNewest) {
    int filled = 0;
    for (int i = 0; i < kFightLineCount; ++i) {
        GXFightRecord* record = recordAt(lines, static_cast<size_t>(i));
        // A pulse still running would go on changing the scale set below, and the next pulse would
        // then start from a size in between.
        fightLeft[i]->stopAllActions();
        if (!record) {
            fightLeft[i]->setString("");
            fightRight[i]->setString("");
            // The scale is reset along with the text, so a blank line keeps nothing of an enlarged
            // record.
            fightLeft[i]->setScale(1);
            fightRight[i]->setScale(1);
            continue;
        }
        // A scale of 0 would make the line vanish, so it is taken as 1. It is written back into
        // the record and holds for later updates too.
        if (record->getscale() == 0) record->setscale(1.0f);
        fightLeft[i]->setString(textOf(record->getTitle()));
        fightLeft[i]->setColor(colourOf(record->getColor()));
        fightLeft[i]->setScale(record->getscale());
        fightRight[i]->setString(textOf(record->getTitle2()));
        fightRight[i]->setColor(colourOf(record->getColor2()));
        fightRight[i]->setScale(record->getscale());
        filled = i + 1;
    }
    if (pulseNewest && filled > 0) {
        engine::Label* newest = fightLeft[filled - 1];
        const float scale = newest->getScale();
        // Only the left text pulses. At a scale of 1.2 it grows to 2.4 and returns to 1.2, 0.15
        // seconds each way, so it ends at the record's own size.
        newest->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(kPulseSeconds, 2 * scale), engine::ScaleTo::create(kPulseSeconds, scale)}));
    }
}

void GXConWarCell0::fillRankingRows(std::array<engine::Label*, kRankingRowCount>& rows, engine::Array* lines) {
    const size_t count = lines ? lines->count() : 0;
    for (int i = 0; i < kRankingRowCount; ++i) {
        GXFightRecord* record = recordAt(lines, static_cast<size_t>(i));
        if (!record) {
            // Rows beyond the list are blanked, so a shorter ranking leaves no names from a longer
            // one.
            rows[i]->setString("");
            continue;
        }
        rows[i]->setString(textOf(record->getTitle()));
        rows[i]->setColor(colourOf(record->getColor()));
        engine::log("i=%d  count=%d", i, static_cast<int>(count));
    }
}

void GXConWarCell0::updateTopList1(engine::Array* lines) { fillRankingRows(rankLeft, lines); }
void GXConWarCell0::updateTopList2(engine::Array* lines) { fillRankingRows(rankRight, lines); }

void GXConWarCell0::setTotals(int total1, int total2) {
    // Either label may be missing if its atlas could not be created; the other total is still
    // shown.
    if (total1Label) total1Label->setString(std::to_string(total1));
    if (total2Label) total2Label->setString(std::to_string(total2));
}

// --- phase display -----------------------------------------------------------------------------------

void GXConWarCell0::updateTime(int seconds, int state, const std::string& result) {
    if (!countdownPanel) return;
    // Everything is hidden first and each state then shows only its own parts, so nothing of the
    // previous phase stays. State 0 or 1 with no seconds left shows no countdown at all.
    countdownPanel->setVisible(false);
    endCountdownLabel->setVisible(false);
    countdownTitle->setVisible(false);
    timeLabel->setVisible(false);
    resultLabel->setVisible(false);
    // Before the start there is nothing to total, and the panel's title stands where the
    // totals do.
    for (engine::Node* node : {static_cast<engine::Node*>(vsSprite), static_cast<engine::Node*>(total1Label),
                               static_cast<engine::Node*>(total2Label)})
        if (node) node->setVisible(state != 0);
    if (state == 0 && seconds > 0) {
        countdownPanel->setVisible(true);
        countdownTitle->setVisible(true);
        timeLabel->setVisible(true);
        timeLabel->setString(GXCountdownText::startText(seconds));
    } else if (state == 1 && seconds > 0) {
        endCountdownLabel->setVisible(true);
        endCountdownLabel->setString(GXCountdownText::endText(seconds));
    } else if (state == 2) {
        // Whatever the seconds: after the end the countdown is 0, and the result must show.
        countdownPanel->setVisible(true);
        resultLabel->setVisible(true);
        resultLabel->setString(result);
    }
}

void GXConWarCell0::setCooldown(int seconds) {
    if (!cooldownLabel) return;
    // Below one second the text is cleared and hidden; 5 shows "冷却时间 5s". The number stays as it
    // is until the next call, so the caller has to count down and finish with 0.
    if (seconds < 1) {
        cooldownLabel->setVisible(false);
        cooldownLabel->setString("");
        return;
    }
    cooldownLabel->setVisible(true);
    cooldownLabel->setString("冷却时间 " + std::to_string(seconds) + "s");
}
