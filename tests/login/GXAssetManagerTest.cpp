// The package updater against a real HTTP server on loopback: downloads on its worker thread,
// reports drained one per frame of the headless director, and the unpacking of good, broken
// and hostile archives.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "LocalHttpServer.h"
#include "Login/GXAssetManager.h"
#include "ZipBuilder.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/support/FileUtils.h"

namespace {

namespace fs = std::filesystem;
using engine::Director;
using engine::FileUtils;
using ziptest::Entry;
using ziptest::zipOf;

// Reads in binary, so package bytes are compared unchanged. A file that cannot be opened gives an
// empty string, which makes the comparison in the test fail instead of throwing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Keeps what the updater reports, in order of arrival, so that tests can compare whole sequences.
// Tests clear it by assigning a fresh Recorder(), which reuses the same object, so the pointer
// handed to setDelegate() stays valid. That assignment also drops afterReport and sets allow back
// to true.
class Recorder : public GXAssetManagerDelegateProtocol {
public:
    bool checkUpdate() override {
        ++asked;
        return allow;
    }
    // The code is stored before afterReport runs, so the callback already sees this report in the
    // counts.
    void onError(GXAssetManager::ErrorCode code) override {
        errors.push_back(code);
        if (afterReport) afterReport();
    }
    void onProgress(int percent) override { progress.push_back(percent); }
    void onSuccess(const char* version) override {
        // Builds a string of its own from the pointer, so the record does not depend on how long
        // the updater keeps that text.
        successes.emplace_back(version);
        if (afterReport) afterReport();
    }

    // Counts the reports that end an update. Progress is left out, because an update may send many
    // of those or none.
    size_t finals() const { return errors.size() + successes.size(); }

    // The answer checkUpdate() gives. It has to be set before update() is called, since that is
    // when the updater asks.
    bool allow = true;
    int asked = 0;
    std::vector<int> progress;
    std::vector<int> errors;
    std::vector<std::string> successes;
    std::function<void()> afterReport;  // runs after each success or error
};

// Gives each test a temporary directory of its own, with the storage one level below root. A
// package entry that climbs out of the storage by one level therefore lands in root, where the
// test can look for it and the destructor removes it.
class GXAssetManagerTest : public ::testing::Test {
protected:
    GXAssetManagerTest() {
        Director::getInstance()->reset();
        // mkdtemp() overwrites the XXXXXX in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/gx-asset-manager-XXXXXX";
        root = ::mkdtemp(pattern);
        // The trailing slash matters: tests append file names directly to this string.
        storage = root + "/extResources/";
        FileUtils::resetForTests(root + "/");
        // EXPECT and not ASSERT, because the fatal form returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(GXAssetManager::createDirectory(storage));
    }
    ~GXAssetManagerTest() override {
        // The order counts. Destroying the manager waits for its worker, so nothing still
        // downloads from the server or writes below root when those two go away.
        manager.reset();
        server.stop();
        fs::remove_all(root);
        Director::getInstance()->reset();
    }

    // The handler holds its own copy of the bytes, because it runs on the server's side after the
    // caller's string may be gone. Call this before the first url(), which starts the server.
    void serve(const std::string& name, const std::string& bytes) {
        server.routes().Get("/" + name, [bytes](const httplib::Request&, httplib::Response& response) {
            response.set_content(bytes, "application/zip");
        });
    }
    // The server starts serving at the first URL asked for: routes are all set by then.
    std::string url(const std::string& name) {
        // started stays true after a test stops the server itself, so a later url() still builds
        // an address but does not bring the server back. The refused-connection case relies on
        // that.
        if (!started) {
            server.start();
            started = true;
        }
        return server.url("/" + name);
    }

    GXAssetManager& makeManager(const std::string& packageUrl, const std::string& version = "pkg") {
        // Replaces the previous manager, so a reference returned by an earlier call is dangling
        // from here on. The new manager also starts with default unpack limits; a test that needs
        // others must set them again before update().
        manager = std::make_unique<GXAssetManager>(packageUrl, version, storage);
        manager->setDelegate(&recorder);
        manager->setConnectionTimeout(3);
        return *manager;
    }

    // Frames of the headless director until `count` updates have ended and the queue is empty;
    // the bound only turns a hang into a failure.
    bool runUntilFinished(size_t count = 1) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // All three conditions are needed. The final report may still wait in the queue after the
        // worker is done, and a callback may have started another update after the report that
        // reached the count.
        while (recorder.finals() < count || manager->isUpdating() || manager->getHelper().pendingMessages() > 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Director::getInstance()->tick(1.0f / 60);
            // A real pause of one millisecond per frame lets the worker and the server threads
            // run, while the director sees frames of a sixtieth of a second.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::string root;
    std::string storage;
    httptest::LocalHttpServer server;
    bool started = false;
    Recorder recorder;
    std::unique_ptr<GXAssetManager> manager;
};

// A directory entry, a file inside it and a file at the top level, so one package covers directory
// creation, nesting and plain files.
const std::vector<Entry> kGoodPackage = {
    {"welcome/", ""},
    {"welcome/ico_server_1.png", std::string(70000, 'p')},
    {"channel.txt", "test-channel\n"},
};

TEST_F(GXAssetManagerTest, DownloadsUnpacksAndPutsTheStorageFirstInTheSearchPaths) {
    serve("gx_patch_1.zip", zipOf(kGoodPackage));
    // A path set beforehand shows that a successful update puts the storage in front of the list
    // and keeps what was there.
    FileUtils::shared().setSearchPaths({"/opt/original/"});
    GXAssetManager& updater = makeManager(url("gx_patch_1.zip"), "gx_patch_1.zip");
    updater.update();
    // Checked before any frame has run: the updater must count as busy as soon as update()
    // returns.
    EXPECT_TRUE(updater.isUpdating());
    ASSERT_TRUE(runUntilFinished());

    EXPECT_EQ(recorder.asked, 1);
    EXPECT_TRUE(recorder.errors.empty());
    ASSERT_EQ(recorder.successes, std::vector<std::string>{"gx_patch_1.zip"});
    ASSERT_FALSE(recorder.progress.empty());
    // Equal neighbours pass as well; only a percentage that goes backwards fails.
    EXPECT_TRUE(std::is_sorted(recorder.progress.begin(), recorder.progress.end()));
    EXPECT_EQ(recorder.progress.back(), 100);

    EXPECT_EQ(readFile(storage + "welcome/ico_server_1.png"), std::string(70000, 'p'));
    EXPECT_EQ(readFile(storage + "channel.txt"), "test-channel\n");
    struct stat info {};
    ASSERT_EQ(::stat((storage + "welcome").c_str(), &info), 0);
    // The mask keeps the nine permission bits and drops the file type, which st_mode holds too.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "package directories are private to the player";
    EXPECT_FALSE(fs::exists(updater.temporaryPackagePath()));
    EXPECT_EQ(FileUtils::shared().getSearchPaths(), (std::vector<std::string>{storage, "/opt/original/"}));
    EXPECT_EQ(FileUtils::shared().fullPathForFilename("channel.txt"), storage + "channel.txt");
}

TEST_F(GXAssetManagerTest, TheNextPackageCanStartFromTheSuccessReport) {
    serve("a.zip", zipOf({{"a.txt", "first"}}));
    serve("b.zip", zipOf({{"b.txt", "second"}}));
    GXAssetManager& updater = makeManager(url("a.zip"), "a.zip");
    // Runs inside onSuccess(), while the updater is still delivering its message, so this covers
    // restarting the same object from its own callback.
    recorder.afterReport = [&] {
        // Only the first success starts another download. At the second the size is 2 and the
        // callback returns; without this check b.zip would be fetched again after each success.
        if (recorder.successes.size() != 1) return;
        // Both routes were registered before the first url() call, so asking for another address
        // here is within the fixture's rule.
        updater.setPackageUrl(url("b.zip"));
        updater.setPackageVersion("b.zip");
        // Started, not refused: the first worker counts as finished once it has reported.
        EXPECT_TRUE(updater.update());
    };
    updater.update();
    ASSERT_TRUE(runUntilFinished(2));
    EXPECT_EQ(recorder.successes, (std::vector<std::string>{"a.zip", "b.zip"}));
    EXPECT_EQ(readFile(storage + "a.txt"), "first");
    EXPECT_EQ(readFile(storage + "b.txt"), "second");
    const auto paths = FileUtils::shared().getSearchPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), storage);
}

// Two refusals at different points: an unusable URL is turned down before the delegate is asked,
// so asked stays 0, while a delegate that says no has been asked once. Neither sends a report.
TEST_F(GXAssetManagerTest, RefusesToStartWithoutAZipUrlOrWhenTheDelegateSaysNo) {
    for (const std::string& packageUrl : {std::string("http://127.0.0.1:1/picture.jpg"), std::string()}) {
        SCOPED_TRACE(packageUrl);
        // A new capture for each URL, so the message logged for the first cannot satisfy the check
        // for the second.
        engine::LogCapture log;
        recorder = Recorder();
        GXAssetManager& updater = makeManager(packageUrl);
        updater.update();
        EXPECT_FALSE(updater.isUpdating());
        EXPECT_TRUE(log.contains(" no package url, or the package is not a zip file"));
        EXPECT_EQ(recorder.asked, 0);
    }

    recorder = Recorder();
    recorder.allow = false;
    GXAssetManager& updater = makeManager(url("never.zip"));
    updater.update();
    EXPECT_EQ(recorder.asked, 1);
    EXPECT_FALSE(updater.isUpdating());
    // Runs some frames after the refusal, so that a report queued by mistake would be delivered
    // and counted.
    Director::getInstance()->runFor(0.1);
    EXPECT_EQ(recorder.finals(), 0u);
    EXPECT_TRUE(recorder.progress.empty());
}

TEST_F(GXAssetManagerTest, BrokenAndHostilePackagesFailWithoutWritingOutside) {
    // The last flag stores the data uncompressed, which is what lets the next line find the run of
    // letters in the raw archive.
    std::string corrupt = zipOf({{"data.txt", std::string(4000, 'c'), false, true}});
    // Changes one byte 50 places into the run. The length and headers stay as they were, so only
    // the checksum can reveal the damage.
    corrupt[corrupt.find(std::string(100, 'c')) + 50] = 'X';  // the stored bytes no longer match their checksum
    const std::string good = zipOf(kGoodPackage);
    struct Case {
        std::string name;
        std::string bytes;
        int code;
    };
    // The escaping file entries all aim at the same place. With the storage at root/extResources/,
    // both "../escaped.txt" and "welcome/../../escaped.txt" resolve to root/escaped.txt, the
    // absolute name says so directly, and the link entry points at root before the next entry
    // writes through it. One existence check therefore covers them all. The truncated archive
    // loses its second half, and with it the central directory that a zip keeps at its end.
    const std::vector<Case> cases = {
        {"not_zip.zip", "this is not a zip archive\n", GXAssetManager::UNCOMPRESS},
        {"truncated.zip", good.substr(0, good.size() / 2), GXAssetManager::UNCOMPRESS},
        {"corrupt.zip", corrupt, GXAssetManager::UNCOMPRESS},
        {"traversal.zip", zipOf({{"../escaped.txt", "outside"}}), GXAssetManager::UNCOMPRESS},
        {"deep_traversal.zip", zipOf({{"welcome/", ""}, {"welcome/../../escaped.txt", "outside"}}),
         GXAssetManager::UNCOMPRESS},
        {"absolute.zip", zipOf({{root + "/escaped.txt", "outside"}}), GXAssetManager::UNCOMPRESS},
        {"climbing_dir.zip", zipOf({{"../escaped_dir/", ""}}), GXAssetManager::UNCOMPRESS},
        {"link.zip", zipOf({{"link", root, true}, {"link/escaped.txt", "outside"}}), GXAssetManager::UNCOMPRESS},
    };
    // A loop of its own, because the first url() in the next loop starts the server and the routes
    // must be complete by then.
    for (const Case& test : cases) serve(test.name, test.bytes);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        recorder = Recorder();
        makeManager(url(test.name), test.name).update();
        ASSERT_TRUE(runUntilFinished());
        EXPECT_EQ(recorder.errors, std::vector<int>{test.code});
        EXPECT_TRUE(recorder.successes.empty());
        EXPECT_FALSE(fs::exists(root + "/escaped.txt"));
        EXPECT_FALSE(fs::exists(root + "/escaped_dir"));
        EXPECT_FALSE(fs::is_symlink(storage + "link"));
        // A failed package leaves nothing behind, and the search paths as they were.
        EXPECT_FALSE(fs::exists(manager->temporaryPackagePath()));
        // Counts whatever is in the storage, so it also catches the harmless welcome/ directory
        // that precedes the bad entry in deep_traversal.zip.
        EXPECT_EQ(std::distance(fs::directory_iterator(storage), fs::directory_iterator()), 0);
        EXPECT_TRUE(FileUtils::shared().getSearchPaths().empty());
    }
}

TEST_F(GXAssetManagerTest, PackageBombsAreRefusedAndAnEarlierPackageStaysAsItWas) {
    // Stands for a package installed earlier. Each refused package starts with a valid new
    // channel.txt, so unpacking straight into the storage would have replaced this text before the
    // bad entry was reached.
    std::ofstream(storage + "channel.txt") << "installed before\n";
    // Bounds small enough to break with little data: 1 MiB for an entry, 1.5 MiB in total, 1 MiB
    // for the download, and 20 times the download once the unpacked size passes 64 KiB.
    GXPackageLimits limits;
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 3 << 19;  // 1.5 MiB
    limits.maxRatio = 20;
    limits.ratioFreeBytes = 64 << 10;
    limits.maxDownloadBytes = 1 << 20;
    const std::string zeros(900 << 10, '\0');  // compresses about a thousand times
    struct Case {
        std::string name;
        std::vector<Entry> entries;
    };
    // In entry_bomb.zip a single file of 2 MiB exceeds the 1 MiB for an entry. In ratio_bomb.zip
    // the 900 KiB of zeros fit the entry and total bounds, but they shrink to about 1 KiB, so 20
    // times the download stays below the free 64 KiB and the file is far too large. In
    // large_download.zip two stored files of 700 KiB fit the other bounds, but 1400 KiB have to be
    // transferred where 1024 are allowed.
    const std::vector<Case> cases = {
        {"entry_bomb.zip", {{"channel.txt", "new\n", false, true}, {"big.bin", std::string(2 << 20, '\0')}}},
        {"total_bomb.zip",
         {{"channel.txt", "new\n", false, true},
          {"a.bin", std::string(600 << 10, 'a'), false, true},
          {"b.bin", std::string(600 << 10, 'b'), false, true},
          {"c.bin", std::string(600 << 10, 'c'), false, true}}},
        {"ratio_bomb.zip", {{"channel.txt", "new\n", false, true}, {"zeros.bin", zeros}}},
        {"large_download.zip",
         {{"channel.txt", "new\n", false, true},
          {"a.bin", std::string(700 << 10, 'a'), false, true},
          {"b.bin", std::string(700 << 10, 'b'), false, true}}},
    };
    for (const Case& test : cases) serve(test.name, zipOf(test.entries));
    // Stored, so the download is about as large as the contents: a little over 600 KiB, below each
    // of the bounds.
    serve("fits.zip", zipOf({{"channel.txt", "new\n", false, true}, {"a.bin", std::string(600 << 10, 'a'), false, true}}));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        recorder = Recorder();
        GXAssetManager& updater = makeManager(url(test.name), test.name);
        updater.setUnpackLimits(limits);
        updater.update();
        ASSERT_TRUE(runUntilFinished());
        // A download above its bound is reported as UNCOMPRESS too, not as a network error.
        EXPECT_EQ(recorder.errors, std::vector<int>{GXAssetManager::UNCOMPRESS});
        EXPECT_EQ(readFile(storage + "channel.txt"), "installed before\n");
        // The one entry is the old channel.txt; a temporary package or a partly unpacked directory
        // would raise the count.
        EXPECT_EQ(std::distance(fs::directory_iterator(storage), fs::directory_iterator()), 1) << "left behind";
    }
    // Within the bounds the same kind of package installs.
    recorder = Recorder();
    makeManager(url("fits.zip"), "fits.zip").setUnpackLimits(limits);
    manager->update();
    ASSERT_TRUE(runUntilFinished());
    EXPECT_EQ(recorder.successes, std::vector<std::string>{"fits.zip"});
    EXPECT_EQ(readFile(storage + "channel.txt"), "new\n");
    EXPECT_FALSE(fs::exists(storage + ".unpacking"));
}

TEST_F(GXAssetManagerTest, AnEntryIsNeverWrittenThroughALinkAlreadyInTheStorage) {
    // The link dangles: its target does not exist yet. Opening it for writing would create that
    // file outside the storage, so the file's absence proves that the link was not followed.
    fs::create_symlink(root + "/escaped.txt", storage + "planted.txt");
    serve("planted.zip", zipOf({{"planted.txt", "through the link"}}));
    makeManager(url("planted.zip")).update();
    ASSERT_TRUE(runUntilFinished());
    EXPECT_EQ(recorder.errors, std::vector<int>{GXAssetManager::UNCOMPRESS});
    EXPECT_FALSE(fs::exists(root + "/escaped.txt"));
}

TEST_F(GXAssetManagerTest, TransferFailuresAreNetworkErrors) {
    const std::string package = zipOf(kGoodPackage);
    server.routes().Get("/cut.zip", [package](const httplib::Request&, httplib::Response& response) {
        // The whole length is announced, 40 % of it arrives, then the connection drops.
        response.set_content_provider(package.size(), "application/zip",
                                      [package](size_t offset, size_t, httplib::DataSink& sink) {
                                          // The second call returns false, which makes the server
                                          // drop the connection before the announced length has
                                          // been sent.
                                          if (offset > 0) return false;
                                          // Rounds 40 % up, so that the percentage cut to a whole
                                          // number is 40 and not 39. For 503 bytes this sends
                                          // (1006 + 4) / 5 = 202, which is 40.1 %, while 201 would
                                          // be 39.9 %.
                                          sink.write(package.data(), (package.size() * 2 + 4) / 5);
                                          return true;
                                      });
    });
    server.routes().Get("/missing.zip", [](const httplib::Request&, httplib::Response& response) {
        // The body arrives completely, so the status alone has to turn this into an error.
        // Unpacking the text would give UNCOMPRESS instead.
        response.status = 404;
        response.set_content("no such package", "text/plain");
    });

    makeManager(url("cut.zip")).update();
    ASSERT_TRUE(runUntilFinished());
    EXPECT_EQ(recorder.errors, std::vector<int>{GXAssetManager::NETWORK});
    ASSERT_FALSE(recorder.progress.empty());
    EXPECT_EQ(recorder.progress.back(), 40);
    EXPECT_TRUE(std::is_sorted(recorder.progress.begin(), recorder.progress.end()));

    recorder = Recorder();
    makeManager(url("missing.zip")).update();
    ASSERT_TRUE(runUntilFinished());
    EXPECT_EQ(recorder.errors, std::vector<int>{GXAssetManager::NETWORK}) << "an error page is not a package";

    recorder = Recorder();
    server.stop();  // nobody listens there any more
    makeManager(url("gone.zip")).update();
    ASSERT_TRUE(runUntilFinished());
    EXPECT_EQ(recorder.errors, std::vector<int>{GXAssetManager::NETWORK});
}

TEST_F(GXAssetManagerTest, AnUnwritableStorageIsAFileError) {
    // A plain file where a directory is expected makes creating anything below it fail even for
    // root, whom permission bits would not stop.
    std::ofstream(root + "/not_a_directory") << "x";
    serve("a.zip", zipOf({{"a.txt", "first"}}));
    GXAssetManager& updater = makeManager(url("a.zip"));
    updater.setStoragePath(root + "/not_a_directory");
    // The setter adds the missing slash, and the path in the log message below depends on it.
    EXPECT_EQ(updater.getStoragePath(), root + "/not_a_directory/");
    engine::LogCapture log;
    updater.update();
    ASSERT_TRUE(runUntilFinished());
    EXPECT_EQ(recorder.errors, std::vector<int>{GXAssetManager::CREATE_FILE});
    EXPECT_TRUE(log.contains("can not create file " + root + "/not_a_directory/vellum-update-temp-package.zip"));
}

// A chunked reply announces no length, so there is nothing to compute a percentage from. The
// delegate gets a single 0 and not even a 100 at the end, although the update succeeds.
TEST_F(GXAssetManagerTest, ProgressIsZeroWhileTheSizeIsUnknown) {
    const std::string package = zipOf(kGoodPackage);
    server.routes().Get("/chunked.zip", [package](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/zip", [package](size_t offset, httplib::DataSink& sink) {
            if (offset >= package.size()) {
                sink.done();
                return true;
            }
            // The last piece may be shorter than 4096 bytes, and reading past the end of the
            // package has to be avoided.
            sink.write(package.data() + offset, std::min<size_t>(4096, package.size() - offset));
            return true;
        });
    });
    makeManager(url("chunked.zip")).update();
    ASSERT_TRUE(runUntilFinished());
    EXPECT_EQ(recorder.successes.size(), 1u);
    EXPECT_EQ(recorder.progress, std::vector<int>{0});
}

TEST_F(GXAssetManagerTest, ReportsQueuedInOneFrameAreDeliveredOnePerFrameInOrder) {
    // No URL is needed: update() is not called, and the test puts messages into the helper's queue
    // itself, without a worker or a server.
    GXAssetManager& updater = makeManager("", "queued.zip");
    GXAssetManager::Helper& helper = updater.getHelper();
    for (int percent : {10, 20, 30}) helper.sendMessage({GXAssetManager::Message::Progress, percent});
    // The second value is the percentage, which an error does not use; the third is the error
    // code.
    helper.sendMessage({GXAssetManager::Message::Error, 0, GXAssetManager::NETWORK});
    helper.sendMessage({GXAssetManager::Message::Success});

    Director& director = *Director::getInstance();
    director.tick(1.0f / 60);
    EXPECT_EQ(recorder.progress, std::vector<int>{10});
    director.tick(1.0f / 60);
    director.tick(1.0f / 60);
    EXPECT_EQ(recorder.progress, (std::vector<int>{10, 20, 30}));
    EXPECT_TRUE(recorder.errors.empty());
    director.tick(1.0f / 60);
    EXPECT_EQ(recorder.errors, std::vector<int>{GXAssetManager::NETWORK});
    EXPECT_TRUE(recorder.successes.empty());
    director.tick(1.0f / 60);
    EXPECT_EQ(recorder.successes, std::vector<std::string>{"queued.zip"});
    // No package was downloaded here, so it is the handling of the Success message that puts the
    // storage into the search paths.
    EXPECT_EQ(FileUtils::shared().getSearchPaths().front(), storage);

    // Without a delegate the messages are still consumed, silently.
    updater.setDelegate(nullptr);
    helper.sendMessage({GXAssetManager::Message::Progress, 50});
    director.tick(1.0f / 60);
    // A message that stayed in the queue for want of a delegate would keep runUntilFinished()
    // waiting until its deadline.
    EXPECT_EQ(helper.pendingMessages(), 0u);
    EXPECT_EQ(recorder.progress.size(), 3u);
}

TEST_F(GXAssetManagerTest, DestroyingTheUpdaterStopsARunningDownload) {
    const std::string package = zipOf(kGoodPackage);
    server.routes().Get("/stalled.zip", [this, package](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(package.size(), "application/zip",
                                      [this, package](size_t offset, size_t, httplib::DataSink& sink) {
                                          // Holds the transfer open after the first tenth. The
                                          // wait of up to 60 seconds is longer than the test's own
                                          // 20-second deadline, so the download does not end by
                                          // itself first.
                                          if (offset > 0) {
                                              server.stalls.wait(std::chrono::seconds(60));
                                              return false;
                                          }
                                          // Rounded up for the same reason as the 40 % above: of
                                          // 503 bytes it sends 51, which counts as 10 %, while 50
                                          // would count as 9 and the loop below would never see
                                          // 10.
                                          sink.write(package.data(), (package.size() + 9) / 10);
                                          return true;
                                      });
    });
    makeManager(url("stalled.zip")).update();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // runUntilFinished() is no use here, since this download never reaches a final report. Seeing
    // 10 % proves that the worker is in the middle of the transfer when the manager is destroyed.
    while (recorder.progress.empty() || recorder.progress.back() < 10) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        Director::getInstance()->tick(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    manager.reset();  // waits for the worker, which gives up on its next progress call
    // Further frames after the destruction show that no late report reaches the recorder, which is
    // still alive.
    Director::getInstance()->runFor(0.1);
    EXPECT_EQ(recorder.finals(), 0u);
}

}  // namespace
