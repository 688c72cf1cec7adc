/*
 * Finds nodes in a scene graph and reads what they show, going by each node's own description.
 * Every search runs through forEachNode, whose walk visits a parent between its children with
 * negative z-order and the rest, so nodes come back to front. The tag and name searches stop at
 * the first hit, while the searches for visible text and images run to the end and keep the last
 * hit, the one nearest the front.
 */
#include "engine/inspect/SceneQuery.h"

#include "engine/core/Director.h"

namespace engine::query {
namespace {

bool walk(Node& node, const std::function<bool(Node&)>& visit) {
    const auto children = node.getChildren();  // a visit may change the graph
    size_t i = 0;
    // Relies on getChildren() listing the children in ascending z-order: the first one at 0 or
    // above ends this loop, and the rest follow the node.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
        if (!walk(*children[i], visit)) return false;
    }
    if (!visit(node)) return false;
    for (; i < children.size(); ++i) {
        if (!walk(*children[i], visit)) return false;
    }
    return true;
}

std::optional<std::string> fact(const Node& node, std::string_view key) {
    NodeDescription description = node.description();
    for (auto& [name, value] : description.extra) {
        if (name == key) return std::move(value);
    }
    return std::nullopt;
}

Node* topmostVisibleWith(Node& root, std::string_view key, std::string_view wanted) {
    Node* found = nullptr;
    forEachNode(root, [&](Node& node) {
        // A node without the key gives nullopt, which never equals wanted, not even when wanted is
        // empty.
        if (fact(node, key) == wanted && isEffectivelyVisible(node)) found = &node;
        return true;
    });
    return found;
}

}  // namespace

void forEachNode(Node& root, const std::function<bool(Node&)>& visit) { walk(root, visit); }

Node* findByTag(Node& root, int tag) {
    Node* found = nullptr;
    forEachNode(root, [&](Node& node) {
        if (node.getTag() != tag) return true;
        found = &node;
        return false;
    });
    return found;
}

Node* findByName(Node& root, std::string_view name) {
    Node* found = nullptr;
    forEachNode(root, [&](Node& node) {
        if (node.getName() != name) return true;
        found = &node;
        return false;
    });
    return found;
}

std::optional<std::string> shownText(const Node& node) { return fact(node, "text"); }
std::optional<std::string> shownImage(const Node& node) { return fact(node, "image"); }

Point worldCentre(const Node& node) {
    const Size& size = node.getContentSize();
    return node.convertToWorldSpace(Point(size.width / 2, size.height / 2));
}

bool isEffectivelyVisible(const Node& node) {
    if (!node.isVisibleInTree() || node.getDisplayedOpacity() == 0) return false;
    const Size& window = Director::getInstance()->getWinSize();
    // Only the centre counts: a node that is partly outside the window still passes while its
    // centre is inside.
    return Rect(Point(), window).containsPoint(worldCentre(node));
}

Node* findVisibleText(Node& root, std::string_view text) { return topmostVisibleWith(root, "text", text); }
Node* findVisibleImage(Node& root, std::string_view image) { return topmostVisibleWith(root, "image", image); }

}  // namespace engine::query
