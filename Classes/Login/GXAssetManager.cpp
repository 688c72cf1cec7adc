/*
 * Fetches a zip package on a worker thread, unpacks it aside, moves the result into the storage
 * directory and tells a delegate how it went. Starting an update copies the settings into a job
 * for the worker, which downloads, unpacks and ends by queuing one final message. The helper
 * empties that queue on the scheduler's updates, one message at a time, so delegate calls stay off
 * the worker. After a success it registers the storage path and deletes the zip before the
 * delegate hears of it. Destroying the manager cancels the work and waits for the thread.
 */
#include "Login/GXAssetManager.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/support/FileUtils.h"

namespace {

constexpr const char* kTemporaryPackageName = "vellum-update-temp-package.zip";
constexpr size_t kFileNameBufferSize = 512;
constexpr size_t kCopyChunkSize = 8192;

// Paths here are joined by plain concatenation, so "data" has to become "data/". An empty path
// stays empty, since a slash alone would name the root directory.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

constexpr const char* kStagingDirectoryName = ".unpacking/";

// Like std::filesystem::create_directories, with every new directory private to the player.
bool createDirectories(const std::filesystem::path& path) {
    // Grows one part at a time: "a/b/c" asks for "a", then "a/b", then "a/b/c". Leading parts
    // usually exist already, so createDirectory has to accept an existing directory.
    std::filesystem::path made;
    for (const std::filesystem::path& part : path) {
        made /= part;
        if (!GXAssetManager::createDirectory(made.string())) return false;
    }
    return true;
}

// Moves what the staging directory holds into the storage directory, replacing files of the
// same name. A path whose directories in the storage are links is refused: nothing is moved
// through a link.
bool moveIntoStorage(const std::filesystem::path& staging, const std::filesystem::path& storage) {
    namespace fs = std::filesystem;
    // Shared by the listing and the loop: a listing that fails part way stops the loop before
    // anything is moved and is logged at the end.
    std::error_code error;
    // Listed first: the directory is not changed while it is read.
    std::vector<fs::directory_entry> staged;
    for (auto it = fs::recursive_directory_iterator(staging, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        staged.push_back(*it);
    // The recursive listing gives a directory before its contents, so a file's target directory
    // has been made by the time the file is moved.
    for (const fs::directory_entry& item : staged) {
        if (error) break;
        const fs::path relative = fs::relative(item.path(), staging, error);
        if (error) break;
        fs::path target = storage;
        // Every step of the way is checked, not just the last: for "img/a.png" first "img" in the
        // storage, then "img/a.png" itself.
        for (const fs::path& part : relative) {
            target /= part;
            if (fs::is_symlink(fs::symlink_status(target, error))) {
                engine::logAt(engine::LogLevel::Warning, "refusing to install %s: %s is a link", relative.c_str(),
                              target.c_str());
                return false;
            }
        }
        // This call also resets the error code, which the link check may have set for a target
        // that does not exist yet.
        if (item.is_directory(error)) {
            if (!createDirectories(target)) error = std::make_error_code(std::errc::io_error);
        } else {
            // Staging lies inside the storage directory, so this is normally a move within one
            // file system, which replaces an old file in a single step.
            fs::rename(item.path(), target, error);
        }
        if (error) {
            engine::log("can not install %s: %s", target.c_str(), error.message().c_str());
            return false;
        }
    }
    if (error) engine::log("can not install the package: %s", error.message().c_str());
    return !error;
}

// A write may take fewer bytes than it was given: if 5000 of 8192 are taken, the next round offers
// the remaining 3192. An interrupted call is tried again; on other errors errno is left for the
// caller's log.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// libcurl's global setup should happen once and before other threads use the library. checkUpdate
// calls this ahead of starting the worker, and the flag covers several managers in one process.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the transfer's callbacks need, on the worker thread.
struct TransferState {
    GXAssetManager::Helper* helper = nullptr;
    const std::atomic<bool>* cancelled = nullptr;
    std::FILE* file = nullptr;
    // Below any real percentage, so the first report, even 0, counts as a change and is sent.
    int lastPercent = -1;
    std::uint64_t written = 0;
    std::uint64_t maxBytes = 0;
    // Tells a refusal for size apart from a failed disk write, since libcurl reports both as the
    // same write error.
    bool tooLarge = false;
};

// Returning less than was given ends the transfer with a write error.
size_t writeToFile(char* data, size_t size, size_t count, void* userdata) {
    auto* state = static_cast<TransferState*>(userdata);
    // Counted before writing, so the chunk that crosses the limit never reaches the file. With a
    // limit of 1000 and 900 already counted, a chunk of 200 ends the transfer, while one of
    // exactly 100 passes.
    state->written += size * count;
    if (state->written > state->maxBytes) {
        state->tooLarge = true;
        return 0;
    }
    // fwrite counts items, libcurl expects bytes. A full disk gives a smaller number and so ends
    // the transfer too.
    return std::fwrite(data, size, count, state->file) * size;
}

int reportProgress(void* userdata, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* state = static_cast<TransferState*>(userdata);
    if (*state->cancelled) return 1;  // aborts the transfer
    // The total is 0 until the server has said how long the package is.
    int percent = total > 0 ? static_cast<int>(static_cast<double>(now) / static_cast<double>(total) * 100) : 0;
    // Fractions are dropped, so 999 of 1000 bytes still reads 99.
    if (percent > 100) percent = 100;
    // libcurl calls back many times a second; only a change is worth a frame of the display.
    if (percent == state->lastPercent) return 0;
    state->lastPercent = percent;
    GXAssetManager::Message message;
    message.kind = GXAssetManager::Message::Progress;
    message.percent = percent;
    state->helper->sendMessage(message);
    engine::log("downloading... %d%%", percent);
    return 0;
}

}  // namespace

// --- Helper -------------------------------------------------------------------------------

GXAssetManager::Helper::Helper(GXAssetManager& manager) : manager_(manager) {
    // The callback holds a bare pointer to this helper, so the destructor must unschedule it
    // before the object goes.
    engine::Director::getInstance()->getScheduler().scheduleUpdate(this, 0, [this](float dt) { update(dt); });
}

GXAssetManager::Helper::~Helper() { engine::Director::getInstance()->getScheduler().unscheduleUpdate(this); }

// Called from the worker as well as through sendErrorMessage, hence the lock. The queue is first
// in, first out, so the final result arrives after the progress messages sent before it.
void GXAssetManager::Helper::sendMessage(Message message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
}

size_t GXAssetManager::Helper::pendingMessages() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

// Delivers at most one message per call; the rest wait for later updates.
void GXAssetManager::Helper::update(float) {
    Message message;
    {
        std::lock_guard lock(mutex_);
        if (messages_.empty()) return;
        message = messages_.front();
        messages_.pop_front();
    }
    // The lock is already released here, so a delegate whose reaction queues another message does
    // not block on it.
    GXAssetManagerDelegateProtocol* delegate = manager_.getDelegate();
    switch (message.kind) {
    case Message::Progress:
        if (delegate) delegate->onProgress(message.percent);
        break;
    case Message::Error:
        if (delegate) delegate->onError(message.code);
        break;
    case Message::Success:
        handleUpdateSucceed();
        break;
    }
}

// The delegate is told last because it may change the storage path for the next package, and the
// two steps before still need the path of this one.
void GXAssetManager::Helper::handleUpdateSucceed() {
    manager_.setSearchPath();
    const std::string temporary = manager_.temporaryPackagePath();
    if (std::remove(temporary.c_str()) != 0) engine::log("can not remove downloaded zip file %s", temporary.c_str());
    // The delegate may move the updater on to the next package from here.
    const std::string version = manager_.getPackageVersion();
    // The version is a local copy, so the pointer stays valid during the call even if the delegate
    // sets a new version.
    if (GXAssetManagerDelegateProtocol* delegate = manager_.getDelegate()) delegate->onSuccess(version.c_str());
}

// --- GXAssetManager -----------------------------------------------------------------------

void GXAssetManager::CurlHandleDeleter::operator()(void* handle) const { curl_easy_cleanup(handle); }

GXAssetManager::GXAssetManager(const std::string& packageUrl, const std::string& packageVersion,
                               const std::string& storagePath)
    : packageUrl_(packageUrl), packageVersion_(packageVersion), storagePath_(withTrailingSlash(storagePath)) {
    engine::log("_storagePath====%s", storagePath_.c_str());
    helper_ = std::make_unique<Helper>(*this);
}

// The flag goes up before the join, or the wait could last for the whole package. The worker looks
// at it in the transfer's progress callback and before each zip entry. The join itself is
// required: the thread uses this object and its helper, and destroying a joinable std::thread ends
// the process.
GXAssetManager::~GXAssetManager() {
    cancelled_ = true;
    if (worker_.joinable()) worker_.join();
}

void GXAssetManager::setStoragePath(const std::string& path) { storagePath_ = withTrailingSlash(path); }

std::string GXAssetManager::temporaryPackagePath() const { return storagePath_ + kTemporaryPackageName; }

// Leaves a fresh curl handle in curl_ for update() to move into the job. The delegate can still
// veto the update, in which case the handle is freed at once.
bool GXAssetManager::checkUpdate() {
    initCurlOnce();
    curl_.reset(curl_easy_init());
    if (!curl_) {
        engine::log("can not init curl");
        return false;
    }
    if (delegate_ && !delegate_->checkUpdate()) {
        curl_.reset();
        return false;
    }
    return true;
}

bool GXAssetManager::update() {
    if (running_) return false;
    if (worker_.joinable()) worker_.join();  // finished already; it only has to be collected
    // The text ".zip" may stand anywhere in the address, so "pack.zip?v=2" is accepted as well.
    if (packageUrl_.empty() || packageUrl_.find(".zip") == std::string::npos) {
        engine::log(" no package url, or the package is not a zip file");
        return false;
    }
    if (!checkUpdate()) return false;
    // Set before the thread exists. Set afterwards, it could overwrite the false of a worker that
    // had already finished, and every later update would be turned away.
    running_ = true;
    // The worker gets its own copies: the main thread may change the settings for the next package.
    worker_ = std::thread(&GXAssetManager::run, this,
                          Job{std::move(curl_), packageUrl_, storagePath_, connectionTimeout_, limits_});
    return true;
}

void GXAssetManager::run(Job job) {
    const std::string file = job.storagePath + kTemporaryPackageName;
    Message final;  // success unless a step fails
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        engine::log("can not create file %s", file.c_str());
        final = {Message::Error, 0, CREATE_FILE};
    } else {
        // download() closes the file on every path, so it must not be used or closed again here.
        const Download downloaded = download(job, out);
        job.curl.reset();
        if (downloaded == Download::TooLarge)
            final = {Message::Error, 0, UNCOMPRESS};  // the content, not the network, is at fault
        else if (downloaded == Download::Failed)
            final = {Message::Error, 0, NETWORK};
        else if (!uncompress(file, job.storagePath, job.limits))
            final = {Message::Error, 0, UNCOMPRESS};
        // A failed package leaves nothing behind; a good one's download goes on the main thread.
        if (final.kind == Message::Error && std::remove(file.c_str()) != 0 && errno != ENOENT)
            engine::log("can not remove downloaded zip file %s", file.c_str());
    }
    // Finished first, reported second: the delegate may start the next update when it hears.
    running_ = false;
    helper_->sendMessage(final);
}

// Runs on the worker and blocks until the transfer ends, which is why the state and the error
// buffer can live on the stack while libcurl holds pointers to them.
GXAssetManager::Download GXAssetManager::download(const Job& job, std::FILE* file) {
    void* curl = job.curl.get();
    TransferState state;
    state.helper = helper_.get();
    state.cancelled = &cancelled_;
    state.file = file;
    state.maxBytes = job.limits.maxDownloadBytes;
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    // Other schemes libcurl knows, such as file or ftp, are turned down.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which does not work well with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);  // an error page is not a package
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(job.connectionTimeout));
    // No limit on the whole transfer (packages can be large), but a server that stalls for
    // half a minute fails the package, so the player is not left without menus.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    // This acts on the size the server announces; writeToFile counts the bytes for a server that
    // announces none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.limits.maxDownloadBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    // Progress callbacks are off by default, and without them there would be neither percentages
    // nor a way to cancel the transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    const CURLcode result = curl_easy_perform(curl);
    // Closing flushes what is still buffered, so a full disk may show only here. It comes before
    // the returns below so that each of them leaves the file closed.
    const bool closed = std::fclose(file) == 0;
    // Checked before the general result, because a refusal by writeToFile comes back as a write
    // error and would otherwise pass for a failed download.
    if (state.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        engine::logAt(engine::LogLevel::Warning, "refusing package %s: it is larger than %llu bytes", job.url.c_str(),
                      static_cast<unsigned long long>(job.limits.maxDownloadBytes));
        return Download::TooLarge;
    }
    if (result != CURLE_OK) {
        engine::log("error when download package: %s", error[0] ? error : curl_easy_strerror(result));
        return Download::Failed;
    }
    if (!closed) {
        engine::log("error when download package: the file could not be completed");
        return Download::Failed;
    }
    engine::log("succeed downloading package %s", job.url.c_str());
    return Download::Done;
}

bool GXAssetManager::uncompress(const std::string& file, const std::string& storagePath,
                                const GXPackageLimits& limits) {
    // Unpacked aside first and moved into place only when every entry passed, so a refused
    // package leaves the storage as it was.
    const std::string staging = storagePath + kStagingDirectoryName;
    std::error_code error;
    // Clears what an interrupted run may have left, or its files would be moved into the storage
    // along with this package.
    std::filesystem::remove_all(staging, error);
    // Each step runs only if the one before succeeded, so nothing is moved unless the whole
    // package was unpacked.
    const bool ok = createDirectory(staging) && unpackInto(file, staging, limits) &&
                    moveIntoStorage(staging, storagePath);
    std::filesystem::remove_all(staging, error);
    if (ok) engine::log("end uncompressing");
    return ok;
}

bool GXAssetManager::unpackInto(const std::string& file, const std::string& staging, const GXPackageLimits& limits) {
    std::error_code sizeError;
    const auto downloadBytes = std::filesystem::file_size(file, sizeError);
    unzFile zip = unzOpen64(file.c_str());
    if (!zip) {
        engine::log("can not open downloaded zip file %s", file.c_str());
        return false;
    }
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
        engine::log("can not read file global info of %s", file.c_str());
        unzClose(zip);
        return false;
    }
    engine::log("file global info of %s", file.c_str());
    engine::log("start uncompressing");

    GXPackageBudget budget(limits, sizeError ? 0 : downloadBytes);
    std::vector<char> buffer(kCopyChunkSize);
    // Stays true for a package without entries: the loop is skipped and the result is a success.
    bool ok = true;
    for (ZPOS64_T index = 0; ok && index < global.number_entry; ++index) {
        if (cancelled_) {
            ok = false;
            break;
        }
        unz_file_info64 info{};
        // Holds 511 characters and the closing zero, so a name of 511 passes and one of 512 is
        // refused.
        char name[kFileNameBufferSize] = {};
        // A name that does not fit would be cut short and could name another place.
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof name) {
            engine::log("can not read file info");
            ok = false;
            break;
        }
        const GXPackageEntry entry{name, info.uncompressed_size, static_cast<std::uint32_t>(info.version),
                                   static_cast<std::uint32_t>(info.external_fa)};
        // Asked before the name is used for any path and before anything is written for this
        // entry. One refusal ends the whole package.
        if (std::string refusal = budget.admit(entry); !refusal.empty()) {
            engine::logAt(engine::LogLevel::Warning, "refusing package entry %s: %s", entry.name.c_str(), refusal.c_str());
            ok = false;
            break;
        }
        const std::string target = staging + entry.name;
        if (entry.isDirectory()) {
            if (!createDirectories(target)) {
                engine::log("can not create directory %s", target.c_str());
                ok = false;
                break;
            }
        } else {
            if (unzOpenCurrentFile(zip) != UNZ_OK) {
                engine::log("can not open file %s", entry.name.c_str());
                ok = false;
                break;
            }
            // The staging directory is new, so a file's directories are made here as needed.
            createDirectories(std::filesystem::path(target).parent_path());  // the open says if it failed
            // The open fails if the last part of the path is a link. A second entry of the same
            // name empties the file and writes it anew.
            const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (out < 0) {
                engine::log("can not open destination file %s", target.c_str());
                // The output never opened, so only the zip entry has to be closed here; the
                // archive itself is closed after the loop.
                unzCloseCurrentFile(zip);
                ok = false;
                break;
            }
            for (;;) {
                const int read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
                if (read < 0) {
                    engine::log("can not read zip file %s, error code is %d", entry.name.c_str(), read);
                    ok = false;
                    break;
                }
                if (read == 0) break;
                // Counts the bytes that really come out, before they are written, because the size
                // admitted earlier is just what the entry declares.
                if (std::string refusal = budget.take(static_cast<std::uint64_t>(read)); !refusal.empty()) {
                    engine::logAt(engine::LogLevel::Warning, "refusing package entry %s: %s", entry.name.c_str(),
                                  refusal.c_str());
                    ok = false;
                    break;
                }
                if (!writeAll(out, buffer.data(), static_cast<size_t>(read))) {
                    engine::log("can not write file %s: %s", target.c_str(), std::strerror(errno));
                    ok = false;
                    break;
                }
            }
            // The close comes first in the condition so that it runs after a failure too; testing
            // ok second keeps a later error from being logged on top of the first.
            if (::close(out) != 0 && ok) {
                engine::log("can not write file %s: %s", target.c_str(), std::strerror(errno));
                ok = false;
            }
            // Closing checks the entry's checksum: a damaged entry fails here.
            if (unzCloseCurrentFile(zip) != UNZ_OK && ok) {
                engine::log("can not read zip file %s, error code is %d", entry.name.c_str(), UNZ_CRCERROR);
                ok = false;
            }
            if (!ok) break;
        }
        // There is no step after the last entry: minizip answers it with an end-of-list code,
        // which would make a complete package fail.
        if (index + 1 < global.number_entry && unzGoToNextFile(zip) != UNZ_OK) {
            engine::log("can not read next file");
            ok = false;
        }
    }
    unzClose(zip);
    return ok;
}

// Mode 0700 leaves the directory open to its owner alone.
bool GXAssetManager::createDirectory(const std::string& path) {
    return engine::FileUtils::shared().createDirectory(path, 0700);
}

void GXAssetManager::setSearchPath() { engine::FileUtils::shared().addSearchPath(storagePath_, true); }

// Goes through the queue like the worker's messages, so the delegate hears of the error on a later
// update and not inside this call.
void GXAssetManager::sendErrorMessage(ErrorCode code) {
    Message message;
    message.kind = Message::Error;
    message.code = code;
    helper_->sendMessage(message);
}
