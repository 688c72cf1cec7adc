// One frame of the hub as a Java host gets it from libgxgame.so: EngineRenderer.nativeRender
// (the frame's timers and actions, the software draw of a 640 × 1136 frame) and what
// nativeReadFrame does with the host's array pinned (the frame converted to 0xAARRGGBB rows),
// reported against the 16.7 ms budget of 60 frames a second. The hub is the one a player meets
// after login: a full line-up on the home tab, the top bar and a broadcast on its way. The
// library is linked as a host loads it; only pinning the Java array is left out.
#include <benchmark/benchmark.h>

#include <jni.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FrameLoop.h"
#include "Framework/GXScene.h"
#include "Home/GXMainScene.h"
#include "Model/BroadCastInfo.h"
#include "Model/GXUser.h"
#include "Model/Team.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/network/InProcessHttpTransport.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/support/FileUtils.h"
#include "engine/support/UserDefault.h"

extern "C" JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeRender(JNIEnv*, jclass);

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr double kBudgetSeconds = 1.0 / 60;

engine::Array* fullLineUp() {
    engine::Array* teams = engine::Array::create();
    for (int i = 0; i < 10; ++i) {
        Team* team = Team::create();
        team->setActive(1);
        team->setBid(100 + i);
        team->setSort(1 + i % 5);
        team->setIco(1 + i);
        team->setLevel(10 + 3 * i);
        team->setStar(1 + i % 4);
        teams->addObject(team);
    }
    return teams;
}

void showHub() {
    const std::string dir = (std::filesystem::temp_directory_path() / "gx-java-host-bench").string();
    std::filesystem::create_directories(dir);
    engine::FileUtils::resetForTests(dir);
    engine::FileUtils::shared().addSearchPath(GX_BUILT_RESOURCE_DIR);
    engine::UserDefault::resetForTests(dir + "/settings.sqlite");
    engine::InProcessHttpTransport::installShared();  // the hub's requests stay unanswered

    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize({kWidth, kHeight});
    director->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::ExactFit);
    director->setAnimationInterval(kBudgetSeconds);
    gxlibrary::FrameLoop::shared().useSurface(kWidth, kHeight);

    GXUser* user = GXUser::sharedInstance();
    user->backGroundMusicOff = true;
    user->setHostName(engine::String::create("gs.test"));
    user->setToken(engine::String::create("bench"));
    user->setNickname(engine::String::create("星矢"));
    user->setVLevel(23);
    user->setVMoney1(128500);
    user->setVMoney2(360);
    user->setActionPointValue(87);
    user->setActionPointRemain(185);
    user->setwbb_info(engine::String::create("世界BOSS 每日20:00开启"));
    BroadCastInfo* news = BroadCastInfo::create();
    news->title = "恭喜玩家<color#FFD700>紫龙</color>获得四星辉铠使！";
    news->repeatCount = 1000;
    user->msgList->addObject(news);
    user->setTeams(fullLineUp());

    GXScene* root = GXScene::create();
    GXMainScene* main = GXMainScene::sharedInstance();
    root->addChild(main);
    director->runWithScene(root);
    director->tick(0);
    main->switchLayerWithIndex(GXMainScene::kHomeTab);
    for (int frame = 0; frame < 120; ++frame) Java_com_gxengine_lib_EngineRenderer_nativeRender(nullptr, nullptr);
    // What is measured, to look at: the hub as the library drew it.
    const std::string shot = (std::filesystem::temp_directory_path() / "gx-java-host-hub.png").string();
    if (auto* renderer = dynamic_cast<engine::SdlRenderer*>(&director->getRenderer())) renderer->writePng(shot);
}

void showHubOnce() {
    static const bool shown = (showHub(), true);
    (void)shown;
}

void BM_JavaHostHubFrame(benchmark::State& state) {
    showHubOnce();
    std::vector<uint32_t> argb(static_cast<size_t>(kWidth) * kHeight);
    double measured = 0;
    size_t copied = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Java_com_gxengine_lib_EngineRenderer_nativeRender(nullptr, nullptr);
        copied = gxlibrary::FrameLoop::shared().copyFrame(argb.data(), argb.size());
        measured += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(argb.data());
    }
    if (copied != argb.size()) state.SkipWithError("no frame was copied");
    const double perFrame = measured / double(state.iterations());
    state.counters["frame_ms"] = perFrame * 1000;
    state.counters["budget_ratio"] = perFrame / kBudgetSeconds;
}
BENCHMARK(BM_JavaHostHubFrame)->Unit(benchmark::kMillisecond);

// nativeReadFrame's share: the frame converted into the host's array.
void BM_JavaHostFrameCopy(benchmark::State& state) {
    showHubOnce();
    std::vector<uint32_t> argb(static_cast<size_t>(kWidth) * kHeight);
    for (auto _ : state) {
        benchmark::DoNotOptimize(gxlibrary::FrameLoop::shared().copyFrame(argb.data(), argb.size()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_JavaHostFrameCopy)->Unit(benchmark::kMillisecond);

}  // namespace
