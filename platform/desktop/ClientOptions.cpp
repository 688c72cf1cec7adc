/*
 * Reads the argument list from left to right into a ClientOptions and stops at the first argument
 * it cannot use, leaving a message in `error`. Plain switches set a bool; flags with a value go
 * through a table of setters that both check the text and store it. The number helpers refuse bad
 * text and never clamp it. A flag given twice keeps its last value. The rule that ties two flags
 * together is checked after the loop, so their order on the command line does not matter.
 */
#include "ClientOptions.h"

#include <cstdlib>
#include <functional>
#include <map>

namespace desktop {

namespace {

// The whole text has to be a number: strtod leaves `end` at the first character it cannot use, so
// "1.5" ends at the terminator and passes while "5s" ends at the "s" and fails. A NaN fails too,
// as it compares false with 0. `out` is written even on failure, which is why callers parse into a
// local.
bool parseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && out >= 0;
}

// Only digits pass, so signs and spaces are refused, and the limit of five characters keeps atoi
// from overflowing; 16384 itself has five. "0" and "99999" get as far as the range check and fail
// there.
bool parsePositive(const std::string& text, int& out) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::atoi(text.c_str());
    return out >= 1 && out <= 16384;
}

}  // namespace

// Splits at the first "x": "640x" leaves an empty height and "640x11x3" leaves "11x3", and
// parsePositive refuses both. The outputs are written only once both halves are good, so a bad
// size leaves the caller's values alone.
bool parseFrameSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parsePositive(text.substr(0, x), w) || !parsePositive(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

std::string clientUsage() {
    return "usage: gxclient [--entry URL] [--headless] [--size WxH] [--data-dir DIR] [--script FILE]\n"
           "                [--screenshot-dir DIR] [--exit-after SECONDS] [--account NAME] [--open-links] [--demo]\n"
           "  --entry URL            the entry server's base URL (http://127.0.0.1:8600)\n"
           "  --headless             draw off screen; no display needed\n"
           "  --size WxH             the frame size in pixels (default 640x1136); screenshots have it\n"
           "  --data-dir DIR         the writable directory (default: a per-user directory)\n"
           "  --script FILE          runs the script's commands; exits 0 at its end, 1 on a failing line\n"
           "  --screenshot-dir DIR   where the script's shot and dump commands write (default: .)\n"
           "  --exit-after SECONDS   quits after this many seconds of the wall clock\n"
           "  --time-scale N         headless: the game's clock, timers, actions and script waits run N times\n"
           "                         faster (N from 0.1 to 100; default 1); network time-outs stay real seconds\n"
           "  --verbose              prints every log line (default: warnings, errors and milestones);\n"
           "                         the whole log always goes to gxclient.log in the data directory\n"
           "  --account NAME         the local platform account (default: one per data directory)\n"
           "  --open-links           lets the game open http(s) links in the desktop's browser\n"
           "  --demo                 shows the engine's demo scene instead of the game\n"
           "  --script-help          lists the script commands with their arguments\n"
           "  --help                 shows this\n";
}

ParsedOptions parseClientOptions(const std::vector<std::string>& args) {
    // After an error the options still hold whatever was set before it, so a caller has to look at
    // `error` first.
    ParsedOptions parsed;
    ClientOptions& o = parsed.options;
    using Setter = std::function<bool(const std::string&)>;
    // The setters write through references into `parsed`, so the table must not outlive this call.
    // One that returns false makes the loop below report a bad value.
    const std::map<std::string, Setter> valued{
        {"--entry", [&](const std::string& v) { o.entry = v; return !v.empty(); }},
        {"--size", [&](const std::string& v) { return parseFrameSize(v, o.width, o.height); }},
        {"--data-dir", [&](const std::string& v) { o.dataDir = v; return !v.empty(); }},
        {"--account", [&](const std::string& v) { o.account = v; return !v.empty(); }},
        {"--script", [&](const std::string& v) { o.script = v; return !v.empty(); }},
        {"--screenshot-dir", [&](const std::string& v) { o.screenshotDir = v; return !v.empty(); }},
        {"--time-scale", [&](const std::string& v) {
             double scale = 0;
             if (!parseSeconds(v, scale) || scale < kMinTimeScale || scale > kMaxTimeScale) return false;
             o.timeScale = scale;
             return true;
         }},
        {"--exit-after", [&](const std::string& v) {
             double seconds = 0;
             if (!parseSeconds(v, seconds)) return false;
             o.exitAfter = seconds;
             return true;
         }},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i], value;
        bool inlineValue = false;
        if (size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            inlineValue = true;
        }
        // A switch given a value, such as "--headless=1", matches none of these branches and ends
        // as an unknown argument.
        if (flag == "--headless" && !inlineValue) {
            o.headless = true;
        } else if (flag == "--open-links" && !inlineValue) {
            o.openLinks = true;
        } else if (flag == "--verbose" && !inlineValue) {
            o.verbose = true;
        } else if (flag == "--script-help" && !inlineValue) {
            o.scriptHelp = true;
        } else if (flag == "--demo" && !inlineValue) {
            o.demo = true;
        } else if ((flag == "--help" || flag == "-h") && !inlineValue) {
            o.help = true;
        } else if (auto found = valued.find(flag); found != valued.end()) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    parsed.error = flag + " needs a value";
                    return parsed;
                }
                // The next argument is taken whatever it looks like: "--script --demo" names a
                // script "--demo" and does not turn the demo on.
                value = args[++i];
            }
            if (!found->second(value)) {
                parsed.error = "bad value for " + flag + ": '" + value + "'";
                return parsed;
            }
        } else {
            // Quotes args[i] because `flag` may already have lost its "=value" part.
            parsed.error = "unknown argument '" + args[i] + "'";
            return parsed;
        }
    }
    // A window is paced for a person watching it; only runs without one go faster.
    if (o.timeScale != 1 && !o.headless) parsed.error = "--time-scale needs --headless";
    return parsed;
}

}  // namespace desktop
