#pragma once
// The command line of gxserver. Every flag is listed by --help (usageText()).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ServerOptions {
    std::string host = "127.0.0.1";   // listen address; loopback unless told otherwise
    int httpPort = 8600;
    int socketPort = 8601;
    std::uint64_t seed = 1;           // seeds the fight computation
    std::string statePath;            // empty: the world lives in memory only
    bool testControl = false;         // fault injection and test hooks (loopback peers only)
    std::string requestLogPath;       // empty: no request log
    // Request-signing salt shared with the client ("sc" of the first contact). Also read from
    // the environment variable GX_SIGN_SALT; the flag wins.
    std::string signSalt = "gx-standin-salt1";
    // Signs the simulated store's receipts; shared with the client's desktop store. Also read
    // from the environment variable GX_STORE_SECRET; the flag wins. Never logged.
    std::string storeSecret = "gx-standin-store-secret";
    std::string rangesPath;           // picture-number ranges shared with the content generator
    int affiche = 0;                  // notice page id of the "init" answer, 0 = none
    std::vector<std::string> packages{"gx_patch_1.zip"};  // resource packages listed by "init"
    std::string publicHost;           // host written into the server list; empty: --host
    int entryOk = 1;                  // "ok" of the "init" answer: 1, 2, -1002, -1003 or 0
    std::string entryMessage;         // "msg" of the "init" answer
    int sessionSeconds = 24 * 3600;   // a token expires after this much idle time
    std::size_t maxBodyBytes = 64 * 1024;
    int socketIdleSeconds = 180;      // an event socket without a frame for this long is closed
    int storeWaitMs = 2000;           // how long a save waits for a state file locked elsewhere
    bool skipDamagedPlayers = false;  // start without stored players that cannot be read
    bool skipTutorial = false;        // new roles start past the tutorial ("no_guid" 1)
    bool showHelp = false;
};

struct ParsedOptions {
    std::optional<ServerOptions> options;
    std::string error;  // set when options is empty
};

// environmentSalt: the value of GX_SIGN_SALT, or nothing.
ParsedOptions parseServerOptions(const std::vector<std::string>& args,
                                 const std::optional<std::string>& environmentSalt);
std::string usageText();
