#pragma once
// The resource package updater: downloads one zip package over HTTP, unpacks it into the
// storage directory and puts that directory first in the resource search paths, so the
// package's files win over the installed ones.
//
// The transfer and the unpacking run on a worker thread. Everything the delegate hears
// (progress, one error or one success) goes through a locked queue that the main thread
// drains one message per frame, so the delegate is only ever called on the main thread.
// Each update ends with exactly one success or one error, queued after the worker has marked
// itself finished, so the delegate may start the next update from onSuccess or onError.
// Progress is reported when the whole percent changes (0 while the size is unknown). The
// queue is drained by the director's scheduler: make the updater after any Director::reset().
// The transfer allows ConnectionTimeout seconds to connect, follows no other protocol than
// HTTP(S), and takes an HTTP error status for a failed transfer.
//
// Unpacking checks every entry (GXPackageEntryCheck.h: names inside the storage directory,
// plain files and directories only, bounded sizes, in all and against the download) and
// unpacks into a staging directory inside the storage first; only a package whose every entry
// passed is moved into place (never through a link already in the storage). Any failure
// reports UNCOMPRESS (or the transfer's error) and leaves nothing behind: neither the staged
// files nor the download.

#include <atomic>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Login/GXPackageEntryCheck.h"

class GXAssetManagerDelegateProtocol;

class GXAssetManager {
public:
    enum ErrorCode {
        CREATE_FILE = 0,     // the temporary package file cannot be created
        NETWORK = 1,         // the transfer failed
        NO_NEW_VERSION = 2,  // never reported by this updater
        UNCOMPRESS = 3,      // the package cannot be unpacked
    };

    struct Message {
        enum Kind { Success = 0, Progress = 1, Error = 2 };
        Kind kind = Success;
        int percent = 0;          // Progress
        ErrorCode code = NETWORK;  // Error
    };

    // The main-thread side of the queue: any thread appends, the frame drains one message.
    // Scheduled every frame from its creation until it is destroyed.
    class Helper {
    public:
        explicit Helper(GXAssetManager& manager);
        ~Helper();
        Helper(const Helper&) = delete;
        Helper& operator=(const Helper&) = delete;

        void sendMessage(Message message);
        void update(float dt);
        void handleUpdateSucceed();
        size_t pendingMessages() const;

    private:
        GXAssetManager& manager_;
        mutable std::mutex mutex_;
        std::deque<Message> messages_;
    };

    // The storage path gets a trailing "/" when it lacks one.
    GXAssetManager(const std::string& packageUrl = "", const std::string& packageVersion = "",
                   const std::string& storagePath = "");
    // Cancels a running update and waits for its worker; queued messages are dropped.
    ~GXAssetManager();
    GXAssetManager(const GXAssetManager&) = delete;
    GXAssetManager& operator=(const GXAssetManager&) = delete;

    // Starts downloading and unpacking the package on a worker thread. Does nothing while a
    // worker runs, when the URL names no zip, or when checkUpdate() says no. True when a worker
    // started (its one final report will follow).
    bool update();
    // Prepares the transfer and asks the delegate whether to go ahead (yes without one).
    bool checkUpdate();

    const std::string& getPackageUrl() const { return packageUrl_; }
    void setPackageUrl(const std::string& url) { packageUrl_ = url; }
    const std::string& getStoragePath() const { return storagePath_; }
    void setStoragePath(const std::string& path);
    const std::string& getPackageVersion() const { return packageVersion_; }
    void setPackageVersion(const std::string& version) { packageVersion_ = version; }
    void setDelegate(GXAssetManagerDelegateProtocol* delegate) { delegate_ = delegate; }
    GXAssetManagerDelegateProtocol* getDelegate() const { return delegate_; }
    // What a package may unpack to; taken when an update starts.
    void setUnpackLimits(const GXPackageLimits& limits) { limits_ = limits; }
    const GXPackageLimits& getUnpackLimits() const { return limits_; }
    // Seconds allowed for connecting to the package server (0: libcurl's default).
    unsigned getConnectionTimeout() const { return connectionTimeout_; }
    void setConnectionTimeout(unsigned seconds) { connectionTimeout_ = seconds; }

    // Private to the owner (mode 0700, less the umask); an existing directory counts as success.
    static bool createDirectory(const std::string& path);
    // Puts the storage path first in the resource search paths.
    void setSearchPath();
    void sendErrorMessage(ErrorCode code);

    bool isUpdating() const { return running_; }
    Helper& getHelper() { return *helper_; }
    // Where the download goes before it is unpacked.
    std::string temporaryPackagePath() const;

private:
    struct CurlHandleDeleter {
        void operator()(void* handle) const;
    };

    using CurlHandle = std::unique_ptr<void, CurlHandleDeleter>;
    // What one update's worker works with, copied when it starts.
    struct Job {
        CurlHandle curl;
        std::string url;
        std::string storagePath;
        unsigned connectionTimeout = 0;
        GXPackageLimits limits;
    };

    void run(Job job);
    enum class Download { Done, Failed, TooLarge };
    Download download(const Job& job, std::FILE* file);
    bool uncompress(const std::string& file, const std::string& storagePath, const GXPackageLimits& limits);
    bool unpackInto(const std::string& file, const std::string& staging, const GXPackageLimits& limits);

    std::string packageUrl_;
    std::string packageVersion_;
    std::string storagePath_;
    unsigned connectionTimeout_ = 0;
    GXPackageLimits limits_;
    GXAssetManagerDelegateProtocol* delegate_ = nullptr;
    CurlHandle curl_;  // made by checkUpdate, handed to the worker
    std::unique_ptr<Helper> helper_;
    std::thread worker_;
    std::atomic<bool> running_{false};
    std::atomic<bool> cancelled_{false};
};

// What the updater reports, on the main thread.
class GXAssetManagerDelegateProtocol {
public:
    virtual ~GXAssetManagerDelegateProtocol() = default;
    // Asked before each update; false cancels it.
    virtual bool checkUpdate() { return true; }
    virtual void onError(GXAssetManager::ErrorCode /*code*/) {}
    // 0 to 100; 0 while the package's size is not known yet.
    virtual void onProgress(int /*percent*/) {}
    // The package was downloaded, unpacked and put first in the search paths.
    virtual void onSuccess(const char* /*version*/) {}
};
