/*
 * Turns the horizontal place of a touch into a value between two bounds and shows it with a thumb
 * and a progress picture cut to length. Touches and changes of the bounds meet in setValue, which
 * clamps, lays out again and reports a change. The code keeps minimum_ no greater than maximum_
 * whenever a bound is set.
 */
#include "engine/widgets/ControlSlider.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"

namespace engine {

ControlSlider* ControlSlider::create(const std::string& trackFile, const std::string& progressFile,
                                     const std::string& thumbFile) {
    Sprite* track = Sprite::create(trackFile);
    Sprite* progress = Sprite::create(progressFile);
    Sprite* thumb = Sprite::create(thumbFile);
    if (!track || !progress || !thumb) {
        log("slider: missing picture among %s, %s, %s", trackFile.c_str(), progressFile.c_str(), thumbFile.c_str());
        return nullptr;
    }
    return create(track, progress, thumb);
}

ControlSlider* ControlSlider::create(Sprite* track, Sprite* progress, Sprite* thumb) {
    return createAutoreleased<ControlSlider>(track, progress, thumb);
}

bool ControlSlider::init(Sprite* track, Sprite* progress, Sprite* thumb) {
    if (!Control::init() || !track || !progress || !thumb) return false;
    track_ = track;
    progress_ = progress;
    thumb_ = thumb;
    // The uncut rectangle is kept because each layout cuts from it. Cutting the current one would
    // add up: 100 at half is 50, and the next layout would make it 25.
    progressRect_ = progress->getTextureRect();
    const Size size = track->getContentSize();
    setContentSize(size);

    track_->setAnchorPoint(Point(0.5f, 0.5f));
    track_->setPosition(size.width / 2, size.height / 2);
    // Anchored at its left edge, the bar grows to the right as its width increases.
    progress_->setAnchorPoint(Point(0, 0.5f));
    progress_->setPosition(0, size.height / 2);
    thumb_->setAnchorPoint(Point(0.5f, 0.5f));
    thumb_->setPosition(0, size.height / 2);
    addChild(track_);
    addChild(progress_);
    addChild(thumb_);
    needsLayout();
    return true;
}

float ControlSlider::fraction() const {
    // With bounds 10 and 30 a value of 15 gives 0.25. Equal bounds give 0 instead of a division by
    // zero.
    return maximum_ > minimum_ ? (value_ - minimum_) / (maximum_ - minimum_) : 0;
}

void ControlSlider::setValue(float value) {
    value = std::clamp(value, minimum_, maximum_);
    // Layout is still needed for an unchanged value, since a bound may have moved: 10 in 0..20
    // sits at one half, in 5..20 at one third. No event is sent then.
    if (value == value_) {
        needsLayout();
        return;
    }
    value_ = value;
    // Laid out before the event, so a receiver finds the thumb already at the new value.
    needsLayout();
    sendActionsForControlEvents(kControlEventValueChanged);
}

void ControlSlider::setMinimumValue(float minimum) {
    minimum_ = minimum;
    // A minimum above the maximum pulls the maximum up, as std::clamp needs ordered bounds.
    // Setting 15 on 0..10 gives 15..15, and the value follows to 15.
    maximum_ = std::max(maximum_, minimum_);
    setValue(value_);
}

void ControlSlider::setMaximumValue(float maximum) {
    // Here the minimum wins: a maximum below it is raised to it.
    maximum_ = std::max(maximum, minimum_);
    setValue(value_);
}

void ControlSlider::needsLayout() {
    if (!track_) return;
    const float f = fraction();
    thumb_->setPositionX(f * getContentSize().width);
    // Only the width changes: the bar keeps the place its owner gave it.
    progress_->setTextureRect(Rect(progressRect_.origin, Size(progressRect_.size.width * f, progressRect_.size.height)));
}

void ControlSlider::setValueFromTouch(Touch* touch) {
    const float width = getContentSize().width;
    if (width <= 0) return;
    // At x = 50 on a width of 200 this gives 0.25, which is 15 in the range 10..30. A drag past
    // either end holds that end's value.
    const float x = std::clamp(convertToNodeSpace(touch->getLocation()).x / width, 0.f, 1.f);
    setValue(minimum_ + x * (maximum_ - minimum_));
}

bool ControlSlider::onTouchBegan(Touch* touch) {
    if (!canClaim(touch)) return false;
    setHighlighted(true);
    setValueFromTouch(touch);
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch) { setValueFromTouch(touch); }

void ControlSlider::onTouchEnded(Touch* touch) {
    setValueFromTouch(touch);
    setHighlighted(false);
}

// The value reached so far stays; cancelling does not bring back the one from before the touch.
void ControlSlider::onTouchCancelled(Touch*) { setHighlighted(false); }

}  // namespace engine
