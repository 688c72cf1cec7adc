// Hit-testing a menu of 500 items, alone and through the touch dispatcher.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"

namespace {

// A running scene with one menu, and a fixed set of points to touch. The item callbacks capture
// this fixture's address, so it must not be copied or moved while the menu exists.
struct MenuOf500 {
    engine::Scene* scene = nullptr;
    engine::Menu* menu = nullptr;
    std::vector<engine::Point> probes;
    int activated = 0;

    MenuOf500() {
        auto* director = engine::Director::getInstance();
        director->reset();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->tick(0);
        menu = engine::Menu::create();
        menu->setPosition(0, 0);
        for (int i = 0; i < 500; ++i) {
            auto* look = engine::Sprite::create();
            look->setContentSize(engine::Size(24, 40));
            auto* item = engine::MenuItemSprite::create(look, look, [this](engine::Ref*) { ++activated; });
            // Fills 25 columns by 20 rows: i = 499 is column 24, row 19, at (616, 980). Probes
            // reach up to y = 1136, above the last row, so misses are measured as well as hits.
            item->setPosition(float(16 + (i % 25) * 25), float(30 + (i / 25) * 50));
            item->setScale(i % 3 == 0 ? 0.9f : 1.0f);
            menu->addItem(item);
        }
        scene->addChild(menu);
        // The fixed seed repeats the same probes in each run of one build, which keeps runs
        // comparable.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0, 640), y(0, 1136);
        for (int i = 0; i < 1024; ++i) probes.emplace_back(x(random), y(random));
    }
    ~MenuOf500() { engine::Director::getInstance()->reset(); }
};

void BM_MenuItemAt500(benchmark::State& state) {
    MenuOf500 fixture;
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index at 1024, the number of probes, so the two must change together.
        benchmark::DoNotOptimize(fixture.menu->itemAt(fixture.probes[i++ & 1023]));
    }
}
BENCHMARK(BM_MenuItemAt500);

void BM_TapThroughDispatcherOnMenuOf500(benchmark::State& state) {
    MenuOf500 fixture;
    auto& touches = engine::TouchDispatcher::current();
    size_t i = 0;
    for (auto _ : state) touches.tap(fixture.probes[i++ & 1023]);
    // This is the total over the run's taps, not a figure per iteration.
    state.counters["activated"] = fixture.activated;
}
BENCHMARK(BM_TapThroughDispatcherOnMenuOf500);

}  // namespace
