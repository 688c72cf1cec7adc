#pragma once
// A fresh director per test, driven by the manual clock; checks that nothing leaks.

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace enginetest {

// Counts live nodes of its kind so tests can see when the graph lets go of them.
class TrackedNode : public engine::Node {
public:
    static inline int alive = 0;
    GX_CREATE_FUNC(TrackedNode)
    TrackedNode() { ++alive; }
    ~TrackedNode() override { --alive; }
    const char* kind() const override { return "TrackedNode"; }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = engine::Director::getInstance();
        director->reset();
        TrackedNode::alive = 0;
    }
    void TearDown() override {
        director->reset();
        EXPECT_EQ(TrackedNode::alive, 0) << "nodes outlived the director's reset";
    }

    // A running scene, entered at once.
    engine::Scene* runScene() {
        auto* scene = engine::Scene::create();
        director->runWithScene(scene);
        director->tick(0);
        return scene;
    }

    engine::Director* director = nullptr;
};

}  // namespace enginetest
