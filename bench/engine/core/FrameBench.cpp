// One frame of the engine with a large scene: 10,000 nodes each running a chain of eased
// moves (timers and actions), and a visit of a 10,000-node graph with the null renderer.

#include <benchmark/benchmark.h>

#include "engine/actions/ActionManager.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"

namespace {

using namespace engine;

constexpr int kNodes = 10000;

// A scene of `kNodes` nodes in rows of 100 under 100 row nodes, like lists of cells.
Scene* buildScene() {
    auto* scene = Scene::create();
    for (int row = 0; row < kNodes / 100; ++row) {
        auto* line = Node::create();
        line->setPosition(0, row * 10.0f);
        scene->addChild(line, row % 3);
        for (int i = 0; i < 100; ++i) {
            auto* cell = Node::create();
            cell->setContentSize({6, 10});
            cell->setAnchorPoint({0.5f, 0.5f});
            cell->setPosition(i * 6.0f, 0);
            line->addChild(cell, i % 5);
        }
    }
    return scene;
}

// A fresh director running that scene.
Scene* runBigScene() {
    Director* director = Director::getInstance();
    director->reset();
    Scene* scene = buildScene();
    director->runWithScene(scene);
    director->tick(0);
    return scene;
}

ActionInterval* easedMoves() {
    return Sequence::create({EaseSineIn::create(MoveBy::create(0.5f, {20, 0})),
                             EaseBounceOut::create(MoveBy::create(0.5f, {0, 20})),
                             EaseExponentialOut::create(MoveBy::create(0.5f, {-20, -20}))});
}

void BM_FrameWith10000NodesRunningEasedMoves(benchmark::State& state) {
    Director* director = Director::getInstance();
    Scene* scene = runBigScene();
    for (const auto& line : scene->getChildren()) {
        for (const auto& cell : line->getChildren()) {
            cell->runAction(RepeatForever::create(easedMoves()));
            cell->schedule("blink", [](float) {}, 0.25f);
        }
    }
    // The scheduler and the actions only; drawing is measured by the visit benchmark.
    auto& scheduler = director->getScheduler();
    auto& actions = director->getActionManager();
    for (auto _ : state) {
        actions.beginFrame();
        scheduler.update(1 / 60.0f);
        actions.update(1 / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    director->reset();
}
BENCHMARK(BM_FrameWith10000NodesRunningEasedMoves)->Unit(benchmark::kMicrosecond);

void BM_VisitOf10000Nodes(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    RefPtr<Scene> scene = buildScene();
    NullRenderer renderer;
    for (auto _ : state) {
        renderer.beginFrame(director->getWinSize());
        scene->visit(renderer, RenderState{});
        renderer.endFrame();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    scene = nullptr;
    director->reset();
}
BENCHMARK(BM_VisitOf10000Nodes)->Unit(benchmark::kMicrosecond);

void BM_WholeTickWith10000MovingNodes(benchmark::State& state) {
    Director* director = Director::getInstance();
    Scene* scene = runBigScene();
    for (const auto& line : scene->getChildren()) {
        for (const auto& cell : line->getChildren()) cell->runAction(RepeatForever::create(easedMoves()));
    }
    for (auto _ : state) director->tick(1 / 60.0f);
    director->reset();
}
BENCHMARK(BM_WholeTickWith10000MovingNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
