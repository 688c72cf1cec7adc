#pragma once
// The hub as the player meets it after login: a root scene holding the main scene on a window
// of the given height, a host that records what the game asks of it, the null audio engine,
// and a line-up built from compact descriptions.

#include <memory>
#include <string>
#include <vector>

#include "../framework/FrameworkFixture.h"
#include "../framework/ScreenHelpers.h"
#include "../platform/RecordingHost.h"
#include "Framework/GXScene.h"
#include "Home/GXHomeLayer.h"
#include "Home/GXMainScene.h"
#include "Model/Team.h"
#include "Platform/GXNavite.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/base/Log.h"

namespace hubtest {

using frameworktest::url;

struct Slot {
    int active;  // -1 locked, 0 empty, 1 occupied
    int sort = 0, ico = 0, level = 0, star = 0;
};

inline engine::Array* teamsOf(const std::vector<Slot>& slots) {
    engine::Array* teams = engine::Array::create();
    int bid = 100;
    for (const Slot& slot : slots) {
        Team* team = Team::create();
        team->setActive(slot.active);
        team->setBid(slot.active > 0 ? bid++ : 0);
        team->setSort(slot.sort);
        team->setIco(slot.ico);
        team->setLevel(slot.level);
        team->setStar(slot.star);
        teams->addObject(team);
    }
    return teams;
}

class HubTest : public frameworktest::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        auto audioEngine = std::make_unique<engine::NullAudioEngine>();
        audio = audioEngine.get();
        engine::AudioEngine::setShared(std::move(audioEngine));
        GXNavite::resetForTests();
        auto recording = std::make_unique<platformtest::RecordingHost>(hostCalls);
        recording->platformKeys = {"pk-7"};
        host = recording.get();
        GXNavite::setHost(std::move(recording));
    }
    void TearDown() override {
        GXMainScene::destroyMainScene();
        main = nullptr;
        root = nullptr;
        GXNavite::resetForTests();
        engine::AudioEngine::setShared(nullptr);
        FrameworkTest::TearDown();
    }

    void useWindow(float width, float height) {
        director->setFrameSize({width, height});
        director->setDesignResolutionSize(width, height, engine::ResolutionPolicy::ExactFit);
    }

    // The main scene on stage in a root scene, as the login flow leaves it (without the first
    // tab screen, which the login answer builds).
    GXMainScene* showHub() {
        root = GXScene::create();
        main = GXMainScene::sharedInstance();
        root->addChild(main);
        director->runWithScene(root);
        director->tick(0);
        return main;
    }
    // ... and the first tab screen, as the login answer builds it.
    GXMainScene* showHubAfterLogin() {
        showHub();
        main->switchLayerWithIndex(GXMainScene::kHomeTab);
        director->tick(0);
        return main;
    }

    GXHomeLayer* home() const {
        return dynamic_cast<GXHomeLayer*>(main->getContentRoot()->getChildByTag(GXHomeLayer::kTag));
    }
    size_t stackSize() const { return main->getMPopLayerStack()->count(); }
    void tapTab(int tab) { frameworktest::tapNode(main->tabItem(tab)); }
    size_t clicks() const {
        size_t count = 0;
        for (const auto& line : audio->journalLines()) count += line == "playEffect sound/click.mp3";
        return count;
    }
    bool hostWasAsked(const std::string& call) const {
        return std::find(hostCalls.begin(), hostCalls.end(), call) != hostCalls.end();
    }

    engine::NullAudioEngine* audio = nullptr;
    std::vector<std::string> hostCalls;
    platformtest::RecordingHost* host = nullptr;
    engine::RefPtr<GXScene> root;
    GXMainScene* main = nullptr;
};

}  // namespace hubtest
