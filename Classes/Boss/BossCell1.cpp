/*
 * Builds and refreshes the row of a boss fight: picture, blood bar, two attack buttons, countdown
 * and three lists of record lines. updateData calls initSubLayer itself, then makes the picture
 * and stamp afresh for the boss's state. The countdown, the lists and the totals have setters of
 * their own, so they can change without rebuilding the picture. The three lists share fillLines,
 * to which the world list adds scaling, a fit to the height and a pulse. Button touches go to the
 * cell delegate as tags.
 */
#include "Boss/BossCell1.h"

#include <algorithm>

#include "Boss/GXCountdownText.h"
#include "Framework/GXTableCellDelegate.h"
#include "Framework/GXTools.h"
#include "Model/Boss.h"
#include "Model/GXFightRecord.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/effects/ShaderProgram.h"
#include "engine/label/Label.h"
#include "engine/layers/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/ControlSlider.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr const char* kFont = "Helvetica-Bold";
constexpr float kGroundHeight = 560;  // the black ground under the boss
constexpr float kButtonY = 440;
constexpr float kButtonWidth = 190, kButtonHeight = 96;
constexpr float kPanelsTop = 340;     // the two list headers
constexpr float kStampFromTop = 280;  // the killed / not-killed stamp
constexpr float kCountdownFromTop = 340;
constexpr float kActionPointFromTop = 440;
// Measured down from the top of the row, whereas kPanelsTop is measured up from the bottom. A
// change of kHeight therefore moves the lines against their headers unless one of the two is
// adjusted.
constexpr float kOwnListsFromTop = 670;
constexpr float kWorldLineHeight = 34, kOwnLineHeight = 24;
constexpr float kWorldLinesHeight = 360;  // from the top of the row to just above the blood bar
constexpr float kBossScale = 1.5f;
constexpr float kBobHeight = 10, kBobSeconds = 1;
constexpr float kPulseSeconds = 0.15f;

engine::Label* boxedLabel(float size, float width, float height) {
    engine::Label* label = engine::Label::create("", kFont, size, {width, height}, engine::TextHAlignment::Left,
                                                 engine::TextVAlignment::Top);
    // With the top left corner as anchor, a position names where the text begins, and scaling
    // makes it grow to the right and downwards.
    label->setAnchorPoint({0, 1});
    return label;
}

// An empty sprite replaces a picture that can't be loaded, so callers can place and measure the
// result without a null check.
engine::Sprite* pictureOrEmpty(const std::string& file) {
    if (engine::Sprite* sprite = engine::Sprite::create(file)) return sprite;
    return engine::Sprite::create();
}

// The largest scale at which the label's longest line stays within its box: a long line at a
// larger scale would run off the screen.
float widthFit(const engine::Label* label) {
    float widest = 0;
    for (const engine::TextLine& line : label->getLayout().lines) widest = std::max(widest, line.width);
    // In a box 620 wide a longest line of 310 allows a scale of 2 and one of 1240 a scale of 0.5.
    // A label without text gives 1, which also avoids dividing by zero.
    return widest > 0 ? label->getDimensions().width / widest : 1;
}

GXFightRecord* recordAt(engine::Array* records, size_t i) {
    // A null list, an index past its end and an entry of another type all give nullptr, so callers
    // have a single case to handle.
    return records && i < records->count() ? dynamic_cast<GXFightRecord*>(records->objectAtIndex(i)) : nullptr;
}

}  // namespace

void BossCell1::initSubLayer() {
    // Once attackOne exists the row is built, which lets updateData come through here at each
    // refresh without adding the nodes twice.
    if (attackOne) return;
    const float W = getContentSize().width, H = kHeight;
    // The caller decides the width alone; the height is set to kHeight because the positions
    // measured from the top start there.
    setContentSize({W, H});

    addChild(engine::LayerColor::create({0, 0, 0, 255}, W, kGroundHeight));

    bloodBar = engine::ControlSlider::create("boss/blood_0.png", "boss/blood_1.png", "boss/blood_2.png");
    if (bloodBar) {
        // The slider serves as a display, so touches must not move it.
        bloodBar->setEnabled(false);
        bloodBar->setMinimumValue(0);
        bloodBar->setMaximumValue(kBloodBarRange);
        bloodBar->setAnchorPoint({0, 0});
        bloodBar->setPosition(0, kGroundHeight);
        bloodBar->setVisible(false);
        bloodLabel = engine::Label::create("", kFont, 23);
        bloodLabel->setAnchorPoint({0, 0.5f});
        bloodLabel->setPosition(10, bloodBar->getContentSize().height / 2);
        // As a child of the bar the label is hidden and shown with it. It is made only when the
        // bar is, so a check of bloodBar covers both.
        bloodBar->addChild(bloodLabel, 1);
        addChild(bloodBar, 1);
    }

    // In a row 640 wide the buttons are centred at 185 and 455, which leaves 80 between them.
    attackOne = attackButton("boss/btn_1.png", kAttackOneTag, W / 2 - kButtonWidth / 2 - 40, captionOne);
    attackThree = attackButton("boss/btn_3.png", kAttackThreeTag, W / 2 + kButtonWidth / 2 + 40, captionThree);

    engine::Sprite* myHeader = pictureOrEmpty("boss/T_1.png");
    myHeader->setAnchorPoint({0, 1});
    myHeader->setPosition(10, kPanelsTop);
    addChild(myHeader);
    myTotalLabel = boxedLabel(25, 200, 300);
    myTotalLabel->setPosition(10 + myHeader->getContentSize().width + 20, kPanelsTop - 5);
    myTotalLabel->setString("0");
    addChild(myTotalLabel);

    engine::Sprite* topHeader = pictureOrEmpty("boss/T_2.png");
    topHeader->setAnchorPoint({0, 1});
    topHeader->setPosition(W / 2 + 10, kPanelsTop);
    addChild(topHeader);

    engine::Sprite* divider = pictureOrEmpty("fightImage/gold.png");
    divider->setRotation(90);
    divider->setScale(0.5f);
    divider->setPosition(W / 2, kPanelsTop - 170);
    addChild(divider);

    engine::Scale9Sprite* panel =
        engine::Scale9Sprite::create("cardImage/get_card_title2.png", {0, 0, 544, 68}, {210, 20, 124, 28});
    // A plain node takes over when the panel art is missing, so the title, the countdown text and
    // updateTime work the same without a background.
    countdownPanel = panel ? static_cast<engine::Node*>(panel) : engine::Node::create();
    countdownPanel->setContentSize({W, 140});
    countdownPanel->setAnchorPoint({0.5f, 0.5f});
    countdownPanel->setPosition(W / 2, H - kCountdownFromTop);
    countdownPanel->setVisible(false);
    engine::Label* countdownTitle = engine::Label::create(kCountdownTitle, kFont, 27);
    countdownTitle->setAnchorPoint({0.5f, 1});
    countdownTitle->setPosition(W / 2, 140 - 10);
    countdownPanel->addChild(countdownTitle, 1);
    countdownLabel = engine::Label::create("", kFont, 27);
    countdownLabel->setPosition(W / 2, 140.0f / 2 - 5);
    countdownPanel->addChild(countdownLabel, 1);
    addChild(countdownPanel, 2);

    for (int k = 0; k < kLineCount; ++k) {
        worldLines[k] = boxedLabel(27, W - 20, kWorldLineHeight);
        // These places are provisional: setWorldLines moves the labels again according to the
        // scale of their records.
        worldLines[k]->setPosition(10, H - kWorldLineHeight * k);
        addChild(worldLines[k], 1);
        myLines[k] = boxedLabel(18, W - 20, kOwnLineHeight);
        myLines[k]->setPosition(10, H - kOwnListsFromTop - kOwnLineHeight * k);
        addChild(myLines[k]);
        topLines[k] = boxedLabel(18, W - 20, kOwnLineHeight);
        topLines[k]->setPosition(W / 2 + 10, H - kOwnListsFromTop - kOwnLineHeight * k);
        addChild(topLines[k]);
    }

    actionPointLabel = engine::Label::create("", kFont, 24);
    actionPointLabel->setPosition(W / 2, H - kActionPointFromTop);
    addChild(actionPointLabel, 1);
}

engine::ControlButton* BossCell1::attackButton(const char* file, int tag, float x, engine::Label*& caption) {
    engine::Scale9Sprite* background = engine::Scale9Sprite::create(file, {0, 0, kButtonWidth, kButtonHeight});
    // Without its art there is no button, and the caption pointer is left as it was; updateData
    // checks the captions before writing to them.
    if (!background) return nullptr;
    engine::ControlButton* button = engine::ControlButton::create(background);
    button->setPreferredSize({kButtonWidth, kButtonHeight});
    button->setTag(tag);
    button->setPosition(x, kButtonY);
    button->addTargetWithActionForControlEvents(this, &BossCell1::attackClicked, engine::kControlEventTouchUpInside);
    caption = engine::Label::create("", kFont, 17);
    caption->setAnchorPoint({0.5f, 0});
    caption->setPosition(kButtonWidth / 2, 10);
    button->addChild(caption, 2);
    addChild(button, 1);
    return button;
}

void BossCell1::attackClicked(engine::Ref* sender, engine::ControlEvent) {
    // The cast relies on this handler being registered by attackButton, whose senders are buttons
    // and thus nodes.
    if (cellDelegate) cellDelegate->selectedsubLayerWithCell(this, static_cast<engine::Node*>(sender)->getTag());
}

void BossCell1::updateData(engine::Ref* object) {
    auto* boss = dynamic_cast<Boss*>(object);
    // An object that isn't a Boss leaves the row exactly as it was.
    if (!boss) return;
    initSubLayer();
    // This has to come before the switch: a fresh sprite carries no greyscale, dimming or movement
    // over from the previous state.
    showBossPicture(boss);
    if (boss->getinfoOne() && captionOne) captionOne->setString(boss->getinfoOne()->getString());
    if (boss->getinfoThree() && captionThree) captionThree->setString(boss->getinfoThree()->getString());

    if (stateStamp) stateStamp->removeFromParent();
    // States without a stamp must leave this null, or the code after the switch would add the
    // removed stamp again.
    stateStamp = nullptr;
    const float W = getContentSize().width;
    switch (boss->getBossState()) {
        case 2:
            bossSprite->setShaderProgram(engine::ShaderProgram::createGreyscale());
            stateStamp = pictureOrEmpty("boss/killboss1.png");
            break;
        case 3:
            stateStamp = pictureOrEmpty("boss/nokill.png");
            bossSprite->setOpacity(kDimmedOpacity);
            break;
        case 1:
            // The two moves are relative and cancel out, 10 up and 10 down in one second each, so
            // the endless repeat doesn't drift.
            bossSprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::MoveBy::create(kBobSeconds, {0, kBobHeight}), engine::MoveBy::create(kBobSeconds, {0, -kBobHeight})})));
            break;
        default:
            bossSprite->setOpacity(kDimmedOpacity);
            break;
    }
    if (stateStamp) {
        stateStamp->setPosition(W / 2, kHeight - kStampFromTop);
        addChild(stateStamp, 2);
    }
    showBloodBar(boss);
}

void BossCell1::showBossPicture(Boss* boss) {
    if (bossSprite) bossSprite->removeFromParent();
    bossSprite = pictureOrEmpty("cardjiaosebody/card_role_body_" + std::to_string(boss->getbossId()) + ".png");
    // The boss's own coordinates are offsets from the middle of the row and the top of the black
    // ground: (-20, 130) in a row 640 wide lands at (300, 690).
    bossSprite->setPosition(getContentSize().width / 2 + boss->getpositionX(), boss->getpositionY() + kGroundHeight);
    bossSprite->setScale(kBossScale);
    // At z -1 the picture stays behind the ground, buttons and texts although it is added after
    // them at each refresh.
    addChild(bossSprite, -1);
}

void BossCell1::showBloodBar(Boss* boss) {
    if (!bloodBar) return;
    // State 0 hides the bar, and it is the one state in which updateTime shows the countdown.
    bloodBar->setVisible(boss->getBossState() != 0);
    const int max = boss->getbossBloodMax();
    // In floating point: whole numbers would give only empty or full, and no maximum no bar.
    const float value = max > 0 ? static_cast<float>(boss->getbossBlood()) / static_cast<float>(max) * kBloodBarRange : 0;
    // A boss with 300 of 1200 left fills a quarter of kBloodBarRange.
    bloodBar->setValue(value);
    bloodLabel->setString(std::to_string(boss->getbossBlood()) + "/" + std::to_string(max));
}

void BossCell1::updateTime(Boss* boss) {
    if (!boss || !countdownPanel) return;
    if (boss->getBossState() != 0) {
        // The old text can stay in the hidden panel, since it is rewritten whenever the panel is
        // shown again.
        countdownPanel->setVisible(false);
        return;
    }
    countdownPanel->setVisible(true);
    countdownLabel->setString(GXCountdownText::startText(boss->getbossStartCountdown()));
}

int BossCell1::fillLines(Lines& lines, engine::Array* records, size_t first) {
    int filled = 0;
    for (int i = 0; i < kLineCount; ++i) {
        if (!lines[i]) continue;
        GXFightRecord* record = recordAt(records, first + static_cast<size_t>(i));
        if (!record) {
            lines[i]->setString("");  // a shorter list leaves no stale line
            continue;
        }
        lines[i]->setString(record->getTitle() ? record->getTitle()->getString() : std::string());
        lines[i]->setColor(GXTools::color3FromString(record->getColor() ? record->getColor()->getString() : ""));
        // Counts up to the last line filled, not the number of lines filled: with usable records
        // at 0 and 2 and none at 1 the result is 3.
        filled = i + 1;
    }
    return filled;
}

// Needs a built row: unlike fillLines, the loop that places the labels uses them without a null
// check.
void BossCell1::setWorldLines(engine::Array* records, bool pulseLast) {
    const size_t count = records ? records->count() : 0;
    for (size_t i = 0; i < count; ++i) {
        GXFightRecord* record = recordAt(records, i);
        // A scale of 0 is taken as not set and is changed in the record itself. Left at 0, the
        // line would take no height in the sums below and be drawn at no size.
        if (record && record->getscale() == 0) record->setscale(1.0f);
    }
    // A larger line takes a taller row, so that no line runs into the next; the newest lines
    // that fit above the blood bar are shown, the oldest at the top.
    size_t first = count;
    float height = 0;
    // Goes back from the newest record until the height or the labels run out. At scale 1 ten rows
    // take 340 of the 360 and an eleventh would need 374; with the newest at scale 2 its 68 and
    // eight plain rows make 340, so nine fit.
    while (first > 0 && count - first < static_cast<size_t>(kLineCount)) {
        GXFightRecord* record = recordAt(records, first - 1);
        const float row = kWorldLineHeight * (record ? record->getscale() : 1);
        if (height + row > kWorldLinesHeight) break;
        height += row;
        --first;
    }
    const int filled = fillLines(worldLines, records, first);
    float top = kHeight;
    for (int i = 0; i < kLineCount; ++i) {
        GXFightRecord* record = i < filled ? recordAt(records, first + static_cast<size_t>(i)) : nullptr;
        const float scale = record ? record->getscale() : 1;
        // A pulse still running from an earlier call would go on changing the scale set on the
        // next line.
        worldLines[i]->stopAllActions();
        worldLines[i]->setScale(std::min(scale, widthFit(worldLines[i])));
        worldLines[i]->setPosition(10, top);
        // The step uses the record's scale even where the width made the label smaller, so the
        // rows add up to the height reckoned above.
        top -= kWorldLineHeight * scale;
    }
    if (pulseLast && filled > 0) {
        engine::Label* last = worldLines[filled - 1];
        // Read after the fit to the width, so the pulse ends at the scale the line had, not at the
        // record's. At its peak the line is twice that size.
        const float scale = last->getScale();
        last->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(kPulseSeconds, 2 * scale), engine::ScaleTo::create(kPulseSeconds, scale)}));
    }
}

// Shows the list from its first record, whereas the world list shows the end of its own.
void BossCell1::setMyLines(engine::Array* records) {
    const int filled = fillLines(myLines, records, 0);
    for (int i = 0; i < filled; ++i) {
        GXFightRecord* record = recordAt(records, static_cast<size_t>(i));
        engine::log("recive title %s", record->getTitle() ? record->getTitle()->getCString() : "");
    }
}

void BossCell1::setTopLines(engine::Array* records) { fillLines(topLines, records, 0); }

void BossCell1::setMyTotal(int total) {
    // A total given before the row is built is dropped, and the label then starts at "0".
    if (myTotalLabel) myTotalLabel->setString(std::to_string(total));
}

void BossCell1::setActionPointText(const std::string& text) {
    // Text that comes before initSubLayer has made the label is dropped, so it has to be given
    // again once the row is built.
    if (actionPointLabel) actionPointLabel->setString(text);
}
