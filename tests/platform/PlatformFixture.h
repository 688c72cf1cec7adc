#pragma once
// A fresh game per test: the headless director on the manual clock, the generated content on
// the search path, stored settings in a temporary directory, the in-process HTTP server behind
// the shared client, a new user signed in to "gs.test", the bridge with no host and no hooks,
// and no observers left over from another test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Framework/GXScreenHooks.h"
#include "Model/GXUser.h"
#include "Platform/GXNavite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/network/InProcessHttpTransport.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/support/FileUtils.h"
#include "engine/support/NotificationCenter.h"
#include "engine/support/UserDefault.h"

namespace platformtest {

inline constexpr const char* kHost = "gs.test";

inline std::string url(const std::string& path) { return std::string("http://") + kHost + "/" + path; }

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "gx-platform-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        dataDir = pattern;
        engine::FileUtils::resetForTests(dataDir + "/");
        if (const char* content = std::getenv("GX_RESOURCE_DIR")) engine::FileUtils::shared().addSearchPath(content);
        engine::UserDefault::resetForTests(dataDir + "/settings.sqlite");
        engine::NotificationCenter::resetForTests();
        director = engine::Director::getInstance();
        director->reset();
        engine::MainThreadQueue::shared().drain();
        server = &engine::InProcessHttpTransport::installShared();
        GXUser::purgeSharedInstance();
        user = GXUser::sharedInstance();
        user->setHostName(engine::String::create(kHost));
        user->setToken(engine::String::create("tok-secret-42"));
        GXNavite::resetForTests();
    }
    void TearDown() override {
        GXNavite::resetForTests();
        GXScreenHooks::reset();
        director->reset();
        engine::MainThreadQueue::shared().drain();
        engine::HttpClient::destroyShared();
        GXUser::purgeSharedInstance();
        engine::NotificationCenter::resetForTests();
        engine::SpriteFrameCache::shared().removeAllSpriteFrames();
        engine::AutoreleasePool::framePool().drain();
        engine::UserDefault::resetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    // Runs frames of the manual clock (answers and host calls are delivered, timers fire).
    void run(double seconds) { director->runFor(seconds); }

    std::string dataDir;
    engine::Director* director = nullptr;
    engine::InProcessHttpTransport* server = nullptr;
    GXUser* user = nullptr;
};

}  // namespace platformtest
