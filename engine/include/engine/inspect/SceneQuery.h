#pragma once
// Finding nodes the way a tester looks at a screen: by tag, name or kind, by the text a label
// shows or the picture a sprite shows, and whether the player can see it. Used by tests and by
// the client's script commands (tap-text, expect-image, ...).
//
// Walks go in drawing order (children below z 0, the node, the other children), so the last
// match is the one drawn on top. A node's shown text and picture are the "text" and "image"
// facts its kind reports in its description (labels, digit strips, text items, sprites,
// image items).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"

namespace engine::query {

// Visits the subtree, root included, in drawing order; `visit` returns false to stop.
void forEachNode(Node& root, const std::function<bool(Node&)>& visit);

Node* findByTag(Node& root, int tag);
Node* findByName(Node& root, std::string_view name);
template <class T>
std::vector<T*> findAllOfKind(Node& root) {
    std::vector<T*> found;
    forEachNode(root, [&found](Node& node) {
        if (auto* typed = dynamic_cast<T*>(&node)) found.push_back(typed);
        return true;
    });
    return found;
}

std::optional<std::string> shownText(const Node& node);
std::optional<std::string> shownImage(const Node& node);

// The centre of the node's content box, in design coordinates.
Point worldCentre(const Node& node);
// What the player can see: the node and every ancestor visible, an opacity above 0 as drawn,
// and its centre inside the window.
bool isEffectivelyVisible(const Node& node);

// The topmost visible node whose whole shown text (or picture) is the one asked for.
Node* findVisibleText(Node& root, std::string_view text);
Node* findVisibleImage(Node& root, std::string_view image);

}  // namespace engine::query
