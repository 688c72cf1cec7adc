#pragma once
// A horizontal bar that shows a value between a minimum and a maximum: the track picture, the
// progress picture cut to the value's share of its width from the left, and the thumb at the
// end of the progress. The fight's score bar and the boss's blood bar are such bars; they
// take no touches (the playback sets their values).

#include <string>

#include "engine/sprites/Sprite.h"

class GXFightSlider : public engine::Node {
public:
    // nullptr (logged) when the track picture cannot be loaded; a missing progress or thumb
    // picture is left out.
    static GXFightSlider* create(const std::string& track, const std::string& progress, const std::string& thumb);
    using engine::Node::init;
    bool init(const std::string& track, const std::string& progress, const std::string& thumb);
    const char* kind() const override { return "GXFightSlider"; }

    void setMinimumValue(float value);
    void setMaximumValue(float value);
    float getMinimumValue() const { return minimum_; }
    float getMaximumValue() const { return maximum_; }
    // Kept between the minimum and the maximum.
    void setValue(float value);
    float getValue() const { return value_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    engine::Sprite* getThumbSprite() const { return thumb_; }
    engine::Sprite* getProgressSprite() const { return progress_; }

private:
    void layout();

    // Children: the graph owns them.
    engine::Sprite* track_ = nullptr;
    engine::Sprite* progress_ = nullptr;
    engine::Sprite* thumb_ = nullptr;
    engine::Rect progressRect_;
    float minimum_ = 0, maximum_ = 1, value_ = 0;
    bool enabled_ = true;
};
