#pragma once
// A fresh director per test, driven by the manual clock; checks that nothing leaks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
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

// Where Journaled nodes write what happens to them; a test points it at its own lines.
inline std::vector<std::string>* journal = nullptr;
inline bool journalDraws = false;  // draws are noted only when a test asks for them

// A node (or scene) that notes in the journal when it enters or leaves the stage, is cleaned up
// or drawn, under its name.
template <class Base>
class Journaled : public Base {
public:
    static Journaled* create(std::string name) {
        auto* node = engine::createAutoreleased<Journaled>();
        node->setName(std::move(name));
        return node;
    }
    void onEnter() override {
        Base::onEnter();
        note("enter");
    }
    void onExit() override {
        Base::onExit();
        note("exit");
    }
    void cleanup() override {
        Base::cleanup();
        note("cleanup");
    }
    void draw(engine::Renderer&, const engine::RenderState& self) override {
        if (journalDraws) note("draw", " " + std::to_string(self.opacity));
    }

private:
    void note(const char* what, const std::string& more = {}) {
        if (journal) journal->push_back(what + (" " + this->getName()) + more);
    }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = engine::Director::getInstance();
        director->reset();
        TrackedNode::alive = 0;
        journal = &lines;
        journalDraws = false;
    }
    void TearDown() override {
        journal = nullptr;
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

    std::vector<std::string> takeJournal() { return std::exchange(lines, {}); }

    engine::Director* director = nullptr;
    std::vector<std::string> lines;  // the journal
};

}  // namespace enginetest
