#pragma once
// What the shop's screens stand in: the stretchable background hung from the top (its picture
// 640 × 650 with a 5-point border, W × (H - 20)), the title plate in the top-left corner with
// the screen's title on it, and, for the pushed screens, the back button in the top-right
// corner (ahead of the list's buttons).

#include <functional>
#include <string>

namespace engine {
class Label;
class Node;
}  // namespace engine

struct GXShopScreenFrame {
    engine::Label* title = nullptr;
    float plateHeight = 0;

    static GXShopScreenFrame add(engine::Node* layer, const std::string& background, const std::string& title);
    // The back button; `back` runs on touch-up-inside. nullptr when the picture is missing.
    static engine::Node* addBackButton(engine::Node* layer, std::function<void()> back);
};
