// The world boss lobby taking a burst of pushed world lines on the main thread: one "wbb" push
// a line, each with the blood and a ranking, as the event socket hands them over during a busy
// fight; per push what the lobby spends (the lists, the boss row refreshed in place), reported
// against the 16.7 ms budget of a frame at 60 frames a second. Headless: the draw is not in it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "BossBench.h"
#include "Boss/GXBossScene.h"
#include "Net/GXSocketManager.h"
#include "Net/SocketMessage.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Scene.h"
#include "engine/support/NotificationCenter.h"

namespace {

constexpr int kBurst = 100;
constexpr const char* kIndex = R"({"ok":1,"data":{"boss_blood":900000,"boss_blood_max":1000000,"card_id":1,
    "boss_state":1,"info_one":"普通攻击","info_three":"全力一击","award_info":"奖励"}})";

GXBossScene* openLobby() {
    static GXBossScene* lobby = [] {
        bossbench::setUpOnce().answer(std::string(bossbench::kHost) + "wbb/index", engine::HttpReply::ok(kIndex));
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* root = GXBossScene::sceneNode();
        if (director->getRunningScene())
            director->replaceScene(root);
        else
            director->runWithScene(root);
        director->runFor(0.2);
        return static_cast<GXBossScene*>(root->getChildren().front().get());
    }();
    return lobby;
}

std::string pushText(int n) {
    const std::string name = "玩家" + std::to_string(n);
    return R"({"cmd":"wbb","data":{"boss_blood":)" + std::to_string(900000 - n) +
           R"(,"boss_state":1,"fight_record":[{"title":")" + name + R"( 对BOSS造成了 1200 点伤害","color":"FFFFFF","scale":1}],)"
           R"("top_record":[{"title":"第1名 )" + name + R"( 90000","color":"FF4040","scale":1}]}})";
}

void BM_LobbyBurstOfPushedLines(benchmark::State& state) {
    GXBossScene* lobby = openLobby();
    if (!lobby || !lobby->bossCell()) {
        state.SkipWithError("the lobby did not show its boss");
        return;
    }
    std::vector<JsonValue> pushes;
    for (int n = 0; n < kBurst; ++n) pushes.push_back(JsonValue::parse(pushText(n)));
    const std::string name = GXSocketManager::notificationName("wbb");
    double measured = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (const JsonValue& push : pushes)
            engine::NotificationCenter::shared().postNotification(name, SocketMessage::create(push));
        measured += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        engine::AutoreleasePool::framePool().drain();
        state.ResumeTiming();
    }
    const double perPush = measured / double(state.iterations()) / kBurst;
    state.counters["push_ms"] = perPush * 1000;
    state.counters["budget_ratio"] = perPush / bossbench::kBudgetSeconds;
}
BENCHMARK(BM_LobbyBurstOfPushedLines)->Unit(benchmark::kMillisecond);

}  // namespace
