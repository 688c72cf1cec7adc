/*
 * Runs the tutorial's overlay and decides when it moves to its next step. A screen change can be
 * bridged by guideWatingIndex, which hides the overlay until answerOnChannel or refusalOnChannel
 * names the same channel. While no overlay exists the step methods do nothing, so screens can call
 * them unconditionally.
 */
#include "Guide/GXGuideHub.h"

#include "Framework/GXBaseLayer.h"
#include "Guide/GXLeadLayer.h"
#include "engine/base/Log.h"

namespace {

class DefaultHub : public GXGuideHub {};

DefaultHub& defaultHub() {
    static DefaultHub hub;
    return hub;
}

GXGuideHub* installed = nullptr;

constexpr const char* kLazyTimer = "guide.lazyNext";

}  // namespace

GXGuideHub::~GXGuideHub() {
    // The installed hub is not owned here; clearing the pointer makes current() fall back to the
    // default hub.
    if (installed == this) installed = nullptr;
}

GXGuideHub& GXGuideHub::current() { return installed ? *installed : defaultHub(); }

void GXGuideHub::setCurrent(GXGuideHub* hub) { installed = hub; }

void GXGuideHub::adoptGuide(engine::Node* host) {
    // A second call while a tutorial runs is ignored.
    if (overlay_ || !host) return;
    overlay_ = GXLeadLayer::create();
    overlay_->setPosition(0, 0);
    waitingIndex_ = kNoChannel;
    openFirstArea_ = false;
    host->addChild(overlay_.get(), kGuideZ);
    engine::logMilestone("guide: the tutorial starts");
}

void GXGuideHub::nextGuide() {
    if (!overlay_) return;
    if (overlay_->isLastStep()) {
        finishGuide();
        return;
    }
    overlay_->nextGuide();
    overlay_->setVisible(true);
}

void GXGuideHub::lazyNextGuide() {
    if (!overlay_) return;
    overlay_->setVisible(false);
    // If the tutorial has ended by the time this fires, nextGuide finds no overlay and returns.
    overlay_->scheduleOnce(kLazyTimer, [this](float) { nextGuide(); }, kLazyDelay);
}

void GXGuideHub::hiddenGuide() {
    if (overlay_) overlay_->setVisible(false);
}

void GXGuideHub::guideWatingIndex(int channel) {
    if (!overlay_) return;
    overlay_->setVisible(false);
    waitingIndex_ = channel;
}

void GXGuideHub::finishGuide() {
    if (!overlay_) return;
    // The member is emptied before the overlay is removed, so calls made during removal see no
    // tutorial, while the local reference keeps the layer alive.
    engine::RefPtr<GXLeadLayer> leaving = std::move(overlay_);
    overlay_ = nullptr;
    waitingIndex_ = kNoChannel;
    openFirstArea_ = false;
    leaving->removeFromParentAndCleanup(true);
    engine::logMilestone("guide: the tutorial is over");
}

bool GXGuideHub::answerOnChannel(int channel) {
    if (channel == kNoChannel || waitingIndex_ != channel) return false;
    // Cleared first, so a repeated answer cannot advance twice.
    waitingIndex_ = kNoChannel;
    nextGuide();
    return true;
}

void GXGuideHub::refusalOnChannel(int channel) {
    if (!overlay_ || channel == kNoChannel || waitingIndex_ != channel) return;
    waitingIndex_ = kNoChannel;
    engine::log("guide: step %d was refused, shown again", overlay_->getCurrentGuideIndex());
    // Starts the same step again instead of advancing.
    overlay_->startGuide();
    overlay_->setVisible(true);
}

void GXGuideHub::registerGuideScreen(GXBaseLayer* screen) {
    if (overlay_ && screen) overlay_->setGuideLayer(screen);
}

void GXGuideHub::setTabBarSelected(int tab) { engine::log("hub: setTabBarSelected(%d) waits for the main scene", tab); }

void GXGuideHub::resetForTests() {
    installed = nullptr;
    defaultHub().finishGuide();
}
