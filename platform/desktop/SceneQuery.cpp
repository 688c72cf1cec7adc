/*
 * Finds the node a script means by a key and value in its description, choosing the match drawn
 * last, and gives the point at which to tap it. The search and the visibility test share that
 * point, so a node that is found has its tap point inside the window.
 */
#include "SceneQuery.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Transition.h"

namespace desktop {

using engine::Node;

namespace {

bool describes(const Node& node, const std::string& key, const std::string& value) {
    engine::NodeDescription d = node.description();
    for (const auto& [k, v] : d.extra)
        if (k == key && v == value) return true;
    return false;
}

// Walks the subtree in drawing order (negative z, the node, the rest); invisible nodes hide
// their subtree, as they do when drawn.
void walk(Node& node, const std::string& key, const std::string& value, Node*& topmost) {
    if (!node.isVisible()) return;
    // The incoming scene is walked second, so during a transition its match replaces one in the
    // outgoing scene.
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(&node)) {
        if (transition->getOutScene()) walk(*transition->getOutScene(), key, value, topmost);
        if (transition->getInScene()) walk(*transition->getInScene(), key, value, topmost);
    }
    const auto& children = node.getChildren();
    size_t i = 0;
    // Relies on the children being sorted by z: the loop stops at the first one that is not
    // negative, and the second loop goes on from there.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) walk(*children[i], key, value, topmost);
    // A later match overwrites an earlier one, so the walk cannot stop at the first hit.
    if (describes(node, key, value) && isVisibleOnScreen(node)) topmost = &node;
    for (; i < children.size(); ++i) walk(*children[i], key, value, topmost);
}

}  // namespace

engine::Point tapPoint(const Node& node) { return node.worldBoundingBox().center(); }

bool isVisibleOnScreen(const Node& node) {
    if (!node.isVisibleInTree() || node.getDisplayedOpacity() == 0) return false;
    engine::Size window = engine::Director::getInstance()->getWinSize();
    // Only the centre is tested: a node partly outside the window counts as long as its middle is
    // inside.
    return engine::Rect(engine::Point(), window).containsPoint(tapPoint(node));
}

// Returns null when nothing visible matches.
Node* findTopmostVisible(Node& root, const std::string& key, const std::string& value) {
    Node* topmost = nullptr;
    walk(root, key, value, topmost);
    return topmost;
}

}  // namespace desktop
