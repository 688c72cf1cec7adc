#pragma once
// A card's experience bar: the red track with the yellow progress over it, 0 to 100 (the
// card's `ExpRate`), read-only. The slider's knob is the same 196-wide yellow picture; shown,
// it would cover what stands left of the bar (the level icon and digits) at low values, so it
// stays hidden.

namespace engine {
class ControlSlider;
}

struct GXExperienceBar {
    // nullptr when a picture is missing.
    static engine::ControlSlider* create();
};
