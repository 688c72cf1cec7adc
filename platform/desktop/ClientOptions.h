#pragma once
// The command line of gxclient:
//   gxclient [--entry URL] [--headless] [--size WxH] [--data-dir DIR] [--script FILE]
//            [--screenshot-dir DIR] [--exit-after SECONDS] [--time-scale N] [--verbose]
//            [--account NAME] [--open-links] [--demo] [--script-help]
// Flags take their value as the next argument or after "=" (--size=640x1136).

#include <optional>
#include <string>
#include <vector>

namespace desktop {

constexpr double kMinTimeScale = 0.1, kMaxTimeScale = 100;

struct ClientOptions {
    std::string entry;  // the entry server's base URL; empty: the build's default
    bool headless = false;
    int width = 640, height = 1136;  // the frame, in pixels
    std::string dataDir;             // the writable directory; empty: the engine's per-user default
    std::string script;
    std::string screenshotDir = ".";
    std::optional<double> exitAfter;  // seconds of the wall clock
    // Headless only: the game's clock, its timers and actions and the script's waits run this
    // many times faster than the wall clock; network time-outs stay in real seconds.
    double timeScale = 1;
    bool verbose = false;  // every log line on standard error, not only warnings and milestones
    std::string account;              // the local platform account; empty: one per data directory
    bool openLinks = false;           // let the game open http(s) links in the desktop's browser
    bool demo = false;                // the engine's demo scene instead of the game
    bool help = false;
    bool scriptHelp = false;  // prints the script commands
};

struct ParsedOptions {
    ClientOptions options;
    std::string error;  // empty when the command line was good
};

ParsedOptions parseClientOptions(const std::vector<std::string>& args);
std::string clientUsage();

// "640x1136" to 640 and 1136; false for anything else (sizes from 1 to 16384).
bool parseFrameSize(const std::string& text, int& width, int& height);

}  // namespace desktop
