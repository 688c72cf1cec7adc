/*
 * Changes scenes through a scene of its own, which enters the incoming scene, draws it over the
 * outgoing one if there is one, and starts the effect. finish() hands over to the director, and
 * from then on the transition's own exit and cleanup leave the incoming scene alone. The effect
 * defined here slides that scene into place.
 */
#include "engine/core/Transition.h"

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Assert.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* incoming) {
    GX_ASSERT(incoming != nullptr, "a transition needs the scene it brings in");
    if (!incoming || !Scene::init()) return false;
    duration_ = duration;
    in_ = incoming;
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    finished_ = false;
    // A scene that is already running must not be entered a second time.
    if (!in_->isRunning()) in_->onEnter();
    startTransition();
}

void TransitionScene::onExit() {
    Scene::onExit();
    // Once finished, the incoming scene stays on stage: it has taken the transition's place.
    if (!finished_ && in_->isRunning()) in_->onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (!finished_) in_->cleanup();
}

void TransitionScene::finish() {
    if (finished_) return;
    // Set before the director is told, so that an exit or cleanup of this transition during that
    // call already spares the incoming scene.
    finished_ = true;
    Director::getInstance()->transitionFinished(this);
}

void TransitionScene::visit(Renderer& renderer, const RenderState& parent) {
    if (!isVisible()) return;
    if (out_) out_->visit(renderer, parent);
    in_->visit(renderer, parent);
    Scene::visit(renderer, parent);
}

TransitionMoveInT* TransitionMoveInT::create(float duration, Scene* incoming) {
    auto* transition = new TransitionMoveInT();
    if (transition->initWithDuration(duration, incoming)) {
        transition->autorelease();
        return transition;
    }
    transition->release();
    return nullptr;
}

void TransitionMoveInT::startTransition() {
    Scene* in = getInScene();
    // The slide starts one window height away from the resting place at (0, 0).
    in->setPosition(0, Director::getInstance()->getWinSize().height);
    slide_ = Sequence::create({MoveTo::create(getDuration(), {0, 0}), CallFunc::create([this] { finish(); })});
    in->runAction(slide_);
}

TransitionMoveInT::~TransitionMoveInT() {
    // The slide calls back into this transition: it must not outlive it.
    if (slide_ && slide_->getTarget()) slide_->getTarget()->stopAction(slide_);
}

}  // namespace engine
