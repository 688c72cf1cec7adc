/*
 * Walks a node tree depth first and turns it into one JSON text, with the children of a node
 * nested inside it as an array.
 */
#include "engine/core/SceneDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/Node.h"

namespace engine {
namespace {

nlohmann::json toJson(const Node& node) {
    NodeDescription d = node.description();
    nlohmann::json out = {
        {"kind", d.kind},
        {"tag", d.tag},
        {"name", d.name},
        {"position", {d.position.x, d.position.y}},
        {"world", {d.world.x, d.world.y}},
        {"anchor", {d.anchor.x, d.anchor.y}},
        {"size", {d.size.width, d.size.height}},
        {"z", d.z},
        {"visible", d.visible},
        {"opacity", d.displayedOpacity},
        {"color", {d.color.r, d.color.g, d.color.b}},
    };
    // The key is left out for nodes without a text rectangle, so readers must treat it as
    // optional.
    if (d.textRect)
        out["text_rect"] = {d.textRect->origin.x, d.textRect->origin.y, d.textRect->size.width, d.textRect->size.height};
    // Extras come after the fixed fields, so an extra named "tag" replaces the tag above;
    // "children" is set later still and wins over both.
    for (const auto& [key, value] : d.extra) out[key] = value;
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : node.getChildren()) children.push_back(toJson(*child));
    out["children"] = std::move(children);
    return out;
}

}  // namespace

std::string dumpSceneGraph(const Node& root, int indent) {
    // Texts from the network may hold broken UTF-8: replace rather than throw.
    return toJson(root).dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
