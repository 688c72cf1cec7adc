/*
 * Bends the time of another interval action: the wrapper takes over the inner duration and passes
 * each progress value through a curve before the inner update() sees it. Starting and stopping the
 * wrapper starts and stops the inner action, whose step() is not called from here. The macro gives
 * each ease its factory and a reverse that pairs the mirrored curve with the reversed inner
 * action.
 */
#include "engine/actions/EaseActions.h"

#include <cmath>
#include <numbers>

#include "engine/base/Assert.h"

namespace engine {

namespace easing {

float sineIn(float t) { return 1 - std::cos(t * std::numbers::pi_v<float> / 2); }
float sineOut(float t) { return std::sin(t * std::numbers::pi_v<float> / 2); }

float bounceOut(float t) {
    // Four parabolic arcs of shrinking height, touching 1 at their ends.
    constexpr float k = 7.5625f;
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        // Measures t from the middle of this arc: at its edge t is 0.5 / 2.75, so k * t * t is
        // 0.25 and the sum is 1.
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float bounceIn(float t) { return 1 - bounceOut(1 - t); }

float bounceInOut(float t) {
    return t < 0.5f ? bounceIn(t * 2) * 0.5f : bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}

// 2^(10 (t - 1)) and its mirror; they miss the end points by 1/1024, which the ends snap to.
float exponentialIn(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1)); }
float exponentialOut(float t) { return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }

}  // namespace easing

EaseAction::EaseAction(ActionInterval* inner, Curve curve)
    : ActionInterval(inner ? inner->getDuration() : 0), inner_(inner), curve_(curve) {
    GX_ASSERT(inner != nullptr, "an ease of nothing");
}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void EaseAction::update(float t) {
    // The end bypasses the curve, so the inner action finishes on exactly 1 whatever the curve
    // rounds to.
    if (target_) inner_->update(t >= 1 ? 1 : curve_(t));
}

// Null when the inner action has no reverse or its reverse is no interval action; the ease then
// has no reverse either.
ActionInterval* EaseAction::reversedInner() const { return dynamic_cast<ActionInterval*>(inner_->reverse()); }

#define GX_DEFINE_EASE(Name, curve, Reverse)                                            \
    Name::Name(ActionInterval* inner) : EaseAction(inner, curve) {}                    \
    Name* Name::create(ActionInterval* inner) {                                        \
        auto* ease = new Name(inner);                                                  \
        ease->autorelease();                                                           \
        return ease;                                                                   \
    }                                                                                  \
    EaseAction* Name::reverse() const {                                                \
        ActionInterval* inner = reversedInner();                                       \
        return inner ? Reverse::create(inner) : nullptr;                               \
    }

// The third argument names the mirrored curve: 1 - sineIn(1 - t) equals sineOut(t).
// EaseBounceInOut is its own mirror.
GX_DEFINE_EASE(EaseSineIn, easing::sineIn, EaseSineOut)
GX_DEFINE_EASE(EaseSineOut, easing::sineOut, EaseSineIn)
GX_DEFINE_EASE(EaseBounceIn, easing::bounceIn, EaseBounceOut)
GX_DEFINE_EASE(EaseBounceOut, easing::bounceOut, EaseBounceIn)
GX_DEFINE_EASE(EaseBounceInOut, easing::bounceInOut, EaseBounceInOut)
GX_DEFINE_EASE(EaseExponentialIn, easing::exponentialIn, EaseExponentialOut)
GX_DEFINE_EASE(EaseExponentialOut, easing::exponentialOut, EaseExponentialIn)

#undef GX_DEFINE_EASE

}  // namespace engine
