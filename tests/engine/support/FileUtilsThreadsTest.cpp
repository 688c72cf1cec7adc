#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "TempDirectory.h"
#include "engine/support/FileUtils.h"

namespace {

using engine::FileUtils;

// A worker unpacking a package writes files while the main thread resolves names and puts
// the package directory in front; every answer must be one of the two real files.
TEST(FileUtilsThreads, LookupsWritesAndSearchPathChangesMayOverlap) {
    TempDirectory dir;
    FileUtils::resetForTests(dir.path("data"));
    FileUtils& files = FileUtils::shared();
    dir.write("packaged/card.png", "packaged");
    dir.write("downloaded/card.png", "downloaded");
    const std::string packaged = dir.path("packaged/card.png"), downloaded = dir.path("downloaded/card.png");

    files.setSearchPaths({dir.path("packaged")});

    std::atomic<bool> done{false};
    std::thread unpacker([&] {
        for (int i = 0; i < 200; ++i) {
            files.createDirectory(dir.path("downloaded/part" + std::to_string(i % 5)));
            files.writeStringToFile("data", dir.path("downloaded/part" + std::to_string(i % 5) + "/f.png"));
        }
        done = true;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done) {
                const std::string path = files.fullPathForFilename("card.png");
                EXPECT_TRUE(path == packaged || path == downloaded) << path;
            }
        });
    }
    for (int i = 0; !done; ++i) {
        files.setSearchPaths({dir.path("packaged")});
        files.addSearchPath(dir.path("downloaded"), /*front=*/i % 2 == 0);
        files.getSearchPaths();
    }
    unpacker.join();
    for (auto& reader : readers) reader.join();
    FileUtils::resetForTests(dir.path("data"));
}

}  // namespace
