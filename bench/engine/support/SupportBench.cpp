// Name resolution over many search paths and reading a large sprite-sheet description.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/support/FileUtils.h"
#include "engine/support/Plist.h"

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;

// Twenty resource directories; the picture is only in the last one.
class SearchTree {
public:
    SearchTree() {
        // The process id in the name keeps two runs at the same time from building in, and
        // deleting, one another's tree.
        root_ = fs::temp_directory_path() / ("gx-support-bench-" + std::to_string(::getpid()));
        for (int i = 0; i < 20; ++i) {
            // Every directory gets a cardImage folder, so the first nineteen differ from the last
            // only by the missing file.
            fs::create_directories(root_ / std::to_string(i) / "cardImage");
            paths_.push_back((root_ / std::to_string(i)).string());
        }
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a lookup asks for it.
        std::ofstream(root_ / "19" / "cardImage" / "get_card_bg.png") << "png";
    }
    // Also takes away skill05.plist, which the sprite-sheet benchmark writes into the root.
    ~SearchTree() { fs::remove_all(root_); }
    const std::vector<std::string>& paths() const { return paths_; }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
    std::vector<std::string> paths_;
};

// Built on the first call and shared from then on, so the directories are made once per run and
// removed at normal exit.
SearchTree& tree() {
    static SearchTree shared;
    return shared;
}

void BM_FullPathHitInLastOfTwentyPaths_Cached(benchmark::State& state) {
    FileUtils& files = FileUtils::shared();
    // Set once, outside the loop: a new list would force a fresh search, which is the next
    // benchmark's case.
    files.setSearchPaths(tree().paths());
    for (auto _ : state) benchmark::DoNotOptimize(files.fullPathForFilename("cardImage/get_card_bg.png"));
}
BENCHMARK(BM_FullPathHitInLastOfTwentyPaths_Cached);

// The cold case: the list was just changed, so every directory is asked again.
void BM_FullPathHitInLastOfTwentyPaths_AfterListChange(benchmark::State& state) {
    FileUtils& files = FileUtils::shared();
    for (auto _ : state) {
        // This call is timed as well, so the figure includes handing over the twenty paths.
        files.setSearchPaths(tree().paths());
        benchmark::DoNotOptimize(files.fullPathForFilename("cardImage/get_card_bg.png"));
    }
}
BENCHMARK(BM_FullPathHitInLastOfTwentyPaths_AfterListChange);

// Missing names are never cached (a file may appear later): twenty lookups every time.
void BM_FullPathMissOverTwentyPaths(benchmark::State& state) {
    FileUtils& files = FileUtils::shared();
    files.setSearchPaths(tree().paths());
    // No directory of the tree has a cardjiaose folder, so the name fails in all twenty.
    for (auto _ : state) benchmark::DoNotOptimize(files.fullPathForFilename("cardjiaose/card_role_99.png"));
}
BENCHMARK(BM_FullPathMissOverTwentyPaths);

std::string spriteSheetOf(int frames) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (int i = 0; i < frames; ++i) {
        // Twenty cells of 50 pixels to a row: frame 45 lands at x = 5 * 50 = 250, y = 2 * 50 =
        // 100.
        const int x = (i % 20) * 50, y = (i / 20) * 50;
        // The 48-pixel picture sits one pixel inside its 50-pixel source on each side (1 + 48 +
        // 1), so it is centred and its offset is zero.
        xml += "<key>skill05_" + std::to_string(i) + ".png</key>\n<dict>\n"
               "<key>frame</key><string>{{" + std::to_string(x) + "," + std::to_string(y) + "},{48,48}}</string>\n"
               "<key>offset</key><string>{0,0}</string>\n<key>rotated</key><false/>\n"
               "<key>sourceColorRect</key><string>{{1,1},{48,48}}</string>\n"
               "<key>sourceSize</key><string>{50,50}</string>\n</dict>\n";
    }
    xml += "</dict>\n<key>metadata</key>\n<dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>skill05.png</string></dict>\n</dict>\n</plist>\n";
    return xml;
}

void BM_ReadSpriteSheetOf500Frames(benchmark::State& state) {
    FileUtils& files = FileUtils::shared();
    // FileUtils is shared, so this replaces the list an earlier benchmark left; the root alone
    // makes the bare file name below resolve.
    files.setSearchPaths({tree().root().string()});
    const std::string xml = spriteSheetOf(500);
    files.writeStringToFile(xml, (tree().root() / "skill05.plist").string());
    for (auto _ : state) {
        engine::Dictionary* sheet = engine::plist::readDictionary("skill05.plist");
        benchmark::DoNotOptimize(sheet);
        // Draining inside the loop counts the freeing and keeps sheets from piling up; sheet must
        // not be used after it.
        engine::AutoreleasePool::framePool().drain();  // the frame ends: the objects go
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_ReadSpriteSheetOf500Frames)->Unit(benchmark::kMicrosecond);

}  // namespace
