#include "Net/GXSocketChannel.h"

#include "Model/GXUser.h"
#include "Net/GXSocketManager.h"
#include "Net/SocketMessage.h"
#include "engine/support/NotificationCenter.h"

namespace {
// Posted by the application shell when the game returns from the background.
constexpr const char* kForegroundNotification = "ApplicationWillEnterForegroundNOtification";
}  // namespace

GXSocketChannel::GXSocketChannel(const std::string& pushCommand, PushHandler onPush)
    : onPush_(std::move(onPush)) {
    auto& centre = engine::NotificationCenter::shared();
    centre.addObserver(this, kForegroundNotification, [this](engine::Ref*) { onForeground(); });
    centre.addObserver(this, GXSocketManager::notificationName("connect_state"),
                       [this](engine::Ref*) { onConnectState(); });
    centre.addObserver(this, GXSocketManager::notificationName("login"),
                       [this](engine::Ref* object) { onLogin(dynamic_cast<SocketMessage*>(object)); });
    centre.addObserver(this, GXSocketManager::notificationName(pushCommand), [this](engine::Ref* object) {
        // The host may post any name, with no object: only a message is handed on.
        auto* message = dynamic_cast<SocketMessage*>(object);
        if (onPush_ && message) onPush_(message);
    });

    GXUser* user = GXUser::sharedInstance();
    const engine::String* host = user->getsocket_host();
    if (host && host->length() > 0) {
        GXSocketManager* manager = GXSocketManager::sharedManager();
        manager->startConnect(host->getCString(), user->getsocket_port());
        manager->openHeart();
    }
}

GXSocketChannel::~GXSocketChannel() { close(); }

void GXSocketChannel::close() {
    if (closed_) return;  // the socket may belong to the next channel screen by now
    closed_ = true;
    loggedIn_ = false;
    engine::NotificationCenter::shared().removeAllObservers(this);
    GXSocketManager* manager = GXSocketManager::sharedManager();
    manager->stopHeart();
    manager->StopSocket();
}

// connect_state comes once per connection, and a login belongs to the connection it was sent
// on: a server forgets it when the connection drops, so a new connection logs in again.
void GXSocketChannel::onConnectState() {
    loggedIn_ = false;
    GXSocketManager::sharedManager()->login();
}

void GXSocketChannel::onLogin(SocketMessage* message) {
    if (message && message->getValue()["result"].getInt() == 1) loggedIn_ = true;
}

void GXSocketChannel::onForeground() {
    if (!GXSocketManager::sharedManager()->IsConnected() && !justOpened_) {
        loggedIn_ = false;
        GXSocketManager::sharedManager()->login();
    }
    justOpened_ = false;
}
