/*
 * Plays a list of sprite frames over time. Animation holds the frames, the delay and the loop
 * count; Animate turns the action's progress from 0 to 1 into a frame index and hands that frame
 * to the target sprite. A target that is not a sprite is left alone.
 */
#include "engine/sprites/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Array.h"
#include "engine/sprites/Sprite.h"

namespace engine {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops) {
    auto* animation = new Animation();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->delay_ = delay;
    animation->loops_ = loops;
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(Array* frames, float delay, unsigned loops) {
    return create(frames ? frames->as<SpriteFrame>() : std::vector<SpriteFrame*>{}, delay, loops);
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

// The action spans all loops, and a loop count of 0 plays once. The animation is dereferenced
// here, which is why create() turns null away first.
Animate::Animate(Animation* animation)
    : ActionInterval(animation->getDuration() * float(std::max(1u, animation->getLoops()))), animation_(animation) {}

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* animate = new Animate(animation);
    animate->autorelease();
    return animate;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<Sprite*>(target);
    originalFrame_ = sprite ? sprite->getDisplayFrame() : nullptr;
    // No index equals -1, so the first update always sets a frame.
    shown_ = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const long total = long(frames.size()) * long(std::max(1u, animation_->getLoops()));
    // Frame k of the whole run shows from k / total on; the end shows the last one.
    long k = std::clamp(long(std::floor(double(t) * double(total) + 1e-6)), 0L, total - 1);
    long index = k % long(frames.size());
    if (index == shown_) return;
    shown_ = index;
    sprite->setDisplayFrame(frames[size_t(index)].get());
}

void Animate::stop() {
    // Restoring reads target_, so it comes before the base class's stop().
    if (animation_->getRestoreOriginalFrame() && originalFrame_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setDisplayFrame(originalFrame_.get());
    }
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames;
    for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it) frames.push_back(it->get());
    Animation* reversed = Animation::create(frames, animation_->getDelayPerUnit(), animation_->getLoops());
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(reversed);
}

}  // namespace engine
