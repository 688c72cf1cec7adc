// gxserver: the stand-in entry server, game server and event socket server.

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "GxServer.h"
#include "engine/base/Log.h"

int main(int argc, char** argv)
{
    const char* environmentSalt = std::getenv("GX_SIGN_SALT");
    auto parsed = parseServerOptions(std::vector<std::string>(argv + 1, argv + argc),
                                     environmentSalt ? std::optional<std::string>(environmentSalt) : std::nullopt);
    if (!parsed.options) {
        std::fprintf(stderr, "gxserver: %s\n\n%s", parsed.error.c_str(), usageText().c_str());
        return 2;
    }
    if (parsed.options->showHelp) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }

    // Block the stop signals before any thread starts, then wait for one of them here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string error;
    auto server = GxServer::start(*parsed.options, error);
    if (!server) {
        std::fprintf(stderr, "gxserver: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", server->readyLine().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    engine::log("gxserver: stopping on signal %d", received);
    server->stop();
    return 0;
}
