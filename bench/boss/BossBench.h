#pragma once
// What the boss benchmarks share: the headless director on the generated content, a settings
// file of their own, and the in-process game server the lobby asks. Set up once a process.
#include "Model/GXUser.h"
#include "engine/network/HttpClient.h"
#include "engine/network/InProcessHttpTransport.h"
#include "support/HeadlessScreen.h"

namespace bossbench {

constexpr double kBudgetSeconds = benchsupport::kFrameBudgetSeconds;
constexpr const char* kHost = "http://gs.bench/";

inline engine::InProcessHttpTransport& setUpOnce() {
    static engine::InProcessHttpTransport& server = [&]() -> engine::InProcessHttpTransport& {
        benchsupport::useHeadlessScreen("boss");
        GXUser* user = GXUser::sharedInstance();
        user->setHostName(engine::String::create("gs.bench"));
        user->setToken(engine::String::create("t"));
        user->backGroundMusicOff = true;
        return engine::InProcessHttpTransport::installShared();
    }();
    return server;
}

}  // namespace bossbench
