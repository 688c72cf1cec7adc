// One frame of the fight playback while a special skill's cut-in is on screen (the busiest
// moment of a fight: the black layer, the clipped background, the figure, the skill texts and
// the frame animation over the band with both bout cards): the frame's timers and actions and
// the software draw of a 640 × 1136 frame, reported against the 16.7 ms budget of 60 frames a
// second, with the quads painted and those hidden under the cut-in. The recorded stage fight
// of the tests is played until its cut-in opens; when the cut-in is over, the fight is set up
// again outside the measured time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

#include "Fight/GXFightScene.h"
#include "Framework/GXScene.h"
#include "Model/GXUser.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/HeadlessScreen.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr double kBudgetSeconds = benchsupport::kFrameBudgetSeconds;

std::string fixture() {
    std::ifstream in(std::string(GX_FIGHT_FIXTURES) + "/stage_fight.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void setUpOnce() {
    static const bool ready = [] {
        benchsupport::useHeadlessScreen("fight");
        engine::Director::getInstance()->setRenderer(std::make_unique<engine::SdlRenderer>(640, 1136));
        GXUser::sharedInstance()->backGroundMusicOff = true;
        return true;
    }();
    (void)ready;
}

// A fresh fight, played until its special skill's cut-in is up.
GXFightFloatLayer1* playUntilCutIn() {
    engine::Director* director = engine::Director::getInstance();
    auto* root = GXScene::create();
    auto* scene = GXFightScene::create();
    root->addChild(scene);
    if (director->getRunningScene())
        director->replaceScene(root);
    else
        director->runWithScene(root);
    director->tick(0);
    scene->netJsonDataProcess(JsonValue::parse(fixture()), nullptr);
    GXFightFloatLayer1* layer = scene->getFloatLayer();
    for (int frame = 0; frame < 60 * 30 && !layer->getSkillLayer(); ++frame) director->tick(kFrame);
    director->runFor(0.5);  // the figure is in, the texts are arriving
    return layer;
}

void BM_FightFrameDuringCutIn(benchmark::State& state) {
    setUpOnce();
    engine::Director* director = engine::Director::getInstance();
    GXFightFloatLayer1* layer = playUntilCutIn();
    double measured = 0;
    for (auto _ : state) {
        if (!layer->getSkillLayer()) {
            state.PauseTiming();
            layer = playUntilCutIn();
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        director->tick(kFrame);
        measured += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double perFrame = measured / double(state.iterations());
    const auto& stats = static_cast<engine::SdlRenderer&>(director->getRenderer()).stats();
    state.counters["painted_quads"] = double(stats.quads) / double(stats.frames);
    state.counters["hidden_quads"] = double(stats.hiddenQuads) / double(stats.frames);
    state.counters["frame_ms"] = perFrame * 1000;
    state.counters["budget_ratio"] = perFrame / kBudgetSeconds;
}
// Run with --benchmark_repetitions=10: the minimum is what the frame costs on a quiet core,
// the median what it costs on this machine as it is.
BENCHMARK(BM_FightFrameDuringCutIn)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
});

}  // namespace
