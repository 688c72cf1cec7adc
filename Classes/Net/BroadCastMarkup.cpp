/*
 * Cuts a broadcast title into pieces of text with one colour each. splitColorMarkup walks the
 * title from left to right and gives each closed run to handleColorText, which parts the colour
 * from the text and lets color3FromString turn it into bytes. No call reports a failure: markup
 * that cannot be read still yields a piece.
 */
#include "Net/BroadCastMarkup.h"

#include <charconv>

#include "engine/base/Log.h"

namespace {

constexpr std::string_view kOpen = "<color";
constexpr std::string_view kClose = "</color>";

// Two hexadecimal digits; what does not read as hexadecimal counts as 0.
uint8_t hexPair(const char* first) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(first, first + 2, value, 16);
    // Both digits must be used up: "4G" stops after the 4, so the pair gives 0, not 4.
    return error == std::errc() && end == first + 2 ? static_cast<uint8_t>(value) : 0;
}

}  // namespace

std::vector<BroadCastTextRun> splitColorMarkup(const std::string& title) {
    std::vector<BroadCastTextRun> runs;
    std::string rest = title;
    for (size_t open = rest.find(kOpen); open != std::string::npos; open = rest.find(kOpen)) {
        engine::log("tempText=%s", rest.c_str());
        const std::string before = rest.substr(0, open);
        engine::log("part1=%s", before.c_str());
        if (!before.empty()) runs.push_back({before});

        const size_t close = rest.find(kClose, open);
        if (close == std::string::npos) {
            // Not closed: the rest stays as it was written.
            runs.push_back({rest.substr(open)});
            return runs;
        }
        const std::string run = rest.substr(open, close - open);
        engine::log("part2=%s", run.c_str());
        runs.push_back(handleColorText(run));
        // The rest shrinks with each run, so the loop ends. "Hi <color#FF0000>Bob</color>!" gives
        // "Hi " in white, "Bob" in red and, after the loop, "!" in white.
        rest = rest.substr(close + kClose.size());
        engine::log("part3=%s", rest.c_str());
    }
    if (!rest.empty()) runs.push_back({rest});
    return runs;
}

BroadCastTextRun handleColorText(const std::string& run) {
    const size_t hash = run.find('#');
    const size_t end = run.find('>');
    // A "#" after the ">" belongs to the text, as in "<color>No #1", which comes back whole.
    if (hash == std::string::npos || end == std::string::npos || end < hash) return {run};
    const std::string colour = run.substr(hash, end - hash);
    const std::string text = run.substr(end + 1);
    engine::log("colorStr=%s", colour.c_str());
    engine::log("textStr=%s", text.c_str());
    return {text, color3FromString(colour)};
}

engine::Color3B color3FromString(const std::string& text) {
    if (text.size() != 7) {
        engine::log("error length");
        return engine::Color3B::white();
    }
    return {hexPair(&text[1]), hexPair(&text[3]), hexPair(&text[5])};
}
