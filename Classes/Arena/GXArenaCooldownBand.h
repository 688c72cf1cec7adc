#pragma once
// The band the arena shows while its cooldown runs: a dimmed strip between two gold lines with
// the time left ("冷却时间:%d:%d", minutes and seconds without leading zeros: 65 s shows 1:5)
// and the button "消除时间", which asks what clearing the cooldown costs. The arena owns the
// clock; the band only shows what it is given.

#include <functional>
#include <string>

#include "engine/layers/Layer.h"

namespace engine {
class ControlButton;
class Label;
}  // namespace engine

class GXArenaCooldownBand : public engine::LayerGradient {
public:
    static constexpr float kHeight = 240;
    static constexpr const char* kClearTitle = "消除时间";

    // A band `width` wide; `clear` runs when "消除时间" is tapped.
    static GXArenaCooldownBand* create(float width, std::function<void()> clear) {
        return engine::createAutoreleased<GXArenaCooldownBand>(width, std::move(clear));
    }
    using engine::LayerGradient::init;
    bool init(float width, std::function<void()> clear);
    const char* kind() const override { return "GXArenaCooldownBand"; }

    void showRemaining(int seconds);
    // "冷却时间:%d:%d".
    static std::string remainingText(int seconds);

    engine::Label* getCountdownLabel() const { return countdownLabel; }
    engine::ControlButton* getClearButton() const { return clearButton; }

protected:
    ~GXArenaCooldownBand() override = default;

private:
    std::function<void()> clearAction;
    // Children.
    engine::Label* countdownLabel = nullptr;
    engine::ControlButton* clearButton = nullptr;
};
