#pragma once
// What the boss benchmarks share: the headless director on the generated content, a settings
// file of their own, and the in-process game server the lobby asks. Set up once a process.
#include <filesystem>
#include <string>

#include "Model/GXUser.h"
#include "engine/core/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/network/InProcessHttpTransport.h"
#include "engine/support/FileUtils.h"
#include "engine/support/UserDefault.h"

namespace bossbench {

constexpr double kBudgetSeconds = 1.0 / 60;  // a frame at 60 frames a second
constexpr const char* kHost = "http://gs.bench/";

inline engine::InProcessHttpTransport& setUpOnce() {
    static engine::InProcessHttpTransport& server = [&]() -> engine::InProcessHttpTransport& {
        std::string dir = (std::filesystem::temp_directory_path() / "gx-boss-bench").string();
        std::filesystem::create_directories(dir);
        engine::FileUtils::resetForTests(dir);
        engine::FileUtils::shared().addSearchPath(GX_BUILT_RESOURCE_DIR);
        engine::UserDefault::resetForTests(dir + "/settings.sqlite");
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setFrameSize({640, 1136});
        director->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FixedWidth);
        GXUser* user = GXUser::sharedInstance();
        user->setHostName(engine::String::create("gs.bench"));
        user->setToken(engine::String::create("t"));
        user->backGroundMusicOff = true;
        return engine::InProcessHttpTransport::installShared();
    }();
    return server;
}

}  // namespace bossbench
