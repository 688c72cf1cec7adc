#pragma once
// Test scripts: one command a line.
//   wait SECONDS · tap X Y · drag X1 Y1 X2 Y2 SECONDS · key back · type TEXT · tap-text TEXT
//   tap-image NAME · expect-text TEXT [SECONDS] · expect-image NAME [SECONDS] · shot NAME
//   dump NAME · quit · expect-text --outside-fields TEXT [SECONDS] (not what text fields show)
// Coordinates are design units, origin bottom-left. TEXT is the rest of the line as written,
// spaces included. For expect-text and expect-image a last word that is an unsigned decimal
// number ("15", "2.5") is the time-out (10 s otherwise), unless it is the only word: then it
// is the text. Empty lines and lines whose first non-blank character is "#" are skipped.
// shot and dump names are file names in the screenshot directory: no "/" and not "." or "..".

#include <string>
#include <vector>

namespace desktop {

enum class ScriptVerb { Wait, Tap, Drag, KeyBack, Type, TapText, TapImage, ExpectText, ExpectImage, Shot, Dump, Quit };

struct ScriptCommand {
    int line = 0;        // 1-based, in the file
    std::string source;  // the line as written, for messages
    ScriptVerb verb = ScriptVerb::Quit;
    std::vector<double> numbers;  // coordinates and seconds, in the order written
    std::string text;             // TEXT or NAME
    double timeout = 10;          // expect-text, expect-image
    bool outsideFields = false;   // expect-text --outside-fields: text fields' own text does not count
};

struct Script {
    std::string name;  // the file it came from, for messages
    std::vector<ScriptCommand> commands;
};

struct ParsedScript {
    Script script;
    std::string error;  // "script S line N: ...", empty when every line was good
};

ParsedScript parseScript(const std::string& text, const std::string& name);
// Reads and parses the file; a missing file is an error naming it.
ParsedScript loadScript(const std::string& path);

// Every command with its arguments and what it does, for gxclient --script-help.
std::string scriptHelp();

// Whether `word` is an unsigned decimal number: digits, optionally a point and more digits.
bool isUnsignedDecimal(const std::string& word);

}  // namespace desktop
