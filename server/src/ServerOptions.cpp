/*
 * Turns the command-line arguments into a ServerOptions or a single error text, and holds the help
 * text. Values are laid over each other in order: the struct's defaults, the built-in ranges path,
 * the environment, then the flags, so the later source wins. Parsing ends at the first bad
 * argument and then returns no options at all. Nothing is printed here; showHelp only tells the
 * caller that help was asked for.
 */
#include "ServerOptions.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>

#ifndef GX_DEFAULT_RANGES_FILE
// Used only when the build does not define the macro. Being relative, this path depends on the
// working directory.
#define GX_DEFAULT_RANGES_FILE "resource/ranges.json"
#endif

namespace {

// Accepts a number only when it fills the whole text. from_chars skips no blanks and takes no plus
// sign, and a value too large for T sets ec. A minus sign is refused for unsigned targets such as
// the seed.
template <typename T>
bool parseNumber(const std::string& text, T& out)
{
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The ptr test refuses trailing text: for "80x" parsing succeeds with 80 but stops at the x.
    return !text.empty() && ec == std::errc{} && ptr == text.data() + text.size();
}

// Port 0 passes, as it asks for any free port. For 65536 out is already written when the range
// test fails, which does no harm because the caller then drops the options.
bool parsePort(const std::string& text, int& out)
{
    return parseNumber(text, out) && out >= 0 && out <= 65535;
}

// Empty items are dropped: "a,,b" gives a and b, and an empty text gives an empty list, which is
// how --packages asks for none. Blanks around a name are kept.
std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) items.push_back(text.substr(start, end - start));
        // After the last item end is text.size(), so start passes the end and the loop stops.
        start = end + 1;
    }
    return items;
}

}  // namespace

// Written by hand, apart from the setter table and the defaults in ServerOptions, so a new flag or
// a changed default must be entered here too.
std::string usageText()
{
    return
        "usage: gxserver [options]\n"
        "Stand-in entry server, game server and event socket server for local play and tests.\n"
        "\n"
        "  --host ADDR            IPv4 listen address (default 127.0.0.1: loopback only)\n"
        "  --http-port N          HTTP port of the entry and game server (default 8600, 0 = any free)\n"
        "  --socket-port N        TCP port of the event socket server (default 8601, 0 = any free)\n"
        "  --public-host ADDR     address written into the server list, package URLs and the\n"
        "                         event socket's \"socket_host\" (dotted IPv4; default: --host)\n"
        "  --seed N               seed of the fight computation (default 1)\n"
        "  --state FILE           keep the world in this SQLite file (default: in memory only)\n"
        "  --salt TEXT            request-signing salt of the first contact (default: GX_SIGN_SALT\n"
        "                         from the environment, else the local-play salt)\n"
        "  --store-secret TEXT    signs the simulated store's receipts (default: GX_STORE_SECRET\n"
        "                         from the environment, else the local-play secret)\n"
        "  --ranges FILE          picture-number ranges shared with the content generator\n"
        "                         (default: resource/ranges.json of the source tree)\n"
        "  --packages LIST        comma-separated resource packages named by \"init\"\n"
        "                         (default gx_patch_1.zip; empty: none)\n"
        "  --affiche N            notice page id named by \"init\" (default 0: no notice)\n"
        "  --entry-ok N           \"ok\" of the first-contact answer: 1, 2, -1002, -1003 or 0 (default 1)\n"
        "  --entry-msg TEXT       \"msg\" of the first-contact answer (default none)\n"
        "  --session-seconds N    idle seconds after which a token expires (default 86400)\n"
        "  --max-body N           largest accepted request body in bytes, however it is sent\n"
        "                         (default 65536)\n"
        "  --socket-idle-seconds N  close an event socket that sent no frame for N seconds\n"
        "                         (default 180: three of the client's heartbeats)\n"
        "  --store-wait-ms N      how long a save waits for a state file that another program\n"
        "                         holds locked before the request fails (default 2000)\n"
        "  --skip-damaged-players start without stored players that cannot be read (they are\n"
        "                         named in the log and kept in the file); by default such a\n"
        "                         player stops the start\n"
        "  --skip-tutorial        new roles start past the tutorial (\"no_guid\" 1); by default\n"
        "                         a new role is led through it\n"
        "  --request-log FILE     append every request as one JSON line, secrets masked\n"
        "  --test-control         enable fault injection and test hooks under /_test/ (loopback\n"
        "                         peers only; off by default)\n"
        "  --help                 print this text and exit\n"
        "\n"
        "When ready, prints: gxserver listening http=PORT socket=PORT\n";
}

// args must not include the program name, since the first element is already read as an option.
ParsedOptions parseServerOptions(const std::vector<std::string>& args,
                                 const std::optional<std::string>& environmentSalt)
{
    ServerOptions options;
    options.rangesPath = GX_DEFAULT_RANGES_FILE;
    // An empty variable counts as unset, so the default salt stays. The flags are read later and
    // can still replace it.
    if (environmentSalt && !environmentSalt->empty()) options.signSalt = *environmentSalt;
    // The pointer is tested before its first character, because getenv returns null for an unset
    // variable.
    if (const char* secret = std::getenv("GX_STORE_SECRET"); secret && *secret) options.storeSecret = secret;

    using Setter = std::function<bool(const std::string&)>;
    // Flags that take a value. Each setter writes its field first and then says whether the value
    // is acceptable; a refused value never gets out, because the parse then returns no options.
    // The setters hold references to the local options, so the table must not outlive this call.
    // Flags without a value are handled in the loop, as an entry here would swallow the next
    // argument.
    const std::map<std::string, Setter> valued = {
        {"--host", [&](const std::string& v) { options.host = v; return !v.empty(); }},
        {"--http-port", [&](const std::string& v) { return parsePort(v, options.httpPort); }},
        {"--socket-port", [&](const std::string& v) { return parsePort(v, options.socketPort); }},
        {"--public-host", [&](const std::string& v) { options.publicHost = v; return !v.empty(); }},
        {"--seed", [&](const std::string& v) { return parseNumber(v, options.seed); }},
        {"--state", [&](const std::string& v) { options.statePath = v; return !v.empty(); }},
        {"--salt", [&](const std::string& v) { options.signSalt = v; return !v.empty(); }},
        {"--store-secret", [&](const std::string& v) { options.storeSecret = v; return !v.empty(); }},
        {"--ranges", [&](const std::string& v) { options.rangesPath = v; return !v.empty(); }},
        {"--packages", [&](const std::string& v) { options.packages = splitList(v); return true; }},
        {"--affiche", [&](const std::string& v) { return parseNumber(v, options.affiche) && options.affiche >= 0; }},
        {"--entry-ok", [&](const std::string& v) { return parseNumber(v, options.entryOk); }},
        {"--entry-msg", [&](const std::string& v) { options.entryMessage = v; return true; }},
        {"--session-seconds",
         [&](const std::string& v) { return parseNumber(v, options.sessionSeconds) && options.sessionSeconds > 0; }},
        {"--max-body",
         [&](const std::string& v) { return parseNumber(v, options.maxBodyBytes) && options.maxBodyBytes > 0; }},
        {"--socket-idle-seconds",
         [&](const std::string& v) { return parseNumber(v, options.socketIdleSeconds) && options.socketIdleSeconds > 0; }},
        {"--store-wait-ms",
         [&](const std::string& v) { return parseNumber(v, options.storeWaitMs) && options.storeWaitMs >= 0; }},
        {"--request-log", [&](const std::string& v) { options.requestLogPath = v; return !v.empty(); }},
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, so a later unknown option still gives an error.
            options.showHelp = true;
            continue;
        }
        if (arg == "--test-control") {
            options.testControl = true;
            continue;
        }
        if (arg == "--skip-damaged-players") {
            options.skipDamagedPlayers = true;
            continue;
        }
        if (arg == "--skip-tutorial") {
            options.skipTutorial = true;
            continue;
        }
        auto setter = valued.find(arg);
        // Names must match exactly and the value is a separate argument: "--seed=5" is an unknown
        // option, "--seed" "5" sets the seed.
        if (setter == valued.end()) return {std::nullopt, "unknown option " + arg};
        if (i + 1 >= args.size()) return {std::nullopt, arg + " needs a value"};
        // The increment consumes the value, whatever it looks like: "--host" followed by "--help"
        // sets the host to "--help". A repeated flag overwrites the earlier value.
        if (!setter->second(args[++i])) return {std::nullopt, "bad value for " + arg + ": " + args[i]};
    }
    return {options, {}};
}
