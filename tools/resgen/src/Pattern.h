#pragma once
// Name patterns of the manifest: "{n}" is the entry's value, "{n:2}" the same zero-padded to
// two digits; sheets add "{i}" (frame number) and armatures "{s}" (sheet number).
#include <map>
#include <string>
#include <vector>

namespace resgen {

using PatternValues = std::map<char, int>;

// Throws std::invalid_argument naming the placeholder when it is malformed or has no value.
std::string fillPattern(const std::string& pattern, const PatternValues& values);

bool hasPlaceholder(const std::string& pattern, char name);

}  // namespace resgen
