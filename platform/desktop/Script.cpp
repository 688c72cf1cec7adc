/*
 * Turns script text into typed commands and builds the help text from the same table. loadScript
 * hands the file's bytes to parseScript, which takes one line at a time. parseLine then splits off
 * the first word, looks it up in grammar() and lets the entry's shape decide how the rest is read.
 * Errors travel as strings, empty meaning success; parseScript adds the location and stops at the
 * first bad line.
 */
#include "Script.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace desktop {

namespace {

// One row per command, read by both parseLine and scriptHelp. The shape selects the branch that
// reads the arguments, and count matters only for Numbers. A new verb needs a row here as well as
// a case in ScriptRunner::run.
struct Grammar {
    const char* word;
    ScriptVerb verb;
    enum { Numbers, Text, ExpectText, Keyword, Nothing } shape;
    size_t count;       // how many numbers
    const char* usage;  // the arguments, for --script-help
    const char* about;
};

// In the order --script-help lists them.
const std::vector<Grammar>& grammar() {
    static const std::vector<Grammar> table{
        {"wait", ScriptVerb::Wait, Grammar::Numbers, 1, "SECONDS", "lets the game run that long"},
        {"tap", ScriptVerb::Tap, Grammar::Numbers, 2, "X Y", "a tap at design coordinates, origin bottom-left"},
        {"drag", ScriptVerb::Drag, Grammar::Numbers, 5, "X1 Y1 X2 Y2 SECONDS", "a finger moved from one point to the other"},
        {"key", ScriptVerb::KeyBack, Grammar::Keyword, 0, "back", "the back key"},
        {"type", ScriptVerb::Type, Grammar::Text, 0, "TEXT", "types into the text field that has the keyboard"},
        {"tap-text", ScriptVerb::TapText, Grammar::Text, 0, "TEXT",
         "taps the visible label or text item showing exactly TEXT (the topmost); fails when a\n"
         "touch-swallowing layer (an alert, a float) covers it, naming that layer"},
        {"tap-image", ScriptVerb::TapImage, Grammar::Text, 0, "NAME",
         "the same for the visible sprite or image item showing the picture or frame NAME"},
        {"expect-text", ScriptVerb::ExpectText, Grammar::ExpectText, 0, "[--outside-fields] TEXT [SECONDS]",
         "waits (10 s by default) until a visible label shows exactly TEXT; --outside-fields\n"
         "leaves out what text fields show (the player's own typing)"},
        {"expect-image", ScriptVerb::ExpectImage, Grammar::ExpectText, 0, "NAME [SECONDS]",
         "waits the same way for a visible picture"},
        {"shot", ScriptVerb::Shot, Grammar::Text, 0, "NAME", "writes the frame as NAME.png into the screenshot directory"},
        {"dump", ScriptVerb::Dump, Grammar::Text, 0, "NAME", "writes the running scene's graph as NAME.json there"},
        {"quit", ScriptVerb::Quit, Grammar::Nothing, 0, "", "ends the script (exit code 0)"},
    };
    return table;
}

// Matches the whole word, case included. The pointer leads into the static table, so it stays
// valid after the call; nullptr means an unknown command.
const Grammar* findGrammar(const std::string& word) {
    for (const Grammar& g : grammar())
        if (word == g.word) return &g;
    return nullptr;
}

constexpr const char* kOutsideFields = "--outside-fields";

// The whole word has to be consumed: "12" passes, while "12px" leaves end at 'p' and fails. An
// empty word is refused first, because strtod would leave end at the terminator and it would pass
// as a number.
bool parseNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == '\0';
}

// The runner joins the name to its output directory and adds an extension, so a slash would lead
// into another directory, and a NUL would cut the path short wherever it is used as a C string.
bool isFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Parses one non-empty line; an error message (without the location) when it is bad.
std::string parseLine(const std::string& line, ScriptCommand& out) {
    // Only the first space separates the word from its arguments. Further ones belong to the text,
    // so "tap-text  OK" with two spaces looks for " OK".
    size_t space = line.find(' ');
    std::string word = line.substr(0, space);
    std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    const Grammar* found = findGrammar(word);
    if (!found) return "unknown command '" + word + "'";
    const Grammar& g = *found;
    out.verb = g.verb;
    switch (g.shape) {
    case Grammar::Numbers: {
        // Stream extraction skips runs of blanks, so unlike TEXT, numbers may be spaced freely.
        std::istringstream words(rest);
        std::string number;
        while (words >> number) {
            double value = 0;
            if (!parseNumber(number, value)) return word + ": '" + number + "' is not a number";
            out.numbers.push_back(value);
        }
        if (out.numbers.size() != g.count)
            return word + " needs " + std::to_string(g.count) + (g.count == 1 ? " number" : " numbers");
        // The count has been checked by now, so back() exists and holds the seconds. Coordinates
        // may be negative.
        if ((g.verb == ScriptVerb::Wait || g.verb == ScriptVerb::Drag) && out.numbers.back() < 0)
            return word + ": seconds cannot be negative";
        return {};
    }
    case Grammar::Keyword:
        if (rest != "back") return "key knows only 'back'";
        return {};
    case Grammar::Nothing:
        if (!rest.empty()) return word + " takes nothing after it";
        return {};
    case Grammar::Text:
        if (rest.empty()) return word + " needs a text";
        if ((g.verb == ScriptVerb::Shot || g.verb == ScriptVerb::Dump) && !isFileName(rest))
            return word + ": '" + rest + "' is not a plain file name";
        out.text = rest;
        return {};
    case Grammar::ExpectText: {
        // The flag counts only with a space after it; alone, it is itself the text looked for. It
        // is removed before the time-out is sought, so in "--outside-fields 15" the 15 is the only
        // word left and stays the text.
        if (g.verb == ScriptVerb::ExpectText && rest.rfind(std::string(kOutsideFields) + " ", 0) == 0) {
            out.outsideFields = true;
            rest = rest.substr(std::string(kOutsideFields).size() + 1);
        }
        size_t last = rest.rfind(' ');
        // "Level 3 2.5" gives the text "Level 3" and 2.5 seconds. A text that ends in a number
        // therefore needs an explicit time-out after it, or its own number is taken. With last at
        // 0 nothing but a space precedes the number, so it stays text.
        if (last != std::string::npos && last > 0 && isUnsignedDecimal(rest.substr(last + 1))) {
            out.timeout = std::strtod(rest.c_str() + last + 1, nullptr);
            rest = rest.substr(0, last);
        }
        if (rest.empty()) return word + " needs a text";
        out.text = rest;
        return {};
    }
    }
    return {};
}

}  // namespace

std::string scriptHelp() {
    std::string help =
        "A script is a text file, one command a line; empty lines and lines whose first non-blank\n"
        "character is '#' (comments) are skipped. Seconds are the game's (see --time-scale).\n"
        "TEXT and NAME are the rest of the line as written, spaces included; for expect-text and\n"
        "expect-image a last word that is an unsigned decimal number is the time-out, unless it is\n"
        "the only word. The client exits 0 when the script ran to its end, 1 naming the failing line.\n\n";
    for (const Grammar& g : grammar()) {
        std::string head = std::string("  ") + g.word + (*g.usage ? " " : "") + g.usage;
        std::string about = g.about;
        // Indents the continuation lines of a description to match its first line; the search
        // resumes after each newline so that none is found twice.
        for (size_t at = 0; (at = about.find('\n', at)) != std::string::npos; at += 1)
            about.insert(at + 1, std::string(6, ' '));
        help += head + "\n      " + about + "\n";
    }
    return help;
}

bool isUnsignedDecimal(const std::string& word) {
    size_t point = word.find('.');
    std::string whole = word.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string("0") : word.substr(point + 1);
    // At least one digit is required on each side of a point, so "5." and ".5" are refused, and
    // "1.2.3" fails because its fraction still holds a point. Without a point the fraction
    // defaults to "0", which lets "15" pass.
    auto digits = [](const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; };
    return digits(whole) && digits(fraction);
}

// On an error the commands read before the bad line are still in the result, so callers must look
// at error before using the script.
ParsedScript parseScript(const std::string& text, const std::string& name) {
    ParsedScript parsed;
    parsed.script.name = name;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // A file with CRLF line ends would otherwise leave a carriage return at the end of every
        // TEXT, which would then match no label.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        ScriptCommand command;
        command.line = number;
        command.source = line;
        if (std::string error = parseLine(line.substr(first), command); !error.empty()) {
            parsed.error = "script " + name + " line " + std::to_string(number) + ": " + error;
            return parsed;
        }
        parsed.script.commands.push_back(std::move(command));
    }
    return parsed;
}

ParsedScript loadScript(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ParsedScript parsed;
        parsed.error = "script " + path + ": cannot be read";
        return parsed;
    }
    std::stringstream content;
    content << file.rdbuf();
    return parseScript(content.str(), path);
}

}  // namespace desktop
