// Measuring and laying out labels: 1,000 short Chinese labels per iteration.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/label/Font.h"
#include "engine/label/Label.h"
#include "engine/label/TextLayout.h"

namespace {

// Joins word i % 8, a plus sign, i * 37 and word (i + 3) % 8: i = 3 gives 竞技场+111强化石. The number
// differs for each i, so no text repeats.
std::vector<std::string> shortTexts() {
    const char* words[] = {"银币", "经验", "卡牌", "竞技场", "世界首领", "签到奖励", "强化石", "圣衣"};
    std::vector<std::string> texts;
    for (int i = 0; i < 1000; ++i) texts.push_back(std::string(words[i % 8]) + "+" + std::to_string(i * 37) + words[(i + 3) % 8]);
    return texts;
}

void BM_LayoutThousandShortChineseTexts(benchmark::State& state) {
    auto font = engine::Font::forName("Helvetica");
    const auto texts = shortTexts();
    for (auto _ : state) {
        for (const auto& text : texts) {
            auto layout = engine::layoutText(*font, text, 24, engine::Size(414, 0));
            benchmark::DoNotOptimize(layout.size);
        }
    }
    // Counts 1,000 items per iteration, so the report also gives texts per second.
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}
BENCHMARK(BM_LayoutThousandShortChineseTexts)->Unit(benchmark::kMillisecond);

void BM_CreateThousandChineseLabels(benchmark::State& state) {
    // The director is shared by the whole process, so state from an earlier benchmark is dropped
    // first.
    engine::Director::getInstance()->reset();
    const auto texts = shortTexts();
    for (auto _ : state) {
        // The pool lives for one iteration, so the labels do not pile up from one iteration to the
        // next, and releasing them is part of the measured time.
        engine::ScopedAutoreleasePool pool;
        for (const auto& text : texts) {
            auto* label = engine::Label::create(text, "Helvetica", 24);
            benchmark::DoNotOptimize(label->getContentSize());
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}
BENCHMARK(BM_CreateThousandChineseLabels)->Unit(benchmark::kMillisecond);

// Rasterising the text as the renderer will (once per label and text).
void BM_RenderThousandChineseLabels(benchmark::State& state) {
    auto font = engine::Font::forName("Helvetica");
    const auto texts = shortTexts();
    std::vector<engine::TextLayout> layouts;
    // Layouts are prepared before the loop, which leaves only the rasterising in the measured
    // time.
    for (const auto& text : texts) layouts.push_back(engine::layoutText(*font, text, 24));
    for (auto _ : state) {
        for (const auto& layout : layouts) benchmark::DoNotOptimize(font->render(layout, 24).pixels().data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}
BENCHMARK(BM_RenderThousandChineseLabels)->Unit(benchmark::kMillisecond);

}  // namespace
