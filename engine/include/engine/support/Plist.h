#pragma once
// Reads XML property lists (sprite-sheet descriptions, particle settings) into engine objects:
//
//   dict -> Dictionary        array -> Array          string, date -> String
//   integer -> Integer        real -> Double          true, false -> Bool
//   data -> String holding the Base64 text without its white space
//
// An integer beyond the range of int becomes a Double. A file that is missing, is not a well-
// formed XML property list (binary ones included), or has another kind of root than asked for
// gives nullptr and one error line naming the file and the fault. Results are autoreleased.

#include <string>
#include <string_view>

namespace engine {

class Array;
class Dictionary;
class Ref;

namespace plist {

// The root object of the property list in `xml`; `source` names it in error lines.
Ref* parse(std::string_view xml, std::string_view source);

// The file is found through the resource search paths.
Dictionary* readDictionary(const std::string& filename);
Array* readArray(const std::string& filename);

}  // namespace plist
}  // namespace engine
