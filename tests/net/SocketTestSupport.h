#pragma once
// What the socket manager's tests share: a fresh engine, user record and manager per test,
// the manual clock, and a recorder of the command notifications.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Model/GXUser.h"
#include "Net/GXSocketManager.h"
#include "Net/SocketMessage.h"
#include "WaitUntil.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/support/NotificationCenter.h"

class SocketManagerFixture : public ::testing::Test {
protected:
    // In the constructor, so that observers that the tests' members register survive it.
    SocketManagerFixture() { resetEverything(); }
    ~SocketManagerFixture() override { resetEverything(); }

    static void resetEverything() {
        GXSocketManager::purgeSharedManager();
        engine::NotificationCenter::resetForTests();
        engine::Director::getInstance()->reset();
        GXUser::purgeSharedInstance();
    }

    static GXSocketManager* manager() { return GXSocketManager::sharedManager(); }
    // One frame of the poll's length on the manual clock.
    static void tick(float dt = GXSocketManager::kPollInterval) { engine::Director::getInstance()->tick(dt); }
    // Ticks the poll until the network thread has made the condition true (bounded).
    static bool tickUntil(const std::function<bool()>& condition) {
        return waitUntil([&] {
            tick();
            return condition();
        });
    }
};

// Records every post of the given commands as "cmd" or "cmd <message as compact JSON>".
class CommandRecorder {
public:
    explicit CommandRecorder(const std::vector<std::string>& commands) {
        for (const auto& cmd : commands) {
            engine::NotificationCenter::shared().addObserver(
                this, GXSocketManager::notificationName(cmd), [this, cmd](engine::Ref* object) {
                    auto* message = static_cast<SocketMessage*>(object);
                    posts.push_back(message ? cmd + " " + message->getValue().toCompactString() : cmd);
                });
        }
    }
    ~CommandRecorder() { engine::NotificationCenter::shared().removeAllObservers(this); }
    CommandRecorder(const CommandRecorder&) = delete;
    CommandRecorder& operator=(const CommandRecorder&) = delete;

    size_t count(const std::string& post) const {
        return static_cast<size_t>(std::count(posts.begin(), posts.end(), post));
    }

    std::vector<std::string> posts;
};

inline void setSocketEndpoint(const char* host, int port, const char* loginKey) {
    GXUser* user = GXUser::sharedInstance();
    user->setsocket_host(engine::String::create(host));
    user->setsocket_port(port);
    user->setloginKey(loginKey ? engine::String::create(loginKey) : nullptr);
}
