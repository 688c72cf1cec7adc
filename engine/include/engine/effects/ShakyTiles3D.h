#pragma once
// The shaky-tiles grid effect: while it runs, the node's picture trembles by up to `range`
// points on each axis, a new displacement every frame; when it ends (or is stopped) the node
// is exactly where it would be without it, drawable as before.
//
// The game shakes with a 1 × 1 grid, where the one tile is the whole picture: the effect then
// is the node trembling as a whole, which is what this action does for any grid size. The
// displacement is added on top of wherever other actions (which place the node afresh each
// frame) put the node, and taken away again.
// Depth shaking has nothing to move in a flat scene and is kept only as a setting.
// Randomness comes from a generator seeded per action, so virtual-time runs repeat exactly.

#include <random>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class ShakyTiles3D : public ActionInterval {
public:
    static ShakyTiles3D* create(float duration, Size gridSize, int range, bool shakeZ);
    const Size& getGridSize() const { return gridSize_; }
    int getRange() const { return range_; }
    bool isShakeZ() const { return shakeZ_; }
    // The displacement applied now.
    const Point& getOffset() const { return offset_; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ShakyTiles3D* reverse() const override;

private:
    ShakyTiles3D(float duration, Size gridSize, int range, bool shakeZ);
    void displaceBy(Point offset);

    Size gridSize_;
    int range_ = 0;
    bool shakeZ_ = false;
    Point offset_;
    Point placed_;  // where the action last put the node
    std::minstd_rand random_{6031};
};

}  // namespace engine
