/*
 * Builds a shaded strip with a countdown text and one button, and turns a number of seconds into
 * that text. init creates the parts once and keeps the caller's action; after that showRemaining
 * only swaps the label's string. Nothing here ticks, so the text stands still until the owner
 * calls again.
 */
#include "Arena/GXArenaCooldownBand.h"

#include <cstdio>

#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr const char* kFont = "Helvetica-Bold";
constexpr const char* kGoldLine = "fightImage/fight_all_gold.png";
// The gradient starts from this lighter shade (alpha 125) and ends in kBottomShade (alpha 200),
// along the vector that init passes.
constexpr engine::Color4B kTopShade{0, 0, 0, 125};
constexpr engine::Color4B kBottomShade{0, 0, 0, 200};
constexpr float kCountdownY = 160;
constexpr float kButtonY = 60;
constexpr engine::Size kButtonSize{120, 60};
constexpr engine::Rect kButtonImage{0, 0, 128, 52};
constexpr engine::Rect kButtonCentre{0, 0, 61, 22};

}  // namespace

bool GXArenaCooldownBand::init(float width, std::function<void()> clear) {
    // Shaded along (W/2, 120): darker towards the top right.
    if (!LayerGradient::init(kTopShade, kBottomShade, {width / 2, 120})) return false;
    setContentSize({width, kHeight});
    clearAction = std::move(clear);

    if (engine::Sprite* top = engine::Sprite::create(kGoldLine)) {
        top->setAnchorPoint({0.5f, 1});
        top->setPosition(width / 2, kHeight);
        addChild(top);
    }
    if (engine::Sprite* bottom = engine::Sprite::create(kGoldLine)) {
        bottom->setAnchorPoint({0.5f, 0});
        bottom->setPosition(width / 2, 0);
        addChild(bottom);
    }
    countdownLabel = engine::Label::create("", kFont, 30);
    countdownLabel->setPosition(width / 2, kCountdownY);
    addChild(countdownLabel);

    engine::Scale9Sprite* background =
        engine::Scale9Sprite::create("homeImage/msg_button.png", kButtonImage, kButtonCentre);
    clearButton = engine::ControlButton::create(kClearTitle, kFont, 24, background);
    clearButton->setPreferredSize(kButtonSize);
    clearButton->setPosition(width / 2, kButtonY);
    clearButton->addHandler(engine::kControlEventTouchUpInside, [this](engine::Ref*, engine::ControlEvent) {
        // The action is looked up at the tap, and an empty one makes the button do nothing.
        if (clearAction) clearAction();
    });
    addChild(clearButton);
    return true;
}

std::string GXArenaCooldownBand::remainingText(int seconds) {
    char text[48];
    // Minutes are not folded into hours: 3600 s gives 60:0. The caller passes a positive count, as
    // the arena takes the band away at zero.
    std::snprintf(text, sizeof text, "冷却时间:%d:%d", seconds / 60, seconds % 60);
    return text;
}

void GXArenaCooldownBand::showRemaining(int seconds) { countdownLabel->setString(remainingText(seconds)); }
