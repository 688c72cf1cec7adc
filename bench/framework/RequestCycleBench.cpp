// One whole request cycle of a screen, as the hub runs it many times a session: the send
// through the registry, the delivery on the next frame, the parse, the envelope (user data
// with its notification, a five-team line-up) and the screen's handler. The in-process
// transport stands in for the network, so the figure is the client's own cost per answer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Framework/GXBaseLayer.h"
#include "Framework/GXScene.h"
#include "Model/GXUser.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/network/InProcessHttpTransport.h"
#include "engine/support/FileUtils.h"
#include "engine/support/UserDefault.h"

namespace {

class CountingScreen : public GXBaseLayer {
public:
    GX_CREATE_FUNC(CountingScreen)
    void netJsonDataProcess(JsonValue, engine::HttpResponse*) override { ++answers; }
    long answers = 0;
};

std::string hubAnswer() {
    std::string teams;
    for (int position = 1; position <= 5; ++position) {
        if (!teams.empty()) teams += ",";
        teams += R"({"position":)" + std::to_string(position) + R"(,"card":{"bid":)" + std::to_string(100 + position) +
                 R"(,"cid":2001,"level":30,"atk":1500,"star":3,"sort":2,"actskill":"天马流星拳"},)"
                 R"("equip_1":{"bid":900,"cid":3001,"level":10},"equip_2":{"bid":901,"cid":4001,"level":5}})";
    }
    return R"({"ok":1,"userdata":{"uid":42,"nickname":"星矢","v_level":30,"i_exp":55,"v_money1":123456,)"
           R"("v_money2":789,"ap_value":88,"ap_remain":120,"max_bag":200,"new_mission":2,"new_message":1},)"
           R"("team":[)" + teams + R"(],"system":{"data_version":3}})";
}

void BM_RequestCycle(benchmark::State& state) {
    const std::string dataDir = (std::filesystem::temp_directory_path() / "gx-framework-bench").string();
    std::filesystem::create_directories(dataDir);
    engine::FileUtils::resetForTests(dataDir);
    engine::UserDefault::resetForTests(dataDir + "/settings.sqlite");
    auto* director = engine::Director::getInstance();
    director->reset();
    auto& server = engine::InProcessHttpTransport::installShared();
    GXUser* user = GXUser::sharedInstance();
    user->setHostName(engine::String::create("gs.bench"));
    user->setToken(engine::String::create("token"));
    server.answer("http://gs.bench/main/index", engine::HttpReply::ok(hubAnswer()));

    engine::RefPtr<GXScene> scene(GXScene::create());
    auto* screen = CountingScreen::create();
    scene->addChild(screen);
    director->runWithScene(scene.get());
    director->tick(0);
    for (auto _ : state) {
        screen->postURL("main/index", "");
        director->tick(0);  // delivers the answer
        server.clearSent();
    }
    if (screen->answers != long(state.iterations())) state.SkipWithError("an answer was not handled");
    state.SetItemsProcessed(state.iterations());

    director->reset();
    engine::HttpClient::destroyShared();
    GXUser::purgeSharedInstance();
    engine::AutoreleasePool::framePool().drain();
    engine::UserDefault::resetForTests();
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_RequestCycle);

}  // namespace
