/*
 * Drives one shared spinner by two separate means: a delayed show on the scheduler and a lock flag
 * on the indicator. Starting schedules loadingAnimationDelay, stopping cancels it and hides the
 * spinner, and the touch handler asks the indicator whether it claims the touch. The indicator may
 * be missing, so the methods that use it check it first.
 */
#include "Framework/GXScene.h"

#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/spinner/ActivityIndicator.h"

bool GXScene::init() {
    if (!Scene::init()) return false;
    indicator_ = engine::ActivityIndicator::create();
    if (indicator_) {
        engine::Point centre = engine::Director::getInstance()->getWinCenter();
        indicator_->ignoreAnchorPointForPosition(false);
        indicator_->setAnchorPoint({0.5f, 0.5f});
        indicator_->setPosition(convertToNodeSpace(centre));
        addChild(indicator_, kLoadingZOrder);
    }
    return true;
}

GXScene::~GXScene() { unschedule(&GXScene::loadingAnimationDelay); }

GXScene* GXScene::runningScene() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // A transition wraps the incoming scene, so it is unwrapped before the cast; a null running
    // scene passes through both casts as null.
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(running)) running = transition->getInScene();
    return dynamic_cast<GXScene*>(running);
}

void GXScene::startLoadingAnimation() {
    if (!indicator_) return;
    // A one-shot scheduled again waits its whole delay again: the show comes 1.5 s after the
    // last call, once.
    scheduleOnce(&GXScene::loadingAnimationDelay, kLoadingDelay);
}

void GXScene::loadingAnimationDelay(float) {
    if (indicator_) indicator_->setVisible(true);
}

void GXScene::stopLoadingAnimation() {
    if (!indicator_) return;
    // The pending show has to go as well as the visible spinner: with a stop 1.0 s after the
    // start, the timer would otherwise still show it at 1.5 s.
    unschedule(&GXScene::loadingAnimationDelay);
    indicator_->setVisible(false);
}

void GXScene::startAnimationLockScreen(bool) {
    if (!indicator_) return;
    indicator_->startAnimating();
    indicator_->setLocked(true);
}

void GXScene::stopLoadingAnimaitonunLock(bool) {
    if (!indicator_) return;
    stopLoadingAnimation();
    indicator_->setLocked(false);
}

bool GXScene::isLoadingShowPending() const { return isScheduled(&GXScene::loadingAnimationDelay); }

bool GXScene::isLocked() const { return indicator_ && indicator_->isLocked(); }

void GXScene::onEnter() {
    Scene::onEnter();
    engine::TouchDispatcher::current().addTargetedDelegate(this, kLockTouchPriority, true);
    if (!indicator_) return;
    // Spinning starts first and the hide follows, which leaves the indicator animating but unseen
    // and drops any show that was still pending.
    indicator_->startAnimating();
    stopLoadingAnimation();
}

void GXScene::onExit() {
    Scene::onExit();
    engine::TouchDispatcher::current().removeDelegate(this);
    if (indicator_) indicator_->stopAnimating();
}

bool GXScene::onTouchBegan(engine::Touch*) { return indicator_ && indicator_->claimsTouch(); }
