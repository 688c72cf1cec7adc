#pragma once
// Finding what the player sees. A node is visible when it and all its ancestors are visible,
// its displayed opacity is above 0 and the centre of its box lies inside the window. Among
// several matches the topmost one wins: the one drawn last.
//
// Nodes are matched by what they describe of themselves (Node::describe): "text" for labels
// and text menu items, "image" for sprites and image items (the picture file or sheet frame).

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace desktop {

bool isVisibleOnScreen(const engine::Node& node);

// The topmost visible node under `root` whose description holds `key` = `value`, or nullptr.
// A transition is searched as it is drawn: the outgoing scene, the incoming one, its own children.
engine::Node* findTopmostVisible(engine::Node& root, const std::string& key, const std::string& value);

// Where a tap on the node lands: the centre of its box, in design coordinates.
engine::Point tapPoint(const engine::Node& node);

}  // namespace desktop
