// One frame of the boss playback while its bouts run (the bout cards, the skills and bursts,
// the damage counter ticking and the boss's blood bar worked out again on every tick): the
// frame's timers and actions and the software draw of a 640 × 1136 frame, the mean over the
// bouts, reported against the 16.7 ms budget of 60 frames a second. The recorded fight of the
// fight tests is played against the boss; once its bouts are over a new one is set up outside
// the measured time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BossBench.h"
#include "Boss/GXBossFightScene.h"
#include "Framework/GXScene.h"
#include "engine/sdl/SdlRenderer.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// The recorded fight with the boss's blood before it.
const std::string& attackAnswer() {
    static const std::string answer = [] {
        std::ifstream in(std::string(GX_FIGHT_FIXTURES) + "/stage_fight.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string fight = text.str();
        fight.insert(fight.find('{') + 1, R"("boss_blood":900000,"boss_blood_max":1000000,)");
        return fight;
    }();
    return answer;
}

void setUpRenderer() {
    static const bool ready = [] {
        bossbench::setUpOnce();
        engine::Director* director = engine::Director::getInstance();
        director->setRenderer(std::make_unique<engine::SdlRenderer>(640, 1136));
        if (!director->getRunningScene()) director->runWithScene(GXScene::create());
        return true;
    }();
    (void)ready;
}

// A fresh boss fight over the running scene, played until its first bout begins.
GXBossFightLayer* playUntilTheBouts() {
    engine::Director* director = engine::Director::getInstance();
    if (director->getSceneCount() > 1) director->popScene();
    director->tick(0);
    GXBossFightScene* scene = GXBossFightScene::pushWithAnswer(JsonValue::parse(attackAnswer()));
    GXBossFightLayer* layer = scene ? scene->getBossLayer() : nullptr;
    for (int frame = 0; layer && frame < 60 * 30 && layer->getFloatType() != GXFightFloatLayer1::kTypeBout; ++frame)
        director->tick(kFrame);
    return layer;
}

void BM_BossFightFrameDuringTheBouts(benchmark::State& state) {
    setUpRenderer();
    engine::Director* director = engine::Director::getInstance();
    GXBossFightLayer* layer = playUntilTheBouts();
    if (!layer || layer->getFloatType() != GXFightFloatLayer1::kTypeBout) {
        state.SkipWithError("the boss fight did not reach its bouts");
        return;
    }
    double measured = 0;
    for (auto _ : state) {
        if (layer->getFloatType() != GXFightFloatLayer1::kTypeBout) {
            state.PauseTiming();
            layer = playUntilTheBouts();
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        director->tick(kFrame);
        measured += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double perFrame = measured / double(state.iterations());
    const auto& stats = static_cast<engine::SdlRenderer&>(director->getRenderer()).stats();
    state.counters["painted_quads"] = double(stats.quads) / double(std::max<uint64_t>(stats.frames, 1));
    state.counters["frame_ms"] = perFrame * 1000;
    state.counters["budget_ratio"] = perFrame / bossbench::kBudgetSeconds;
}
// Run with --benchmark_repetitions=10: the minimum is what the frame costs on a quiet core,
// the median what it costs on this machine as it is.
BENCHMARK(BM_BossFightFrameDuringTheBouts)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
});

}  // namespace
