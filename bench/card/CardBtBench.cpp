// Composing card pictures as the lists do it, one per row and per line-up slot: a face card
// with level and stars, a large card with plate and stars, and a four-star card with its glow.
// The pictures come from the generated content and stay in the texture cache, as in a game
// session, so the figure is the composition itself.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "Card/GXCardBt.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/support/FileUtils.h"

namespace {

void useContent() {
    static const bool ready = [] {
        engine::FileUtils::resetForTests((std::filesystem::temp_directory_path() / "gx-card-bench").string());
        engine::FileUtils::shared().addSearchPath(GX_BUILT_RESOURCE_DIR);
        return true;
    }();
    (void)ready;
}

void compose(benchmark::State& state, int star, bool big) {
    useContent();
    int ico = 1;
    for (auto _ : state) {
        GXCardBt* card = GXCardBt::createCardBtWithType(1, 1 + ico % 5, ico, 30, star, 0, big);
        benchmark::DoNotOptimize(card);
        ico = ico % 30 + 1;
        engine::AutoreleasePool::framePool().drain();
    }
}

void BM_FaceCard(benchmark::State& state) { compose(state, 3, false); }
void BM_LargeCard(benchmark::State& state) { compose(state, 3, true); }
void BM_FourStarLargeCard(benchmark::State& state) { compose(state, 4, true); }

BENCHMARK(BM_FaceCard);
BENCHMARK(BM_LargeCard);
BENCHMARK(BM_FourStarLargeCard);

}  // namespace
