#pragma once
// A slider: a track, a progress bar over it and a thumb. The value lies between the minimum
// and the maximum (set values are clamped); the progress bar shows the same fraction of its own
// picture's width, from its left end, and the thumb's centre sits at that fraction of the
// track's width. The content size is the track's; the anchor is the centre.
//
// The progress bar is placed once, with its left end at the track's left end (anchor (0, 0.5));
// callers may move it afterwards (a 2-point inset) and updates keep their position. A disabled
// slider ignores touches but still takes setValue. An enabled one follows a finger that goes
// down on it, sending value-changed events.

#include <string>

#include "engine/widgets/Control.h"

namespace engine {

class Sprite;

class ControlSlider : public Control {
public:
    // nullptr (logged) when a picture cannot be loaded.
    static ControlSlider* create(const std::string& trackFile, const std::string& progressFile,
                                 const std::string& thumbFile);
    static ControlSlider* create(Sprite* track, Sprite* progress, Sprite* thumb);
    using Control::init;
    bool init(Sprite* track, Sprite* progress, Sprite* thumb);
    const char* kind() const override { return "ControlSlider"; }

    void setValue(float value);
    float getValue() const { return value_; }
    // The value is clamped into the new range; a maximum below the minimum is raised to it.
    void setMinimumValue(float minimum);
    float getMinimumValue() const { return minimum_; }
    void setMaximumValue(float maximum);
    float getMaximumValue() const { return maximum_; }
    // (value − minimum) / (maximum − minimum), 0 for an empty range.
    float fraction() const;

    Sprite* getBackgroundSprite() const { return track_; }
    Sprite* getProgressSprite() const { return progress_; }
    Sprite* getThumbSprite() const { return thumb_; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    void needsLayout() override;

private:
    void setValueFromTouch(Touch* touch);

    Sprite* track_ = nullptr;  // children
    Sprite* progress_ = nullptr;
    Sprite* thumb_ = nullptr;
    Rect progressRect_;  // the progress picture's whole texture rect
    float minimum_ = 0, maximum_ = 1, value_ = 0;
};

}  // namespace engine
