/*
 * Builds a bar from a track picture with optional progress and thumb pictures on it, and keeps
 * both in step with one clamped number. Creation fixes the range and the full progress rectangle
 * first, then passes the starting value to the same setter that later callers use, so everything
 * that moves with the value is laid out in that one place.
 */
#include "Home/GXValueBar.h"

#include <algorithm>

#include "engine/textures/TextureCache.h"

GXValueBar* GXValueBar::create(const std::string& track, const std::string& progress, const std::string& thumb,
                               float minimum, float maximum) {
    engine::Texture* texture = engine::TextureCache::shared().addImage(track);
    if (!texture) return nullptr;
    auto* bar = new GXValueBar();
    if (!bar->init(texture, engine::Rect(engine::Point(), texture->getContentSize()))) {
        bar->release();
        return nullptr;
    }
    bar->autorelease();
    bar->minimum_ = minimum;
    // A maximum below the minimum is raised to it, because std::clamp in setValue is undefined for
    // a reversed range.
    bar->maximum_ = std::max(maximum, minimum);
    const engine::Size size = bar->getContentSize();
    bar->progress_ = engine::Sprite::create(progress);
    if (bar->progress_) {
        bar->progressRect_ = bar->progress_->getTextureRect();
        bar->progress_->setAnchorPoint({0, 0.5f});
        bar->progress_->setPosition(0, size.height / 2);
        bar->addChild(bar->progress_);
    }
    if (!thumb.empty()) bar->thumb_ = engine::Sprite::create(thumb);
    if (bar->thumb_) {
        bar->thumb_->setPosition(0, size.height / 2);
        bar->addChild(bar->thumb_, 1);
    }
    bar->setValue(minimum);
    return bar;
}

void GXValueBar::setValue(float value) {
    value_ = std::clamp(value, minimum_, maximum_);
    // An empty range would divide by zero, so it gives 0. In a range of 0 to 200, the value 50
    // gives 0.25.
    const float share = maximum_ > minimum_ ? (value_ - minimum_) / (maximum_ - minimum_) : 0;
    if (progress_) {
        engine::Rect shown = progressRect_;
        // Cut from the saved full rectangle, not the current one, or repeated calls would keep
        // shrinking the picture.
        shown.size.width = progressRect_.size.width * share;
        progress_->setTextureRect(shown);
    }
    if (thumb_) thumb_->setPositionX(getContentSize().width * share);
}
