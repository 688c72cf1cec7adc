/*
 * Keeps the clock of timed actions: step() adds the frame's time and hands update() a progress
 * from 0 to 1, while an instant action does its work in one step.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/core/VirtualTime.h"

namespace engine {

void Action::startWithTarget(Node* target) { target_ = target; }
void Action::stop() { target_ = nullptr; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // A length of 0 ends here too, before the division below.
    if (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon) {
        update(1);
        return;
    }
    update(static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0)));
}

bool ActionInterval::isDone() const { return elapsed_ >= duration_ - kTimeEpsilon; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1);
}

}  // namespace engine
