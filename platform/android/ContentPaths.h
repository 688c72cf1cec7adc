#pragma once
// Where the library finds its content and keeps its data. A host names the directories before
// the first frame (nativeSetResourcePath, nativeSetWritablePath); without that the content is
// the "resource/" directory beside the library's own "lib/" directory (the build's layout) and
// the data goes to "gxdata/" in the process's working directory. The directories are applied
// once, when the game starts, and logged then.

#include <string>

namespace gxlibrary {

class ContentPaths {
public:
    static ContentPaths& shared();

    void setResourceDirectory(std::string directory) { resource_ = std::move(directory); }
    void setWritableDirectory(std::string directory) { writable_ = std::move(directory); }

    // The directories chosen: the host's, or the defaults.
    std::string resourceDirectory() const;
    std::string writableDirectory() const;

    // Hands both to the engine's files (the writable directory is created) and logs them.
    // False (logged) when the writable directory cannot be created.
    bool apply() const;

private:
    std::string resource_;
    std::string writable_;
};

}  // namespace gxlibrary
