/*
 * Plays a fight with a single blood bar derived from the running damage counter. Blood at the
 * start minus the counted damage is the one figure behind the bar and its label, and phase
 * changes, counter ticks and a skip all recompute it. Bouts follow the base class's chain until
 * the last one, or a record with none, leads to finishBouts; that starts the bonus, and after a
 * delay allFightDidFinish picks win or lose from the record.
 */
#include "Boss/GXBossFightLayer.h"

#include <algorithm>

#include "Fight/GXFightResultColumn.h"
#include "engine/actions/IntervalActions.h"

namespace {

constexpr float kBloodBarAboveMiddle = 290;
constexpr float kCaptionBelowBar = 30;
constexpr float kCounterBelowCaption = 10;

// A missing dictionary or value reads as 0, so a record without "V" ends as a boss that survived.
int integerOf(engine::Dictionary* dictionary, const char* key) {
    auto* value = dictionary ? dictionary->objectForKey<engine::Integer>(key) : nullptr;
    return value ? value->getValue() : 0;
}

}  // namespace

void GXBossFightLayer::setBossBlood(int blood, int bloodMax) {
    bossBloodAtStart = bossBlood = blood;
    bossBloodMax = bloodMax;
    updateBlood();
}

// Works from the starting blood, not the last shown value, so repeated calls never subtract the
// same damage twice. bossBlood is set before the bar check and stays right without a bar.
void GXBossFightLayer::updateBlood() {
    bossBlood = std::max(bossBloodAtStart - leftShown, 0);
    if (!bloodBar) return;
    // No maximum, no bar: there is nothing to divide by.
    bloodBar->setVisible(bloodShown && bossBloodMax > 0);
    // 5000 at the start, 1200 counted and a maximum of 10000 give 3800, or 380 on the bar; without
    // the casts the integer division would drop to 0.
    bloodBar->setValue(bossBloodMax > 0 ? static_cast<float>(bossBlood) / static_cast<float>(bossBloodMax) * kBloodBarRange
                                        : 0);
    bloodLabel->setString(std::to_string(bossBlood) + "/" + std::to_string(bossBloodMax));
}

void GXBossFightLayer::initBaseLayer() {
    GXFightFloatLayer1::initBaseLayer();
    bloodBar = engine::ControlSlider::create("boss/blood_0.png", "boss/blood_1.png", "boss/blood_2.png");
    if (!bloodBar) return;
    bloodBar->setMinimumValue(0);
    bloodBar->setMaximumValue(kBloodBarRange);
    bloodBar->setEnabled(false);
    bloodBar->setAnchorPoint({0, 0});
    bloodBar->setPosition(0, getContentSize().height / 2 + kBloodBarAboveMiddle);
    bloodBar->setValue(kBloodBarRange);
    bloodBar->setVisible(false);
    bloodLabel = engine::Label::create("", "Helvetica-Bold", 23);
    bloodLabel->setAnchorPoint({0, 0.5f});
    bloodLabel->setPosition(10, bloodBar->getContentSize().height / 2);
    bloodBar->addChild(bloodLabel.get(), 1);
    addChild(bloodBar.get(), 3);
    updateBlood();
}

void GXBossFightLayer::setFloatLayerType(int type) {
    floatType = type;
    bloodShown = true;  // from the opening on
    updateBlood();
    GXFightFloatLayer1::setFloatLayerType(type);
}

void GXBossFightLayer::initFightHeader(float fade) {
    GXFightFloatLayer1::initFightHeader(fade);
    // The two-sided score stays, hidden: the damage counter and its caption take its place.
    if (scoreBar) scoreBar->setVisible(false);
    if (vsSmallSprite) vsSmallSprite->setVisible(false);
    const float W = getContentSize().width;
    const float barY = scoreBar ? scoreBar->getPositionY() : (getContentSize().height - kBandHeight) / 2 + 64;
    // A repeated call replaces the caption instead of stacking a second one.
    if (damageCaption) damageCaption->removeFromParent();
    damageCaption = engine::Sprite::create(kDamageCaption);
    float captionY = barY - kCaptionBelowBar;
    if (damageCaption) {
        damageCaption->setAnchorPoint({0.5f, 0});
        // The anchor is the caption's centre: one 120 wide is placed at W / 2 - 70 and ends 10
        // left of the middle, with the counter starting 5 right of it.
        damageCaption->setPosition(W / 2 - damageCaption->getContentSize().width / 2 - 10, captionY);
        damageCaption->setOpacity(0);
        addChild(damageCaption.get(), 2);
        damageCaption->runAction(engine::FadeIn::create(scaled(0.5f)));
    }
    if (leftTotalLabel) {
        leftTotalLabel->setAnchorPoint({0, 0});
        leftTotalLabel->setPosition(W / 2 + 5, captionY - kCounterBelowCaption);
        leftTotalLabel->setString(std::to_string(leftShown));
    }
    if (rightTotalLabel) {
        rightTotalLabel->setPosition(W / 2 + 45, captionY);
        rightTotalLabel->setVisible(false);
    }
}

void GXBossFightLayer::updateLeftTotalFightValueAnimation(float dt) {
    GXFightFloatLayer1::updateLeftTotalFightValueAnimation(dt);
    updateBlood();
}

void GXBossFightLayer::smallCosmosAnimationfinish(int side) {
    band->removeChildByTag(side == kSideMine ? kMyParticleTag : kEnemyParticleTag);
    GXFightFloatLayer1::smallCosmosAnimationfinish(side);
}

void GXBossFightLayer::boutEntryAnimation() {
    if (boutCount() > 0) {
        GXFightFloatLayer1::boutEntryAnimation();
        return;
    }
    // A record without a bout has nothing to play (and no bout lost to show): its result only.
    finishBouts();
}

void GXBossFightLayer::cardfightEndAnimation() {
    // boutIndex counts from 0: of three bouts, 0 and 1 go on through the base class and 2 ends the
    // playback.
    if (boutIndex + 1 < boutCount()) {
        GXFightFloatLayer1::cardfightEndAnimation();
        return;
    }
    finishBouts();
}

void GXBossFightLayer::finishBouts() {
    // After the last bout: no score screen, the bonus at once.
    stopTotalCounters();
    boutIndex = boutCount();
    if (resultColumn) resultColumn->updateCardItemWith(boutIndex);
    calculateResultAnimation2();
}

void GXBossFightLayer::calculateResultAnimation2() {
    GXFightFloatLayer1::calculateResultAnimation2();
    // The pointer names the base method, but that is virtual, so the override below runs.
    schedule(&GXFightFloatLayer1::allFightDidFinish, kResultDelay);  // only the interval changes
}

void GXBossFightLayer::allFightDidFinish(float) {
    // The counter keeps what it counted; the boss's end is the record's "V".
    unscheduleAllSelectors();
    updateBlood();
    engine::Dictionary* result = fightData ? fightData->getCDic() : nullptr;
    setFloatLayerType(integerOf(result, "V") != 0 ? kTypeWin : kTypeLose);
}

void GXBossFightLayer::jumpAniamtionClick(engine::Ref* sender) {
    GXFightFloatLayer1::jumpAniamtionClick(sender);
    // The base call decides whether the skip happens; a phase other than win or lose afterwards
    // means the counter must keep its value.
    if (floatType != kTypeWin && floatType != kTypeLose) return;  // no skip
    // Skipped: the whole damage at once.
    leftTotal = leftShown = integerOf(fightData ? fightData->getCDic() : nullptr, "L");
    if (leftTotalLabel) leftTotalLabel->setString(std::to_string(leftShown));
    updateBlood();
}

void GXBossFightLayer::showLoseScreen() {
    // The boss survived: no banner and no sound, the damage dealt in the middle.
    const float W = getContentSize().width;
    const float H = getContentSize().height;
    const float captionWidth = damageCaption ? damageCaption->getContentSize().width : 0;
    if (damageCaption) damageCaption->setPosition(W / 2 - captionWidth / 2 - 10, H / 2);
    if (leftTotalLabel) leftTotalLabel->setPosition(W / 2 + 5, H / 2 - kCounterBelowCaption);
    addContinueBar(true);
}
