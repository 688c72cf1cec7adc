#pragma once
// Opens web links outside the game on the desktop, with the desktop's own opener (xdg-open).
// Only http and https links are opened, and only when the player asked for it (a flag of the
// desktop host); the program is started with an argument vector, never through a shell, so a
// link cannot run anything. Every refusal is logged with its reason.

#include <functional>
#include <string>
#include <vector>

class GXLinkOpener {
public:
    // Starts a program with its arguments (argv[0] is the program); false when it could not start.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // The launcher defaults to starting the program found on PATH, without a shell.
    explicit GXLinkOpener(bool enabled, Launcher launcher = {});

    // True when the link was handed to the opener.
    bool open(const std::string& url);

    // An absolute http or https URL with a host and no spaces or control characters.
    static bool isWebLink(const std::string& url);
    static bool spawnDetached(const std::vector<std::string>& argv);

private:
    bool enabled_;
    Launcher launcher_;
};
