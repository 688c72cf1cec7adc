#pragma once
// Reads a scene dump (the JSON that gxclient's `dump` script command writes) and finds the
// visible text that collides: two labels whose text boxes overlap, and labels whose text runs
// off the screen. A list of known problems, each with its reason, lets a suite fail only on
// new ones.
//
// What counts: a node with a "text" that is visible (itself and its ancestors), drawn (its
// opacity above 0) and not empty. Its box is "text_rect" when the dump has it (labels: where
// the lines are), else the node's own box from "world", "anchor" and "size". A node that only
// wraps a label showing the same text (a text menu item) leaves it to the label. Inside a
// scroll or table view text is cut to the view; text wholly outside its view or the screen is
// not seen at all.
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace layoutcheck {

struct Box {
    double x = 0, y = 0, width = 0, height = 0;  // design coordinates, origin bottom-left
    double right() const { return x + width; }
    double top() const { return y + height; }
};

struct TextNode {
    std::string text;
    std::string path;  // the pictures (or kinds) of its ancestors, outermost first: "Sprite[a.png] > Label"
    Box box;      // as drawn, cut to its view
    bool cut = false;  // a view cut it, so running off the screen is the view's business
};

struct Problem {
    enum class Kind { Overlap, OffScreen };
    Kind kind = Kind::Overlap;
    TextNode first;
    TextNode second;  // overlaps only
};

// Two boxes overlap when they share more than this many units each way: text that merely
// touches (a shadow's pixel, a rounded-up line height) is no collision.
inline constexpr double kTolerance = 2;

// The visible text nodes of a dump, in its order.
std::vector<TextNode> visibleTexts(const nlohmann::json& dump);

// Every overlap and every run off the screen (width × height; the root's size when 0).
std::vector<Problem> findProblems(const nlohmann::json& dump, double screenWidth = 0, double screenHeight = 0);

// One known problem: the texts it concerns (whole-text regular expressions; for an overlap
// both, in either order), optionally a picture the (first) text lies on, and why it is left.
struct KnownProblem {
    Problem::Kind kind = Problem::Kind::Overlap;
    std::string firstPattern, secondPattern;
    std::regex first, second;
    std::string under;  // an image among the ancestors of the first text; any when empty
    std::string reason;
    bool matches(const Problem& problem) const;
};

// Reads a JSON list of {"kind": "overlap" | "off-screen", "texts": [A] or [A, B], "under": IMAGE
// (optional), "reason": R};
// throws std::runtime_error naming what is wrong.
std::vector<KnownProblem> parseKnownProblems(const std::string& json);

// One line for a report: kind, the texts, their boxes and where they are.
std::string describe(const Problem& problem);

}  // namespace layoutcheck
