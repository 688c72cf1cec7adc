#pragma once
// The rules a nickname must follow. A nickname is shown to other players, so it must be
// valid UTF-8, hold at least one character that shows, and hold no control or format
// characters (those break lines, hide text or turn its direction round).

#include <string>
#include <string_view>

namespace nicknames {

// Empty when the nickname may be used; else the rule that refuses it, as the player reads it.
std::string refusal(std::string_view nickname, int maxCharacters);

}  // namespace nicknames
