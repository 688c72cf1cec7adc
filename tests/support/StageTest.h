#pragma once
// A game test (the framework fixture) that puts the nodes it checks on a stage of their own: a
// running scene over a plain backdrop, on a window of the size the test asks for, drawn into
// an off-screen picture when the test compares what it shows with a reference picture.

#include <initializer_list>
#include <memory>

#include "framework/FrameworkFixture.h"
#include "engine/core/Scene.h"
#include "engine/layers/Layer.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/textures/TextureCache.h"

namespace testsupport {

class StageTest : public frameworktest::FrameworkTest {
protected:
    void TearDown() override {
        stage = nullptr;
        director->setRenderer(nullptr);
        engine::TextureCache::shared().removeAllTextures();
        FrameworkTest::TearDown();
    }

    // A window of width × height design points, one pixel each.
    void useWindow(int width, int height) {
        director->setFrameSize({static_cast<float>(width), static_cast<float>(height)});
        director->setDesignResolutionSize(width, height, engine::ResolutionPolicy::ExactFit);
    }
    // The same window, drawn into an off-screen picture from now on.
    engine::SdlRenderer* useSoftwareWindow(int width, int height) {
        useWindow(width, height);
        auto renderer = std::make_unique<engine::SdlRenderer>(width, height);
        engine::SdlRenderer* frame = renderer.get();
        director->setRenderer(std::move(renderer));
        return frame;
    }

    // Runs a new scene with the backdrop and the nodes in this order, and draws two frames.
    engine::Scene* showOnStage(std::initializer_list<engine::Node*> nodes, engine::Color4B backdrop = {48, 52, 64, 255}) {
        stage = engine::Scene::create();
        stage->addChild(engine::LayerColor::create(backdrop));
        for (engine::Node* node : nodes) stage->addChild(node);
        director->runWithScene(stage);
        director->tick(0);
        director->tick(0);
        return stage.get();
    }

    engine::RefPtr<engine::Scene> stage;
};

}  // namespace testsupport
