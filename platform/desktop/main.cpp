// gxclient: the desktop host of the game. See ClientOptions.h for the command line and
// Script.h for the script commands.

#include <cstdio>
#include <string>
#include <vector>

#include "ClientOptions.h"
#include "DemoScene.h"
#include "DesktopHost.h"
#include "GameLaunch.h"
#include "Script.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    desktop::ParsedOptions parsed = desktop::parseClientOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "gxclient: %s\n%s", parsed.error.c_str(), desktop::clientUsage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(desktop::clientUsage().c_str(), stdout);
        return 0;
    }
    if (parsed.options.scriptHelp) {
        std::fputs(desktop::scriptHelp().c_str(), stdout);
        return 0;
    }
    desktop::DesktopHost host(parsed.options);
    if (parsed.options.demo) return host.run(desktop::createDemoScene);
    return desktop::runGame(host, parsed.options);
}
