/*
 * Loads and stores a small JSON record so that a reader meets either a complete file or none. read
 * turns a missing, oversized or malformed file into an empty result, and write goes through a
 * temporary file beside the target, whose directory is synced last.
 */
#include "Platform/GXDesktopIdentity.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/support/FileUtils.h"

namespace {

// A file far larger than an identity is not one.
constexpr std::streamoff kMaxFileBytes = 4096;

// The rename is durable only once the directory holding it is synced too.
void syncDirectoryOf(const std::string& path) {
    // The slash is kept: "/data/x.json" gives "/data/", and "/x.json" gives "/" instead of an
    // empty name. A bare file name gives ".".
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Not reported as a failure, since the new file is already in place by now.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string GXDesktopIdentity::defaultPath() { return engine::FileUtils::shared().getWritablePath() + kFileName; }

std::optional<GXDesktopIdentity> GXDesktopIdentity::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    if (in.tellg() > kMaxFileBytes) {
        engine::logAt(engine::LogLevel::Warning, "desktop: %s is too large to be an identity; ignored", path.c_str());
        return std::nullopt;
    }
    in.seekg(0);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // With exceptions off, damaged or empty text yields a discarded value, which is not an object
    // and so ends in the warning below.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("udid") || !json["udid"].is_string()) {
        engine::logAt(engine::LogLevel::Warning, "desktop: %s is not a readable identity; ignored", path.c_str());
        return std::nullopt;
    }
    GXDesktopIdentity identity;
    identity.deviceId = json["udid"].get<std::string>();
    if (json.contains("ltoken") && json["ltoken"].is_string()) identity.platformToken = json["ltoken"].get<std::string>();
    return identity;
}

bool GXDesktopIdentity::write(const std::string& path) const {
    const std::string text = nlohmann::json{{"udid", deviceId}, {"ltoken", platformToken}}.dump() + "\n";
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Once fdopen succeeds, the stream owns the descriptor and fclose closes it; only the failure
    // branch closes it by hand.
    std::FILE* out = fd < 0 ? nullptr : ::fdopen(fd, "w");
    if (!out) {
        engine::logAt(engine::LogLevel::Error, "desktop: cannot write %s: %s", temporary.c_str(), std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return false;
    }
    // The order matters: fflush hands the buffered bytes to the system, and fsync can only sync
    // what has arrived there.
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0 &&
                         ::fsync(fd) == 0;
    // Saved at once, because fclose may overwrite errno before the log line uses it.
    const int writeError = errno;
    const bool closed = std::fclose(out) == 0;
    // The tests stop at the first failure, so rename runs only after a complete write and close,
    // and the old file survives any earlier error.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        engine::logAt(engine::LogLevel::Error, "desktop: cannot store the identity in %s: %s", path.c_str(),
                      std::strerror(written ? errno : writeError));
        std::remove(temporary.c_str());
        return false;
    }
    syncDirectoryOf(path);
    return true;
}
