/*
 * Hands a web link to the desktop's opener once two checks pass: the enabled flag, then isWebLink.
 * The launcher does the starting, and is spawnDetached unless the constructor received another. A
 * true result from open means the launcher reported a start, not that a page appeared.
 */
#include "Platform/GXLinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "engine/base/Log.h"

extern char** environ;

GXLinkOpener::GXLinkOpener(bool enabled, Launcher launcher)
    : enabled_(enabled), launcher_(launcher ? std::move(launcher) : Launcher(&GXLinkOpener::spawnDetached)) {}

bool GXLinkOpener::isWebLink(const std::string& url) {
    std::string lower(url.size(), '\0');
    // The unsigned char parameter matters because tolower is undefined for negative values, which
    // bytes above 0x7F can be as plain char.
    std::transform(url.begin(), url.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    size_t hostStart;
    if (lower.rfind("http://", 0) == 0) {
        hostStart = 7;
    } else if (lower.rfind("https://", 0) == 0) {
        hostStart = 8;
    } else {
        return false;
    }
    if (hostStart >= url.size() || url[hostStart] == '/') return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

bool GXLinkOpener::open(const std::string& url) {
    if (!enabled_) {
        engine::log("desktop: not opening %s (links open only with --open-links)", url.c_str());
        return false;
    }
    if (!isWebLink(url)) {
        engine::logAt(engine::LogLevel::Warning, "desktop: refusing to open \"%s\": not an http or https link",
                      url.c_str());
        return false;
    }
    if (!launcher_({"xdg-open", url})) {
        engine::logAt(engine::LogLevel::Warning, "desktop: xdg-open could not be started for %s", url.c_str());
        return false;
    }
    engine::log("desktop: opened %s", url.c_str());
    return true;
}

bool GXLinkOpener::spawnDetached(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers borrow the strings in argv without copying, so argv must outlive the spawn
    // call.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp returns an error number rather than -1, so any nonzero value is a failure.
    if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // The opener returns at once; someone must collect its exit status.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}
