#pragma once
// The base of the desktop host's panels: the modal backdrop (every touch taken at -129, so
// nothing beneath reacts), an optional dimming colour, and text buttons at the priority of
// buttons inside overlays (-130).

#include <functional>
#include <string>

#include "Framework/GXAlphaLayer.h"

namespace engine {
class Label;
class Scene;
class MenuItemLabel;
}  // namespace engine

class GXDesktopOverlay : public GXAlphaLayer {
public:
    static constexpr int kButtonPriority = -130;
    static constexpr int kZOrder = 1000;

    // The scene the player sees: the running scene, or the incoming one of a transition.
    static engine::Scene* currentScene();
    // Puts the overlay over the current scene; false (logged) when there is none.
    bool showOverCurrentScene();

protected:
    void addBackdrop(uint8_t opacity);
    // A text button in a menu of its own at `position` in this layer.
    engine::MenuItemLabel* addButton(const std::string& text, engine::Point position, float fontSize,
                                     std::function<void()> pressed);
    static engine::Label* makeLabel(const std::string& text, float fontSize);
};
