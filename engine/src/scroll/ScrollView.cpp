/*
 * Shows a container node through a clipped window and scrolls it. Fingers drag it vertically, a
 * quick release lets it glide, and a container left out of bounds is eased back. After init,
 * container moves go through moveContainerTo, which tells the subclass hook and then the delegate.
 * Gliding and settling share motion_ and run from update, which is scheduled only while one of
 * them is under way.
 */
#include "engine/scroll/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {

namespace {

// Gliding loses this share of its speed per 1/60 s, and far more past the bounds.
constexpr float kFrictionPerFrame = 0.95f;
constexpr float kBoundsFrictionPerFrame = 0.5f;
// Below this speed (points per second) a glide ends and the container settles.
constexpr float kStopSpeed = 10;
// A release that comes longer after the last move than this is no fling.
constexpr double kFlingWindow = 0.1;

// Starts fast and ends slowly: at half the time, three quarters of the way is done.
float easeOut(float t) { return 1 - (1 - t) * (1 - t); }

}  // namespace

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    return createAutoreleased<ScrollView>(viewSize, container);
}

bool ScrollView::init(Size viewSize, Node* container) {
    if (!Layer::init()) return false;
    setContentSize(viewSize);
    container_ = container ? container : Node::create();
    // The offset limits treat the position as the container's lower-left corner, whatever its
    // anchor point is.
    container_->ignoreAnchorPointForPosition(true);
    container_->setPosition(0, 0);
    addChild(container_);
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(Size size) {
    setContentSize(size);
    // The limits depend on both sizes, so an offset that was valid before may now lie outside
    // them.
    moveContainerTo(clamped(getContentOffset()));
}

void ScrollView::setContainerSize(Size size) {
    container_->setContentSize(size);
    moveContainerTo(clamped(getContentOffset()));
}

const Size& ScrollView::getContainerSize() const { return container_->getContentSize(); }

Point ScrollView::getContentOffset() const { return container_->getPosition(); }

// With a view 300 high and content 1000 high the lowest y is -700, where the tops of both meet; at
// 0 their bottoms meet.
Point ScrollView::minContainerOffset() const {
    const Size& view = getViewSize();
    const Size& content = getContainerSize();
    return {view.width - content.width, view.height - content.height};
}

Point ScrollView::maxContainerOffset() const { return {0, 0}; }

// For a view 300 high and content 100 high, low is 200 and high is 0, so any y becomes 200.
// Raising to low last is what decides this.
Point ScrollView::clamped(Point offset) const {
    const Point low = minContainerOffset();
    const Point high = maxContainerOffset();
    // A container smaller than the view has low > high: it keeps its top-left place.
    offset.x = std::max(std::min(offset.x, high.x), low.x);
    offset.y = std::max(std::min(offset.y, high.y), low.y);
    return offset;
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    // A glide or settle still running would otherwise overwrite the new offset at the next update.
    stopMotion();
    if (animated) {
        startSettling(clamped(offset));
    } else {
        moveContainerTo(clamped(offset));
    }
}

Rect ScrollView::getViewRect() const { return worldBoundingBox(); }

void ScrollView::moveContainerTo(Point offset) {
    container_->setPosition(offset);
    // The hook runs before the delegate, so the delegate sees what a subclass has already adjusted
    // to the new offset.
    onScroll();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

// --- touches ----------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch) {
    // At most two fingers are tracked, and none joins once a drag has begun.
    if (!isRunning() || !isVisibleInTree() || touchCount_ >= 2 || dragging_) return false;
    const Point local = convertToNodeSpace(touch->getLocation());
    if (!Rect(Point(), getViewSize()).containsPoint(local)) return false;
    touches_[touchCount_++] = touch;
    if (touchCount_ == 1) {
        // A finger on a moving container stops it on the spot. If that is out of bounds,
        // releaseFinger starts the settling.
        stopMotion();
        lastMoveDelta_ = 0;
        lastMoveTime_ = previousMoveTime_ = Director::getInstance()->getElapsedTime();
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    // Only a lone finger scrolls; with two down, neither moves the container.
    if (touchCount_ != 1 || touches_[0] != touch) return;
    float step = touch->getDelta().y;
    if (!dragging_) {
        const float distance = touch->getLocation().y - touch->getStartLocation().y;
        // Until the finger has gone beyond the threshold nothing moves, so a slightly shaky tap
        // stays a tap.
        if (std::fabs(distance) <= kDragThreshold) return;
        dragging_ = true;
        step = distance;  // the content catches up with the finger from where it went down
    }
    const Point offset = getContentOffset() + Point(0, step);
    // With bouncing on, the container may be pulled past its limits and is brought back after
    // release.
    moveContainerTo(bounceable_ ? offset : clamped(offset));
    previousMoveTime_ = lastMoveTime_;
    lastMoveTime_ = Director::getInstance()->getElapsedTime();
    // Keeps the finger's own last delta, not step, so the catch-up jump at the start of a drag
    // does not inflate the fling speed.
    lastMoveDelta_ = touch->getDelta().y;
}

void ScrollView::releaseFinger(Touch* touch) {
    // Read before the slots and the count change below.
    const bool wasDragging = dragging_ && touchCount_ == 1;
    if (touches_[0] == touch) {
        // The remaining finger moves to slot 0, the only slot onTouchMoved looks at.
        touches_[0] = touches_[1];
        touches_[1] = nullptr;
        --touchCount_;
    } else if (touches_[1] == touch) {
        touches_[1] = nullptr;
        --touchCount_;
    } else {
        return;
    }
    if (touchCount_ > 0) return;
    dragging_ = false;

    const double now = Director::getInstance()->getElapsedTime();
    if (wasDragging && now - lastMoveTime_ <= kFlingWindow && lastMoveDelta_ != 0) {
        // Moves within one frame count as one frame apart.
        const double interval = std::max(lastMoveTime_ - previousMoveTime_, Director::getInstance()->getAnimationInterval());
        // 12 points over a frame of 1/60 s give 720 points per second. The interval is at least
        // one frame, which keeps two moves at the same time from dividing by zero.
        velocity_ = float(lastMoveDelta_ / interval);
        motion_ = Motion::Gliding;
        scheduleUpdate();
    } else if (clamped(getContentOffset()) != getContentOffset()) {
        startSettling(clamped(getContentOffset()));
    }
}

void ScrollView::onTouchEnded(Touch* touch) { releaseFinger(touch); }

void ScrollView::onTouchCancelled(Touch* touch) { releaseFinger(touch); }

// --- motion -----------------------------------------------------------------------------------

void ScrollView::startSettling(Point target) {
    settleFrom_ = getContentOffset();
    settleTo_ = target;
    settleElapsed_ = 0;
    settleDuration_ = kSettleSeconds;
    motion_ = Motion::Settling;
    scheduleUpdate();
}

void ScrollView::stopMotion() {
    // With no motion under way the update schedule is left alone.
    if (motion_ == Motion::None) return;
    motion_ = Motion::None;
    velocity_ = 0;
    unscheduleUpdate();
}

void ScrollView::update(float dt) {
    if (motion_ == Motion::Gliding) {
        Point offset = getContentOffset() + Point(0, velocity_ * dt);
        // Judged before clamping, for the place this step would reach; the friction below uses it
        // too.
        const bool outside = clamped(offset) != offset;
        if (!bounceable_ && outside) {
            offset = clamped(offset);
            velocity_ = 0;
        }
        moveContainerTo(offset);
        // Raising to dt * 60 makes the slowdown independent of frame rate: one step of 1/30 s
        // keeps 0.95 squared, about 0.9, as two steps of 1/60 s do.
        velocity_ *= std::pow(outside ? kBoundsFrictionPerFrame : kFrictionPerFrame, dt * 60);
        if (std::fabs(velocity_) < kStopSpeed) {
            // Must come before startSettling; the other way round it would cancel the settling
            // just begun.
            stopMotion();
            if (clamped(getContentOffset()) != getContentOffset()) startSettling(clamped(getContentOffset()));
        }
    } else if (motion_ == Motion::Settling) {
        settleElapsed_ += dt;
        // Capped at 1, so a long last frame lands on the target and not beyond it.
        const float t = settleDuration_ > 0 ? std::min(settleElapsed_ / settleDuration_, 1.f) : 1.f;
        moveContainerTo(settleFrom_ + (settleTo_ - settleFrom_) * easeOut(t));
        if (t >= 1) stopMotion();
    }
}

void ScrollView::onExit() {
    // Unregistered when leaving: the fingers' ends will not arrive.
    touches_[0] = touches_[1] = nullptr;
    touchCount_ = 0;
    dragging_ = false;
    Layer::onExit();
}

// --- drawing ----------------------------------------------------------------------------------

void ScrollView::visit(Renderer& renderer, const RenderState& parent) {
    if (!isVisible()) return;
    Quad region;
    // The clip region uses this node's own transform, so it follows the view and not the scrolled
    // container.
    region.transform = stateForChildren(parent).transform;
    region.rect = Rect(Point(), getViewSize());
    renderer.pushClip(region);
    Layer::visit(renderer, parent);
    // Each pushed clip needs its pop, or later nodes would be clipped to this view as well.
    renderer.popClip();
}

}  // namespace engine
