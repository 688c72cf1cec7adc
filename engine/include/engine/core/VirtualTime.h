#pragma once
// Virtual time: the director's clock advances by the dt given to each frame, never by the wall
// clock. Sums of float frame steps drift by a few ulps (three steps of 0.1f add up to less than
// 0.3f), so deadlines compare with a small tolerance to make "after 0.3 s" hold after 3 × 0.1 s.

namespace engine {

inline constexpr double kTimeEpsilon = 1e-5;

}  // namespace engine
