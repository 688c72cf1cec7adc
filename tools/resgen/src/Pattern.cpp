/*
 * Expands name patterns in one left-to-right pass, copying plain characters and replacing each
 * braced field with its number, and tests whether a pattern uses a given name.
 */
#include "Pattern.h"

#include <stdexcept>

namespace resgen {

std::string fillPattern(const std::string& pattern, const PatternValues& values) {
  std::string out;
  for (std::size_t pos = 0; pos < pattern.size(); ++pos) {
    if (pattern[pos] != '{') {
      out += pattern[pos];
      continue;
    }
    const std::size_t close = pattern.find('}', pos);
    // This also rejects "{}", so field[0] below has a character to read.
    if (close == std::string::npos || close == pos + 1) {
      throw std::invalid_argument("unclosed or empty placeholder in \"" + pattern + "\"");
    }
    const std::string field = pattern.substr(pos + 1, close - pos - 1);
    const char name = field[0];
    int width = 0;
    if (field.size() > 1) {
      // A width is one digit from 1 to 9, so "n:2" passes while "n:", "n:0" and "n:12" throw.
      if (field[1] != ':' || field.size() != 3 || field[2] < '1' || field[2] > '9') {
        throw std::invalid_argument("bad placeholder {" + field + "} in \"" + pattern + "\"");
      }
      width = field[2] - '0';
    }
    const auto value = values.find(name);
    if (value == values.end()) {
      throw std::invalid_argument("no value for {" + field + "} in \"" + pattern + "\"");
    }
    std::string digits = std::to_string(value->second);
    // Width is a minimum: at width 2, 7 becomes "07" and 123 stays whole.
    if (static_cast<int>(digits.size()) < width) {
      digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    }
    out += digits;
    // The loop's increment then steps past the closing brace.
    pos = close;
  }
  return out;
}

bool hasPlaceholder(const std::string& pattern, char name) {
  const std::string plain = std::string("{") + name + "}";
  const std::string padded = std::string("{") + name + ":";
  return pattern.find(plain) != std::string::npos || pattern.find(padded) != std::string::npos;
}

}  // namespace resgen
