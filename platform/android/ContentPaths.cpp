/*
 * Settles the content and data directories, where a directory set by the host wins over a default
 * worked out at the time of the call, and hands them to the engine's file layer.
 */
#include "ContentPaths.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/support/FileUtils.h"

namespace gxlibrary {

namespace {

// The file this code was loaded from: libgxgame.so for a Java host.
std::filesystem::path ownFile() {
    Dl_info info{};
    // The address of this very function leads dladdr to the library that contains it. If that
    // fails, the empty path makes the default content directory a relative "resource".
    if (dladdr(reinterpret_cast<void*>(&ownFile), &info) == 0 || !info.dli_fname) return {};
    std::error_code error;
    std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::filesystem::path(info.dli_fname) : file;
}

}  // namespace

ContentPaths& ContentPaths::shared() {
    static ContentPaths paths;
    return paths;
}

std::string ContentPaths::resourceDirectory() const {
    if (!resource_.empty()) return resource_;
    // Two steps up, from the file to its directory and on to that one's parent:
    // /app/lib/libgxgame.so gives /app/resource.
    return (ownFile().parent_path().parent_path() / "resource").string();
}

std::string ContentPaths::writableDirectory() const {
    if (!writable_.empty()) return writable_;
    std::error_code error;
    return (std::filesystem::current_path(error) / "gxdata").string();
}

bool ContentPaths::apply() const {
    const std::string resource = resourceDirectory();
    const std::string writable = writableDirectory();
    auto& files = engine::FileUtils::shared();
    files.setWritablePath(writable);
    // Without a writable directory the start fails before the search path is added, whereas
    // missing content below only brings a warning.
    if (!files.createDirectory(files.getWritablePath())) {
        engine::logAt(engine::LogLevel::Error, "library: cannot create the writable directory %s", writable.c_str());
        return false;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(resource, error)) {
        engine::logAt(engine::LogLevel::Warning, "library: the content directory %s does not exist", resource.c_str());
    }
    files.addSearchPath(resource);
    engine::log("library: content from %s, data in %s", resource.c_str(), files.getWritablePath().c_str());
    return true;
}

}  // namespace gxlibrary
