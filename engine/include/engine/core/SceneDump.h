#pragma once
// A scene graph as JSON, for tests and the client's `dump` script command: one object per node
// with kind, tag, name, position [x, y] (in the parent), world [x, y] (the anchor point in
// design coordinates), anchor, size [w, h], z, visible (the node and all its ancestors),
// opacity (as displayed), color [r, g, b] (as displayed), whatever facts the kind adds
// (text, image), and children [...] in drawing order.

#include <string>

namespace engine {

class Node;

// `indent` < 0 writes one line.
std::string dumpSceneGraph(const Node& root, int indent = 2);

}  // namespace engine
