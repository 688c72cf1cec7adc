#pragma once
// The colour markup of broadcast titles. A coloured run is written
//   <color#RRGGBB>text</color>
// (anything may stand between "<color" and "#"); everything outside runs is plain white
// text. The ticker makes one label of each piece, in order.
//
// Malformed markup never loses text: a "<color" without a closing "</color>" shows the rest
// of the title as it stands, in white; a run without "#" or ">" (or with ">" before "#")
// shows its whole text in white; a colour that is not "#" and six hexadecimal digits is white.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

struct BroadCastTextRun {
    std::string text;
    engine::Color3B color = engine::Color3B::white();

    bool operator==(const BroadCastTextRun&) const = default;
};

// The pieces of a title, in order; empty pieces between runs are left out. Logs each cut.
std::vector<BroadCastTextRun> splitColorMarkup(const std::string& title);
// One run's text from "<color" up to (not including) "</color>".
BroadCastTextRun handleColorText(const std::string& run);
// "#RRGGBB" to a colour; any other length logs "error length" and gives white.
engine::Color3B color3FromString(const std::string& text);
