/*
 * Shakes a node by giving it a new random offset on updates before the end, and takes the offset
 * off again when the action ends or stops. It remembers the position it last set and the offset in
 * it, so a move made by other code during the shake survives.
 */
#include "engine/effects/ShakyTiles3D.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

ShakyTiles3D* ShakyTiles3D::create(float duration, Size gridSize, int range, bool shakeZ) {
    auto* action = new ShakyTiles3D(duration, gridSize, range, shakeZ);
    action->autorelease();
    return action;
}

ShakyTiles3D::ShakyTiles3D(float duration, Size gridSize, int range, bool shakeZ)
    : ActionInterval(duration), gridSize_(gridSize), range_(std::max(range, 0)), shakeZ_(shakeZ) {}

ShakyTiles3D* ShakyTiles3D::reverse() const { return create(getDuration(), gridSize_, range_, shakeZ_); }

void ShakyTiles3D::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    offset_ = Point();
    placed_ = target->getPosition();
}

void ShakyTiles3D::displaceBy(Point offset) {
    if (!target_) return;
    // Moves place the node afresh, without the displacement; otherwise it is still on it.
    const Point current = target_->getPosition();
    // A node placed at (103, 50) with offset (3, 0) has its base at (100, 50); if it was since
    // moved to (120, 50), that is the new base.
    const Point base = current == placed_ ? current - offset_ : current;
    placed_ = base + offset;
    offset_ = offset;
    target_->setPosition(placed_);
}

void ShakyTiles3D::update(float t) {
    if (t >= 1 || range_ == 0) {
        displaceBy(Point());
        return;
    }
    std::uniform_int_distribution<int> shake(-range_, range_);
    const int dx = shake(random_);
    const int dy = shake(random_);
    displaceBy(Point(float(dx), float(dy)));
}

void ShakyTiles3D::stop() {
    displaceBy(Point());
    ActionInterval::stop();
}

}  // namespace engine
