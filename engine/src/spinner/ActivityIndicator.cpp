/*
 * Shows a looping spinner built from the numbered frames of a sprite sheet. init() prepares a
 * hidden sprite and one reusable endless action; startAnimating and stopAnimating then show and
 * hide the sprite together with that action, and need a successful init() first.
 */
#include "engine/spinner/ActivityIndicator.h"

#include <string>
#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace engine {

bool ActivityIndicator::init() {
    if (!Node::init()) return false;
    auto& frames = SpriteFrameCache::shared();
    if (!frames.addSpriteFramesWithFile(kSheet, kTexture)) {
        log("spinner: no sheet %s", kSheet);
        return false;
    }
    std::vector<SpriteFrame*> cycle;
    for (int i = 1; i <= kFrames; ++i) {
        // Missing numbers are skipped, so the cycle is just shorter; init() fails if none is
        // found.
        if (SpriteFrame* frame = frames.spriteFrameByName("loading_" + std::to_string(i) + ".png")) cycle.push_back(frame);
    }
    if (cycle.empty()) {
        log("spinner: sheet %s has no loading frames", kSheet);
        return false;
    }
    sheet_ = SpriteBatchNode::createWithTexture(cycle.front()->getTexture());
    sprite_ = Sprite::createWithSpriteFrame(cycle.front());
    if (!sheet_ || !sprite_) return false;
    sheet_->addChild(sprite_);
    addChild(sheet_);
    sprite_->setVisible(false);
    spin_ = RepeatForever::create(Animate::create(Animation::create(cycle, kFrameDelay)));
    return true;
}

void ActivityIndicator::startAnimating() {
    // Ignoring repeated starts keeps the shared action from being run twice on the sprite.
    if (animating_) return;
    animating_ = true;
    sprite_->setVisible(true);
    sprite_->runAction(spin_.get());
}

void ActivityIndicator::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    sprite_->stopAction(spin_.get());
    sprite_->setVisible(false);
}

}  // namespace engine
