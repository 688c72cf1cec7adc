/*
 * Changes a node's position, scale, opacity or color over time, and joins actions in a row, side
 * by side or repeated. The simple actions compute each value from fixed or remembered start values
 * and the progress t. Sequence, Spawn and Repeat turn t back into time, drive their parts through
 * update() and start and stop them themselves; what they have finished stays finished until the
 * next start. RepeatForever drives its inner action through step() instead. Running a part may
 * stop the whole action and clear target_, so the containers check it again afterwards.
 */
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Assert.h"
#include "engine/core/Node.h"
#include "engine/core/VirtualTime.h"

namespace engine {
namespace {

template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

float lerp(float from, float to, float t) { return from + (to - from) * t; }

// Rounds to the nearest step: from 255 to 0 at t = 0.5 gives 127.5, which becomes 128. The clamp
// keeps a t outside 0 to 1 from leaving the range of the cast.
uint8_t lerp(uint8_t from, uint8_t to, float t) {
    return static_cast<uint8_t>(std::lround(std::clamp(lerp(float(from), float(to), t), 0.0f, 255.0f)));
}

float longest(const std::vector<FiniteTimeAction*>& actions) {
    float d = 0;
    for (auto* a : actions) d = std::max(d, a->getDuration());
    return d;
}

float total(const std::vector<FiniteTimeAction*>& actions) {
    float d = 0;
    for (auto* a : actions) d += a->getDuration();
    return d;
}

// The reverses of every part, or nothing when one part has none.
std::vector<FiniteTimeAction*> reversed(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<FiniteTimeAction*> out;
    for (const auto& a : actions) {
        FiniteTimeAction* r = a->reverse();
        // The empty list tells the callers that there is no reverse, and they return null. A
        // container without parts gives the same result.
        if (!r) return {};
        out.push_back(r);
    }
    return out;
}

}  // namespace

// --- moves, scales, fades, tints ------------------------------------------------------------

MoveTo* MoveTo::create(float duration, Point to) { return autoreleased(new MoveTo(duration, to)); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not at creation, so a move later in a sequence sets out from where the
    // earlier parts left the node.
    from_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

MoveBy* MoveBy::create(float duration, Point delta) { return autoreleased(new MoveBy(duration, delta)); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getPosition();
}

void MoveBy::update(float t) {
    // Computed from the start position each time, not added to the last one, so rounding does not
    // pile up over the frames. A position set by others in the meantime is overwritten.
    if (target_) target_->setPosition(from_ + delta_ * t);
}

MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) { return autoreleased(new ScaleTo(duration, scaleX, scaleY)); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased(new ScaleBy(duration, factorX, factorY));
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}

void ScaleBy::update(float t) {
    // The factors multiply the scale found at the start: from 2 with a factor of 3 the scale
    // passes 4 at t = 0.5 and ends at 6. The reverse, with a factor of 1/3, leads from 6 back to
    // 2.
    if (target_) target_->setScale(lerp(fromX_, fromX_ * byX_, t), lerp(fromY_, fromY_ * byY_, t));
}

ScaleBy* ScaleBy::reverse() const {
    GX_ASSERT(byX_ != 0 && byY_ != 0, "a scale by 0 has no reverse");
    return create(duration_, 1 / byX_, 1 / byY_);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return autoreleased(new FadeTo(duration, opacity)); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerp(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }

void FadeIn::update(float t) {
    // Starts from 0 whatever opacity the node has; FadeTo is the one that begins at the current
    // value.
    if (target_) target_->setOpacity(lerp(uint8_t{0}, uint8_t{255}, t));
}

ActionInterval* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }

void FadeOut::update(float t) {
    if (target_) target_->setOpacity(lerp(uint8_t{255}, uint8_t{0}, t));
}

ActionInterval* FadeOut::reverse() const { return FadeIn::create(duration_); }

TintTo* TintTo::create(float duration, Color3B to) { return autoreleased(new TintTo(duration, to)); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (target_) target_->setColor({lerp(from_.r, to_.r, t), lerp(from_.g, to_.g, t), lerp(from_.b, to_.b, t)});
}

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }
DelayTime* DelayTime::reverse() const { return create(duration_); }

// --- sequence -------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    GX_ASSERT(std::none_of(actions.begin(), actions.end(), [](auto* a) { return a == nullptr; }),
              "a sequence of nothing");
    return autoreleased(new Sequence(actions));
}

// Each part is stored with the time at which it ends, counted from the start of the sequence.
// Durations of 1, 0 and 2 give the ends 1, 1 and 3, so the instant part falls due together with
// the one before it.
Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(total(actions)) {
    double end = 0;
    for (auto* action : actions) {
        end += action->getDuration();
        parts_.push_back({action, end});
    }
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No part is started here. update() starts each one when its turn comes, so that it sees the
    // node as the earlier parts left it.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only the current part can be running: update() has stopped the earlier ones, and the later
    // ones have not begun.
    if (currentStarted_ && current_ < parts_.size()) parts_[current_].action->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!target_ || parts_.empty()) return;
    // At the end the stored sum is used, because the product with the float duration_ could round
    // to just below it.
    const double now = t >= 1 ? parts_.back().end : t * double(duration_);
    // Finish every part that ends by now, starting the ones not yet started (instant parts
    // run here). A part may stop the whole action (remove the node, stop its actions).
    while (current_ < parts_.size() && (t >= 1 || parts_[current_].end <= now + kTimeEpsilon)) {
        FiniteTimeAction& part = *parts_[current_].action;
        if (!currentStarted_) part.startWithTarget(target_);
        // Set before the part runs, so that a stop() called from inside its update() reaches this
        // part too.
        currentStarted_ = true;
        part.update(1);
        part.stop();
        if (!target_) return;
        ++current_;
        currentStarted_ = false;
    }
    if (current_ == parts_.size()) return;
    FiniteTimeAction& part = *parts_[current_].action;
    if (!currentStarted_) {
        part.startWithTarget(target_);
        currentStarted_ = true;
    }
    double length = part.getDuration();
    // With parts of 1 and 2, the second ends at 3 and so starts at 1; at now = 2 its progress is
    // (2 - 1) / 2 = 0.5.
    double start = parts_[current_].end - length;
    part.update(length > 0 ? static_cast<float>(std::clamp((now - start) / length, 0.0, 1.0)) : 1.0f);
}

Sequence* Sequence::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> actions;
    for (const auto& part : parts_) actions.push_back(part.action);
    auto parts = reversed(actions);
    if (parts.empty()) return nullptr;
    // The order turns around as well as the parts: A then B becomes the reverse of B, then the
    // reverse of A.
    std::reverse(parts.begin(), parts.end());
    return create(parts);
}

// --- spawn ----------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    GX_ASSERT(std::none_of(actions.begin(), actions.end(), [](auto* a) { return a == nullptr; }),
              "a spawn of nothing");
    return autoreleased(new Spawn(actions));
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(longest(actions)) {
    for (auto* action : actions) actions_.emplace_back(action);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& action : actions_) action->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) actions_[i]->stop();
    }
    // Marks every part as finished, so a second stop() does not stop them again.
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const double now = t * double(duration_);
    // target_ is tested before each part, since an earlier one may have stopped the spawn.
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction& part = *actions_[i];
        double length = part.getDuration();
        // Shorter parts end on their own time: with lengths of 1 and 4, the first ends at t =
        // 0.25. A part of length 0 ends at once, so the division below is not reached with 0.
        bool ends = t >= 1 || now >= length - kTimeEpsilon;
        part.update(ends ? 1.0f : static_cast<float>(now / length));
        if (ends) {
            finished_[i] = true;
            part.stop();
        }
    }
}

Spawn* Spawn::reverse() const {
    auto parts = reversed(actions_);
    return parts.empty() ? nullptr : create(parts);
}

// --- repeat ---------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    GX_ASSERT(action != nullptr, "a repeat of nothing");
    return autoreleased(new Repeat(action, times));
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * times), inner_(action), times_(times) {}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = false;
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!target_) return;
    const double length = inner_->getDuration();
    // How many rounds are complete by now, and how far the current one is.
    unsigned due = times_;
    // At t = 1, or with an inner action of no length, these values stand: all rounds are due and
    // the loop below runs those still missing.
    double within = 0;
    if (t < 1 && length > 0) {
        double rounds = t * double(duration_) / length;
        // The tolerance is a time, so it is divided by the length to count in rounds. Three rounds
        // of 2 make a duration of 6; t = 0.5 gives 1.5 rounds, so one is complete and the next is
        // half done.
        due = std::min(times_, static_cast<unsigned>(std::floor(rounds + kTimeEpsilon / length)));
        within = rounds - due;
    }
    // A long frame may complete several rounds; each one still gets its start, its final update
    // and its stop.
    while (completed_ < due) {
        if (!innerRunning_) inner_->startWithTarget(target_);
        innerRunning_ = true;
        inner_->update(1);
        if (!target_) return;  // the round stopped everything (removed the node)
        inner_->stop();
        innerRunning_ = false;
        ++completed_;
    }
    if (completed_ == times_) return;
    if (!innerRunning_) {
        inner_->startWithTarget(target_);
        innerRunning_ = true;
    }
    // When the tolerance has counted a round slightly early, within is just below 0, and the clamp
    // lifts it to 0.
    inner_->update(static_cast<float>(std::clamp(within, 0.0, 1.0)));
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

// --- repeat forever -------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    GX_ASSERT(action != nullptr, "a repeat of nothing");
    return autoreleased(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    // Time beyond the end of a round flows into the next ones (several, in a long frame).
    // A round of no length runs once per frame.
    while (target_ && inner_->isDone()) {
        // Read before the restart, which sets the elapsed time back to 0. With a length of 1, 0.75
        // elapsed and a dt of 0.5, the round ends 0.25 over, and the next one begins with that
        // 0.25.
        double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        if (!target_) return;
        inner_->startWithTarget(target_);
        // Such a round is done as soon as it starts, so without this return the loop would not
        // end.
        if (inner_->getDuration() <= 0) return;
        inner_->step(static_cast<float>(std::max(0.0, over)));
        if (over <= kTimeEpsilon) return;
    }
}

RepeatForever* RepeatForever::reverse() const {
    auto* r = inner_->reverse();
    // Only an interval action can be repeated forever, so any other kind of reverse counts as
    // none.
    auto* interval = dynamic_cast<ActionInterval*>(r);
    return interval ? create(interval) : nullptr;
}

}  // namespace engine
