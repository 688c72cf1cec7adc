#include "Script.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace desktop {

namespace {

struct Grammar {
    ScriptVerb verb;
    enum { Numbers, Text, ExpectText, Keyword, Nothing } shape;
    size_t count = 0;  // how many numbers
};

const std::map<std::string, Grammar>& grammar() {
    static const std::map<std::string, Grammar> table{
        {"wait", {ScriptVerb::Wait, Grammar::Numbers, 1}},
        {"tap", {ScriptVerb::Tap, Grammar::Numbers, 2}},
        {"drag", {ScriptVerb::Drag, Grammar::Numbers, 5}},
        {"key", {ScriptVerb::KeyBack, Grammar::Keyword}},
        {"type", {ScriptVerb::Type, Grammar::Text}},
        {"tap-text", {ScriptVerb::TapText, Grammar::Text}},
        {"tap-image", {ScriptVerb::TapImage, Grammar::Text}},
        {"expect-text", {ScriptVerb::ExpectText, Grammar::ExpectText}},
        {"expect-image", {ScriptVerb::ExpectImage, Grammar::ExpectText}},
        {"shot", {ScriptVerb::Shot, Grammar::Text}},
        {"dump", {ScriptVerb::Dump, Grammar::Text}},
        {"quit", {ScriptVerb::Quit, Grammar::Nothing}},
    };
    return table;
}

bool parseNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == '\0';
}

bool isFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Parses one non-empty line; an error message (without the location) when it is bad.
std::string parseLine(const std::string& line, ScriptCommand& out) {
    size_t space = line.find(' ');
    std::string word = line.substr(0, space);
    std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    auto found = grammar().find(word);
    if (found == grammar().end()) return "unknown command '" + word + "'";
    const Grammar& g = found->second;
    out.verb = g.verb;
    switch (g.shape) {
    case Grammar::Numbers: {
        std::istringstream words(rest);
        std::string number;
        while (words >> number) {
            double value = 0;
            if (!parseNumber(number, value)) return word + ": '" + number + "' is not a number";
            out.numbers.push_back(value);
        }
        if (out.numbers.size() != g.count)
            return word + " needs " + std::to_string(g.count) + (g.count == 1 ? " number" : " numbers");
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
        size_t last = rest.rfind(' ');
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

bool isUnsignedDecimal(const std::string& word) {
    size_t point = word.find('.');
    std::string whole = word.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string("0") : word.substr(point + 1);
    auto digits = [](const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; };
    return digits(whole) && digits(fraction);
}

ParsedScript parseScript(const std::string& text, const std::string& name) {
    ParsedScript parsed;
    parsed.script.name = name;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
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
