/*
 * Draws a value as a share of its range: every setter ends in setValue, which clamps and then has
 * layout cut the progress picture and move the thumb. The track gives the bar its size and is the
 * one picture it can't do without.
 */
#include "Fight/GXFightSlider.h"

#include <algorithm>

GXFightSlider* GXFightSlider::create(const std::string& track, const std::string& progress, const std::string& thumb) {
    return engine::createAutoreleased<GXFightSlider>(track, progress, thumb);
}

bool GXFightSlider::init(const std::string& track, const std::string& progress, const std::string& thumb) {
    if (!engine::Node::init()) return false;
    track_ = engine::Sprite::create(track);
    if (!track_) return false;
    setCascadeOpacityEnabled(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(track_->getContentSize());
    track_->setAnchorPoint({0, 0});
    addChild(track_, 0);
    if ((progress_ = engine::Sprite::create(progress))) {
        // The full rectangle is kept because each cut is measured from it; cutting the current one
        // would shrink the bar further each time.
        progressRect_ = progress_->getTextureRect();
        progress_->setAnchorPoint({0, 0.5f});
        progress_->setPosition(0, getContentSize().height / 2);
        addChild(progress_, 1);
    }
    if ((thumb_ = engine::Sprite::create(thumb))) addChild(thumb_, 2);
    layout();
    return true;
}

void GXFightSlider::setMinimumValue(float value) {
    minimum_ = value;
    // The other bound is pushed along so that the range never inverts, which std::clamp requires:
    // from 0..1, a minimum of 5 gives 5..5.
    maximum_ = std::max(maximum_, minimum_);
    setValue(value_);
}

void GXFightSlider::setMaximumValue(float value) {
    maximum_ = value;
    minimum_ = std::min(minimum_, maximum_);
    setValue(value_);
}

void GXFightSlider::setValue(float value) {
    value_ = std::clamp(value, minimum_, maximum_);
    layout();
}

void GXFightSlider::layout() {
    // An empty range counts as share 0, which avoids a division by zero. With 0..200, value 50 and
    // width 300, the share is 0.25 and the thumb sits at 75.
    float share = maximum_ > minimum_ ? (value_ - minimum_) / (maximum_ - minimum_) : 0;
    float width = getContentSize().width;
    if (progress_) {
        engine::Rect shown = progressRect_;
        shown.size.width = progressRect_.size.width * share;
        progress_->setTextureRect(shown);
        progress_->setVisible(shown.size.width > 0);
    }
    if (thumb_) thumb_->setPosition(width * share, getContentSize().height / 2);
}
