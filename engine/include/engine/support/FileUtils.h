#pragma once
// Where files are: the writable directory the game stores its data in, and the resource search
// paths that relative file names are looked up in, first match wins.
//
// Directory names handed in get a trailing "/" when they lack one (an empty entry stays empty
// and means the working directory). Resolved names are cached until the search paths change or
// a file is written or removed through this class; names that were not found are not cached,
// so a file that appears later is found. Safe to use from any thread.

#include <mutex>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& shared();

    // Ends with "/". The host sets it (the desktop host from --data-dir) before anything
    // stores data; the default is $XDG_DATA_HOME/gxclient/ (~/.local/share/gxclient/).
    std::string getWritablePath() const;
    void setWritablePath(const std::string& directory);

    // The list may hold the same directory more than once.
    std::vector<std::string> getSearchPaths() const;
    void setSearchPaths(const std::vector<std::string>& directories);
    void addSearchPath(const std::string& directory, bool front = false);

    // The first search path holding a regular file of that name, joined with the name; an
    // absolute name as it is; the name itself when no search path holds it.
    std::string fullPathForFilename(const std::string& filename) const;
    // A regular file, found as fullPathForFilename finds it.
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;

    // The whole file, resolved through the search paths and read in binary mode; empty when
    // it is missing or unreadable (logged).
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;

    // Writes the whole file at `path` (not resolved) through a temporary file renamed into
    // place, so a reader never sees half a file. False (logged) on failure.
    bool writeStringToFile(const std::string& data, const std::string& path);
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& path);
    bool removeFile(const std::string& path);

    // Creates the directory and its missing parents with `mode`, less the process's umask.
    // An existing directory counts as success; failure is logged.
    bool createDirectory(const std::string& path, mode_t mode = 0700);

    // For code that replaces resource files on its own: later lookups search again.
    void forgetResolvedNames();

    // Tests: no search paths, an empty cache and the given writable directory.
    static void resetForTests(const std::string& writableDirectory);

private:
    FileUtils();

    mutable std::mutex mutex_;
    std::string writablePath_;
    std::vector<std::string> searchPaths_;
    mutable std::unordered_map<std::string, std::string> resolved_;
};

}  // namespace engine
