/*
 * Finds texts that run off the screen or lie over each other in a JSON dump of a screen's node
 * tree. visibleTexts walks the tree and gives each drawn text a path and a box, cut to the views
 * around it; findProblems then holds these boxes against the screen and against each other. A list
 * of accepted problems is read by parseKnownProblems, and each of its entries can be matched
 * against what was found. The functions share no state, and y grows from a box's origin towards
 * its top.
 */
#include "LayoutCheck.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace layoutcheck {
namespace {

using nlohmann::json;

// Reads one element of an array member. A missing member, a short array or a value that is no
// number counts as 0, so an incomplete node ends up with an empty box and not with an exception.
double number(const json& node, const char* key, std::size_t index) {
    const auto found = node.find(key);
    if (found == node.end() || !found->is_array() || found->size() <= index || !(*found)[index].is_number()) return 0;
    return (*found)[index].get<double>();
}

// The node's own box: its size placed so that the anchor point lies at "world".
Box ownBox(const json& node) {
    // For example, a size of 100 x 40 with the anchor (0.5, 0.5) at world (320, 200) gives a box
    // from (270, 180).
    const double width = number(node, "size", 0), height = number(node, "size", 1);
    return {number(node, "world", 0) - number(node, "anchor", 0) * width,
            number(node, "world", 1) - number(node, "anchor", 1) * height, width, height};
}

Box textBox(const json& node) {
    // The drawn text can be smaller or larger than its node, so its own rectangle wins when the
    // dump has all four values. Otherwise the node's box stands in for it.
    if (const auto rect = node.find("text_rect"); rect != node.end() && rect->is_array() && rect->size() == 4)
        return {number(node, "text_rect", 0), number(node, "text_rect", 1), number(node, "text_rect", 2),
                number(node, "text_rect", 3)};
    return ownBox(node);
}

std::optional<Box> intersection(const Box& a, const Box& b) {
    const double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const double x1 = std::min(a.right(), b.right()), y1 = std::min(a.top(), b.top());
    // Boxes that only touch have nothing in common: 0 to 10 and 10 to 20 give x0 = x1 = 10. A box
    // without width or height therefore meets nothing.
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Box{x0, y0, x1 - x0, y1 - y0};
}

std::string textOf(const json& node) {
    const auto text = node.find("text");
    return text != node.end() && text->is_string() ? text->get<std::string>() : std::string();
}

bool showsText(const json& node, const std::string& text) {
    if (textOf(node) == text) return true;
    if (const auto children = node.find("children"); children != node.end() && children->is_array())
        for (const json& child : *children)
            if (showsText(child, text)) return true;
    return false;
}

// True when a node below this one has the same text, as with a button and the label inside it.
// Such a text is reported once, at the inner node; otherwise the two would count as overlapping.
bool wrapsItsText(const json& node, const std::string& text) {
    if (const auto children = node.find("children"); children != node.end() && children->is_array())
        for (const json& child : *children)
            if (showsText(child, text)) return true;
    return false;
}

// The engine's views and the game's own (GXTableView) cut their rows off at their edges.
bool isView(const json& node) {
    // The game's list (GXTableView) clips like the engine's.
    const std::string kind = node.value("kind", "");
    auto endsWith = [&kind](const std::string& suffix) {
        // The length is compared first, because the subtraction is unsigned and would wrap around
        // for a kind shorter than the suffix.
        return kind.size() >= suffix.size() && kind.compare(kind.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return endsWith("ScrollView") || endsWith("TableView");
}

}  // namespace

std::vector<TextNode> visibleTexts(const json& dump) {
    std::vector<TextNode> found;
    // A std::function, because the lambda has to call itself. "view" is the area left by all the
    // views above the node, and is empty while there is none.
    std::function<void(const json&, const std::optional<Box>&, const std::string&)> visit =
        [&](const json& node, const std::optional<Box>& view, const std::string& path) {
        // An invisible node hides everything below it, so the walk stops here. An opacity of 0
        // only drops the node's own text further down; its children are still visited.
        if (!node.is_object() || !node.value("visible", true)) return;
        std::optional<Box> inner = view;
        // Nested views narrow the area step by step, and a view's own text is cut by its own edges
        // too.
        if (isView(node)) inner = view ? intersection(*view, ownBox(node)) : ownBox(node);
        if (view && !inner) return;  // a view wholly outside the one around it shows nothing
        const std::string text = textOf(node);
        const bool drawn = node.value("opacity", 255) > 0;
        if (drawn && !text.empty() && !wrapsItsText(node, text)) {
            const Box box = textBox(node);
            if (!inner) {
                // The last value says whether the text lies inside a view, not whether part of it
                // was really cut off. The path names the nodes above the text and leaves out the
                // node itself.
                found.push_back({text, path, box, false});
            } else if (const std::optional<Box> shown = intersection(box, *inner)) {
                found.push_back({text, path, *shown, true});
            }
        }
        const std::string image = node.value("image", "");
        // The image goes in square brackets after the kind; KnownProblem::matches searches the
        // path for exactly this form.
        const std::string here = node.value("kind", "?") + (image.empty() ? "" : "[" + image + "]");
        const std::string below = path.empty() ? here : path + " > " + here;
        if (const auto children = node.find("children"); children != node.end() && children->is_array())
            for (const json& child : *children) visit(child, inner, below);
    };
    visit(dump, std::nullopt, "");
    return found;
}

std::vector<Problem> findProblems(const json& dump, double screenWidth, double screenHeight) {
    // If either measure is missing, both are taken from the size of the root node.
    if (screenWidth <= 0 || screenHeight <= 0) screenWidth = number(dump, "size", 0), screenHeight = number(dump, "size", 1);
    const Box screen{0, 0, screenWidth, screenHeight};
    std::vector<TextNode> texts;
    std::vector<Problem> problems;
    for (TextNode& node : visibleTexts(dump)) {
        const std::optional<Box> onScreen = intersection(node.box, screen);
        if (!onScreen) continue;  // wholly outside: not seen
        const bool runsOff = node.box.x < -kTolerance || node.box.y < -kTolerance ||
                             node.box.right() > screen.right() + kTolerance || node.box.top() > screen.top() + kTolerance;
        // Must come before the box is narrowed, so that the report shows how far the text really
        // reaches. Texts inside a view are left out, since a view may cut its rows at its edges.
        if (runsOff && !node.cut) problems.push_back({Problem::Kind::OffScreen, node, {}});
        node.box = *onScreen;
        texts.push_back(std::move(node));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Starting after i compares each pair once and no text with itself. The order within a
        // pair follows the walk through the tree.
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const std::optional<Box> common = intersection(texts[i].box, texts[j].box);
            // The common area has to exceed the tolerance in both directions, so a long but very
            // thin strip does not count.
            if (common && common->width > kTolerance && common->height > kTolerance)
                problems.push_back({Problem::Kind::Overlap, texts[i], texts[j]});
        }
    }
    return problems;
}

bool KnownProblem::matches(const Problem& problem) const {
    if (problem.kind != kind) return false;
    // The brackets make the image name match as a whole and not as part of a longer one. An empty
    // "under" accepts any place.
    auto on = [this](const TextNode& node) { return under.empty() || node.path.find("[" + under + "]") != std::string::npos; };
    if (kind == Problem::Kind::OffScreen) return std::regex_match(problem.first.text, first) && on(problem.first);
    // The order of the two texts depends on the tree, so both are tried. "under" applies to the
    // text that fits the first pattern. regex_match needs the whole text to fit, not a part of it.
    return (std::regex_match(problem.first.text, first) && on(problem.first) &&
            std::regex_match(problem.second.text, second)) ||
           (std::regex_match(problem.second.text, first) && on(problem.second) &&
            std::regex_match(problem.first.text, second));
}

std::vector<KnownProblem> parseKnownProblems(const std::string& text) {
    // With exceptions turned off, broken JSON gives a discarded value. That is no array either, so
    // one check covers both cases.
    const json list = json::parse(text, nullptr, false);
    if (!list.is_array()) throw std::runtime_error("the known problems are not a JSON list");
    std::vector<KnownProblem> known;
    for (const json& entry : list) {
        const std::string where = "known problem " + entry.dump().substr(0, 100);
        if (!entry.is_object()) throw std::runtime_error(where + ": not an object");
        KnownProblem problem;
        const std::string kind = entry.value("kind", "");
        if (kind == "overlap") problem.kind = Problem::Kind::Overlap;
        else if (kind == "off-screen") problem.kind = Problem::Kind::OffScreen;
        else throw std::runtime_error(where + ": \"kind\" is \"overlap\" or \"off-screen\"");
        const json texts = entry.value("texts", json::array());
        const std::size_t wanted = problem.kind == Problem::Kind::Overlap ? 2 : 1;
        if (!texts.is_array() || texts.size() != wanted || !std::all_of(texts.begin(), texts.end(), [](const json& t) { return t.is_string(); }))
            throw std::runtime_error(where + ": \"texts\" needs " + std::to_string(wanted) + " pattern(s)");
        problem.under = entry.value("under", "");
        problem.reason = entry.value("reason", "");
        if (problem.reason.empty()) throw std::runtime_error(where + ": every known problem says why it is left");
        try {
            // The source text is kept beside the compiled pattern, because a std::regex cannot
            // give it back. Compiling here makes a bad pattern fail on loading, with its entry
            // named.
            problem.firstPattern = texts[0].get<std::string>();
            problem.first = std::regex(problem.firstPattern);
            if (wanted == 2) {
                problem.secondPattern = texts[1].get<std::string>();
                problem.second = std::regex(problem.secondPattern);
            }
        } catch (const std::regex_error& e) {
            throw std::runtime_error(where + ": a pattern is not a regular expression (" + e.what() + ")");
        }
        known.push_back(std::move(problem));
    }
    return known;
}

std::string describe(const Problem& problem) {
    auto box = [](const TextNode& node) {
        char text[96];
        std::snprintf(text, sizeof text, " at (%.0f, %.0f) %.0f x %.0f", node.box.x, node.box.y, node.box.width,
                      node.box.height);
        // The last three steps of the way there say enough to find it.
        std::string where = node.path;
        // Moves back over one separator in each step. "A > B > C > D" goes from 13 to 9, 5 and 1,
        // and becomes "… > B > C > D". A path of three steps or fewer runs out of separators and
        // stays whole. The test for 0 keeps cut - 1 from wrapping around on an empty path.
        std::size_t cut = where.size();
        for (int steps = 0; steps < 3 && cut != std::string::npos; ++steps)
            cut = cut == 0 ? std::string::npos : where.rfind(" > ", cut - 1);
        if (cut != std::string::npos) where = "… > " + where.substr(cut + 3);
        return "\"" + node.text + "\"" + text + " in " + where;
    };
    if (problem.kind == Problem::Kind::OffScreen) return "off screen: " + box(problem.first);
    return "overlap: " + box(problem.first) + " and " + box(problem.second);
}

}  // namespace layoutcheck
