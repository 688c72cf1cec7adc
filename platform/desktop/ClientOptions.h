#pragma once
// The command line of gxclient:
//   gxclient [--entry URL] [--headless] [--size WxH] [--data-dir DIR] [--script FILE]
//            [--screenshot-dir DIR] [--exit-after SECONDS] [--account NAME] [--open-links] [--demo]
// Flags take their value as the next argument or after "=" (--size=640x1136).

#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct ClientOptions {
    std::string entry;  // the entry server's base URL; empty: the build's default
    bool headless = false;
    int width = 640, height = 1136;  // the frame, in pixels
    std::string dataDir;             // the writable directory; empty: the engine's per-user default
    std::string script;
    std::string screenshotDir = ".";
    std::optional<double> exitAfter;  // seconds
    std::string account;              // the local platform account; empty: one per data directory
    bool openLinks = false;           // let the game open http(s) links in the desktop's browser
    bool demo = false;                // the engine's demo scene instead of the game
    bool help = false;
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
