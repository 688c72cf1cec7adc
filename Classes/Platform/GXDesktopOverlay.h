#pragma once
// The base of the desktop host's panels: a window-sized layer that takes every touch at the
// overlay priority (-129) so nothing beneath reacts, with an optional dimming backdrop. Its
// buttons use the priority of buttons inside overlays (-130).

#include <functional>
#include <string>

#include "engine/layers/Layer.h"

namespace engine {
class Label;
class MenuItemLabel;
}  // namespace engine

class GXDesktopOverlay : public engine::Layer {
public:
    static constexpr int kTouchPriority = -129;
    static constexpr int kButtonPriority = -130;
    static constexpr int kZOrder = 1000;

    bool init() override;
    bool onTouchBegan(engine::Touch*) override { return true; }

    // Puts the overlay over the running scene; false (logged) when no scene runs.
    bool showOverRunningScene();

protected:
    void addBackdrop(uint8_t opacity);
    // A text button in a menu of its own at `position` in this layer.
    engine::MenuItemLabel* addButton(const std::string& text, engine::Point position, float fontSize,
                                     std::function<void()> pressed);
    static engine::Label* makeLabel(const std::string& text, float fontSize);
};
