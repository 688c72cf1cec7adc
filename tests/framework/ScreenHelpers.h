#pragma once
// What a player sees and does, for screen tests: the alerts on screen with their titles and
// button captions, and taps on nodes through the real touch dispatcher.

#include <algorithm>
#include <string>
#include <vector>

#include "Framework/GXAlertLayer.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/Label.h"
#include "engine/menu/MenuItem.h"

namespace frameworktest {

// Every node of kind T under `root` (root included), depth first.
template <class T>
void collect(engine::Node* root, std::vector<T*>& found) {
    if (!root) return;
    if (auto* typed = dynamic_cast<T*>(root)) found.push_back(typed);
    for (const auto& child : root->getChildren()) collect(child.get(), found);
}
template <class T>
std::vector<T*> findAll(engine::Node* root) {
    std::vector<T*> found;
    collect(root, found);
    return found;
}

inline std::vector<GXAlertLayer*> alertsOnScreen() {
    return findAll<GXAlertLayer>(engine::Director::getInstance()->getRunningScene());
}

// The alert's title: its direct child label.
inline std::string titleOf(GXAlertLayer* alert) {
    auto labels = alert->childrenOfKind<engine::Label>();
    return labels.empty() ? std::string() : labels.front()->getString();
}

inline engine::Node* buttonAt(GXAlertLayer* alert, size_t index) {
    return static_cast<engine::Node*>(alert->getMenuArrays()->objectAtIndex(index));
}

inline std::string captionOf(engine::Node* button) {
    auto labels = findAll<engine::Label>(button);
    return labels.empty() ? std::string() : labels.front()->getString();
}

// Button captions from left to right.
inline std::vector<std::string> captionsOf(GXAlertLayer* alert) {
    std::vector<std::pair<float, std::string>> buttons;
    for (size_t i = 0; i < alert->getMenuArrays()->count(); ++i) {
        engine::Node* button = buttonAt(alert, i);
        buttons.emplace_back(button->getPositionX(), captionOf(button));
    }
    std::sort(buttons.begin(), buttons.end());
    std::vector<std::string> captions;
    for (auto& [x, caption] : buttons) captions.push_back(caption);
    return captions;
}

inline engine::Point centreOf(engine::Node* node) {
    engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

inline void tapNode(engine::Node* node) { engine::TouchDispatcher::current().tap(centreOf(node)); }

// Taps the button of the alert with that caption.
inline bool tapButton(GXAlertLayer* alert, const std::string& caption) {
    for (size_t i = 0; i < alert->getMenuArrays()->count(); ++i) {
        if (captionOf(buttonAt(alert, i)) == caption) {
            tapNode(buttonAt(alert, i));
            return true;
        }
    }
    return false;
}

}  // namespace frameworktest
