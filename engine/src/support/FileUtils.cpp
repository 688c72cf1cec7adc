/*
 * Finds files through an ordered list of search directories, and reads, writes and removes them
 * with POSIX calls. Reading goes through fullPathForFilename, which remembers hits in resolved_,
 * while writing, removing and creating directories use the path as given. Changing the search
 * list, writing or removing empties that cache, since each can change which directory should
 * answer for a name. mutex_ guards the writable path, the search list and the cache, and is
 * released before file contents are read or written.
 */
#include "engine/support/FileUtils.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"

namespace engine {
namespace {

// An empty path stays empty. Adding a slash would turn "the current directory" into the root.
std::string asDirectory(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool isAbsolute(const std::string& name) { return !name.empty() && name.front() == '/'; }

// stat follows symbolic links, so a link to a regular file counts, while a directory of the same
// name does not.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A variable that is unset or holds a relative path is passed over. With only HOME=/home/u set the
// result is /home/u/.local/share/gxclient/. The directory is not created here.
std::string defaultWritablePath() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
        return asDirectory(data) + "gxclient/";
    }
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        return asDirectory(home) + ".local/share/gxclient/";
    }
    return "./";
}

// Reads the whole regular file into `out`; false with errno set otherwise.
template <class Buffer>
bool readWholeFile(const std::string& path, Buffer& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        // A directory can be opened read-only without error, so the type is checked here and
        // turned into an errno the caller can report.
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    if (error != 0) {
        ::close(fd);
        // close may overwrite errno, so the value is saved before it and put back for the caller's
        // message.
        errno = error;
        return false;
    }
    // The size is only a first guess, since reading goes on until read returns 0. For a 10-byte
    // file the buffer is 10, grows to 4106 for the read that finds the end, and is cut back to 10.
    out.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (true) {
        if (done == out.size()) out.resize(done + 4096);  // the file may have grown
        ssize_t got = ::read(fd, out.data() + done, out.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    out.resize(done);
    return true;
}

// An empty file and one that cannot be read both give an empty buffer; only the debug log tells
// them apart.
template <class Buffer>
Buffer readOrEmpty(const std::string& path) {
    Buffer bytes;
    if (readWholeFile(path, bytes)) return bytes;
    logAt(LogLevel::Debug, "cannot read %s: %s", path.c_str(), std::strerror(errno));
    return {};
}

// Writes to a temporary file beside the target and renames it over the target once complete. Being
// in the same directory keeps both on one file system, where rename replaces the name in one step,
// so a reader opening the path gets the old file or the new one, not half of either.
bool writeWholeFile(const char* bytes, size_t size, const std::string& path) {
    // The process id separates processes and the atomic counter separates threads and calls;
    // O_EXCL then refuses a name that exists anyway.
    static std::atomic<unsigned> counter{0};
    const std::string temporary =
        path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        logAt(LogLevel::Error, "cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    size_t done = 0;
    while (done < size) {
        // write may take fewer bytes than offered, so the loop carries on from where it stopped.
        ssize_t put = ::write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) break;
        done += static_cast<size_t>(put);
    }
    int error = done == size ? 0 : errno;
    // close can report a write error that came late, so it is checked before the rename. The first
    // error is the one kept.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    // The old target is untouched by a failure, and only the temporary file has to go.
    if (error != 0) {
        ::unlink(temporary.c_str());
        logAt(LogLevel::Error, "cannot write %s: %s", path.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

}  // namespace

FileUtils::FileUtils() : writablePath_(defaultWritablePath()) {}

FileUtils& FileUtils::shared() {
    static FileUtils files;
    return files;
}

void FileUtils::resetForTests(const std::string& writableDirectory) {
    FileUtils& files = shared();
    std::lock_guard lock(files.mutex_);
    files.writablePath_ = asDirectory(writableDirectory);
    files.searchPaths_.clear();
    files.resolved_.clear();
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard lock(mutex_);
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& directory) {
    std::lock_guard lock(mutex_);
    writablePath_ = asDirectory(directory);
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& directories) {
    std::lock_guard lock(mutex_);
    searchPaths_.clear();
    for (const auto& directory : directories) searchPaths_.push_back(asDirectory(directory));
    resolved_.clear();
}

void FileUtils::addSearchPath(const std::string& directory, bool front) {
    std::lock_guard lock(mutex_);
    // Order decides which file wins when two directories hold the same name, so front lets a
    // directory override those already listed.
    searchPaths_.insert(front ? searchPaths_.begin() : searchPaths_.end(), asDirectory(directory));
    resolved_.clear();
}

void FileUtils::forgetResolvedNames() {
    std::lock_guard lock(mutex_);
    resolved_.clear();
}

// Absolute names skip the search. A name found nowhere comes back unchanged, so opening it then
// tries the working directory.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty() || isAbsolute(filename)) return filename;
    std::lock_guard lock(mutex_);
    if (auto cached = resolved_.find(filename); cached != resolved_.end()) return cached->second;
    for (const auto& directory : searchPaths_) {
        std::string candidate = directory + filename;
        if (isRegularFile(candidate)) {
            // Only hits are remembered. A miss is searched for again each time, so a file that
            // appears later can still be found.
            resolved_.emplace(filename, candidate);
            return candidate;
        }
    }
    return filename;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !filename.empty() && isRegularFile(fullPathForFilename(filename));
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    return readOrEmpty<std::string>(fullPathForFilename(filename));
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
    return readOrEmpty<std::vector<unsigned char>>(fullPathForFilename(filename));
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& path) {
    // The new file may stand in a directory searched earlier than the one remembered for its name.
    forgetResolvedNames();
    return writeWholeFile(data.data(), data.size(), path);
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& path) {
    forgetResolvedNames();
    return writeWholeFile(reinterpret_cast<const char*>(data.data()), data.size(), path);
}

bool FileUtils::removeFile(const std::string& path) {
    forgetResolvedNames();
    if (::unlink(path.c_str()) == 0) return true;
    logAt(LogLevel::Warning, "cannot remove %s: %s", path.c_str(), std::strerror(errno));
    return false;
}

// For "a/b/c" this makes "a", "a/b" and "a/b/c". The search for slashes starts at 1, so the
// leading slash of an absolute path does not give an empty component.
bool FileUtils::createDirectory(const std::string& path, mode_t mode) {
    if (path.empty()) return false;
    // Each missing component in turn, so parents get the same mode as the leaf.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string component = path.substr(0, end);
        // EEXIST is accepted because parents usually exist, but it is also what mkdir reports when
        // a file has that name; the check after the loop tells the two apart for the full path.
        if (::mkdir(component.c_str(), mode) != 0 && errno != EEXIST) {
            logAt(LogLevel::Error, "cannot create directory %s: %s", component.c_str(),
                  std::strerror(errno));
            return false;
        }
        if (end == std::string::npos) break;
    }
    if (!isDirectoryExist(path)) {
        logAt(LogLevel::Error, "cannot create directory %s: a file is in the way", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
