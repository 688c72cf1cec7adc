#pragma once
// A read-only bar of the top bar (experience, action points): the track picture, the progress
// picture cut to the value's share of the range, and an optional thumb at the value's end.
// Touches pass through it.

#include <string>

#include "engine/sprites/Sprite.h"

class GXValueBar : public engine::Sprite {
public:
    // nullptr when the track picture is missing; missing progress or thumb pictures are left out.
    static GXValueBar* create(const std::string& track, const std::string& progress, const std::string& thumb,
                              float minimum, float maximum);
    const char* kind() const override { return "GXValueBar"; }

    // Clamped to the range.
    void setValue(float value);
    float getValue() const { return value_; }
    float getMinimumValue() const { return minimum_; }
    float getMaximumValue() const { return maximum_; }
    engine::Sprite* getProgressSprite() const { return progress_; }
    engine::Sprite* getThumbSprite() const { return thumb_; }

private:
    float minimum_ = 0, maximum_ = 1, value_ = 0;
    engine::Rect progressRect_;
    engine::Sprite* progress_ = nullptr;  // children
    engine::Sprite* thumb_ = nullptr;
};
