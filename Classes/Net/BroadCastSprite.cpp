/*
 * Scrolls the user record's messages across the bar in repeated passes. start hangs the messages
 * with repeats left into one chain of labels, each a child of the one before, so that a single
 * action on firstLabel_ moves them together. The action's end calls moveDone, which counts the
 * repeats through adjustCount and schedules restart, and so start again. The showing flag links
 * the two ends of a pass: start sets it and adjustCount clears it.
 */
#include "Net/BroadCastSprite.h"

#include "Model/BroadCastInfo.h"
#include "Model/GXUser.h"
#include "Net/BroadCastMarkup.h"
#include "engine/actions/InstantActions.h"
#include "engine/base/Log.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/label/Label.h"
#include "engine/support/NotificationCenter.h"
#include "engine/textures/TextureCache.h"

namespace {
// Posted when the user record brings a message list.
constexpr const char* kMessageListNotification = "msgListResp";
constexpr const char* kFontName = "Helvetica";
// The chain's middle sits this far above the middle of the bar.
constexpr float kTextRaise = 7;

engine::Array* broadcasts() { return GXUser::sharedInstance()->msgList.get(); }
}  // namespace

BroadCastSprite* BroadCastSprite::create() {
    engine::Texture* background = engine::TextureCache::shared().addImage(kBackgroundImage);
    if (!background) {
        engine::log("broadcast: no picture %s", kBackgroundImage);
        return nullptr;
    }
    return engine::createAutoreleased<BroadCastSprite>(background,
                                                       engine::Rect(engine::Point(), background->getContentSize()));
}

void BroadCastSprite::onEnter() {
    Sprite::onEnter();
    if (!broadcasts()->empty()) {
        start();
    } else {
        engine::NotificationCenter::shared().addObserver(this, kMessageListNotification, [this](engine::Ref*) { start(); });
    }
}

void BroadCastSprite::onExit() {
    // The observer's lambda holds a plain pointer to this ticker, so it must not outlast the time
    // on screen.
    engine::NotificationCenter::shared().removeAllObservers(this);
    Sprite::onExit();
}

void BroadCastSprite::start() {
    // Clears a pass still under way, for instance when the ticker enters the scene again. That
    // pass never reaches moveDone, so its messages lose no repeat for it.
    stopAndRemove();
    const float screenWidth = engine::Director::getInstance()->getWinSize().width;
    float runningLength = 0;
    engine::Label* previousFirst = nullptr;
    float previousWidth = 0;
    for (BroadCastInfo* info : broadcasts()->as<BroadCastInfo>()) {
        if (info->repeatCount < 1) continue;
        info->showing = 1;
        const std::vector<engine::Label*> labels = labelsFromString(info->title);
        if (labels.empty()) continue;  // an empty title shows nothing, but its repeat counts
        const float width = getLabelLength(labels);
        engine::Label* first = labels.front();
        if (!previousFirst) {
            first->setPosition(screenWidth, getContentSize().height / 2 + kTextRaise);
            addChild(first);
            firstLabel_ = first;
        } else {
            // The position counts from the left end of the previous message, whose child this
            // label becomes: that message's width plus one screen.
            first->setPosition(previousWidth + screenWidth, previousFirst->getContentSize().height / 2);
            previousFirst->addChild(first);
        }
        // Adds up to the distance that takes the last message's right end to the bar's left edge:
        // with a screen of 480 and messages of 200 and 100 points, 680 + 580 = 1260, which takes
        // 10.5 s.
        runningLength += width + screenWidth;
        previousFirst = first;
        previousWidth = width;
    }
    if (!firstLabel_) return;
    firstLabel_->runAction(engine::Sequence::create({
        engine::MoveBy::create(runningLength / kPointsPerSecond, engine::Point(-runningLength, 0)),
        engine::CallFunc::create(this, &BroadCastSprite::moveDone),
        engine::RemoveSelf::create(),
    }));
}

void BroadCastSprite::moveDone() {
    // RemoveSelf comes next in the sequence and takes the label off the bar, so only the reference
    // is dropped here.
    firstLabel_ = nullptr;
    adjustCount();
    scheduleOnce(&BroadCastSprite::restart, kRestartDelay);
}

void BroadCastSprite::restart(float) { start(); }

void BroadCastSprite::adjustCount() {
    for (BroadCastInfo* info : broadcasts()->as<BroadCastInfo>()) {
        if (info->repeatCount > 0 && info->showing) {
            --info->repeatCount;
            info->showing = 0;
        }
    }
}

void BroadCastSprite::stopAndRemove() {
    for (engine::Label* label : childrenOfKind<engine::Label>()) {
        label->stopAllActions();
        label->removeFromParent();
    }
    firstLabel_ = nullptr;
}

std::vector<engine::Label*> BroadCastSprite::labelsFromString(const std::string& text) {
    std::vector<engine::Label*> labels;
    for (const BroadCastTextRun& run : splitColorMarkup(text)) {
        engine::Label* label = engine::Label::create(run.text, kFontName, kFontSize);
        label->setAnchorPoint(engine::Point(0, 0.5f));
        label->setColor(run.color);
        labels.push_back(label);
    }
    return labels;
}

float BroadCastSprite::getLabelLength(const std::vector<engine::Label*>& labels) {
    float total = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) {
            const engine::Size previous = labels[i - 1]->getContentSize();
            // Relies on the left-middle anchor set in labelsFromString: the label starts where its
            // parent ends, centred on the parent's height. start adds only the front label itself,
            // and the others come with it.
            labels[i]->setPosition(previous.width, previous.height / 2);
            labels[i - 1]->addChild(labels[i]);
        }
        total += labels[i]->getContentSize().width;
    }
    return total;
}
