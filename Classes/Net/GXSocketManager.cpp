/*
 * Links the socket's queues to the main thread. startConnect schedules NetMessageLogic, which
 * watches for a fresh connection and hands received bodies to processMessgaeString, and that posts
 * them for whoever observes the command. isDown decides in sayHeart, sendDataWithValue and login
 * whether to reconnect; an attempt still in progress does not count as down and is left alone.
 */
#include "Net/GXSocketManager.h"

#include <cstring>

#include "Model/GXUser.h"
#include "Model/JsonValue.h"
#include "Net/SocketMessage.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/support/NotificationCenter.h"

namespace {

GXSocketManager*& instance() {
    static GXSocketManager* manager = nullptr;
    return manager;
}

engine::Scheduler& scheduler() { return engine::Director::getInstance()->getScheduler(); }

}  // namespace

GXSocketManager* GXSocketManager::sharedManager() {
    if (!instance()) {
        instance() = engine::createAutoreleased<GXSocketManager>();
        // This reference keeps the manager alive past the autorelease pool until
        // purgeSharedManager gives it back.
        instance()->retain();
    }
    return instance();
}

void GXSocketManager::purgeSharedManager() {
    if (GXSocketManager* manager = instance()) {
        instance() = nullptr;
        manager->release();
    }
}

std::string GXSocketManager::notificationName(const std::string& cmd) { return "CMD_" + cmd + "_NOTIFICATION"; }

bool GXSocketManager::init() {
    // The socket is created without a delegate: the poll learns everything from the queues.
    socket_ = std::make_unique<NetSocket>();
    return true;
}

GXSocketManager::~GXSocketManager() {
    scheduler().unscheduleAllForTarget(this);
    socket_->StopSocket();
}

void GXSocketManager::startConnect(const char* host, int port) {
    // Kept here as well because NetSocket clears its own host and port when a connection drops;
    // reConnect relies on this copy.
    host_ = host ? host : "";
    port_ = port;
    connectAnnounced_ = false;
    scheduler().schedule(&GXSocketManager::NetMessageLogic, this, kPollInterval);
    socket_->StartSocket(host_, port_);
}

void GXSocketManager::reConnect() {
    if (host_.empty()) return;
    // A dropped connection leaves a finished thread that has not been joined, and StartThread does
    // nothing while there is one. Stopping first joins it, so that startConnect can start a new
    // one.
    socket_->StopSocket();
    startConnect(host_.c_str(), port_);
}

void GXSocketManager::StopSocket() {
    scheduler().unschedule(&GXSocketManager::NetMessageLogic, this);
    socket_->StopSocket();
}

void GXSocketManager::openHeart() { scheduler().schedule(&GXSocketManager::sayHeart, this, kHeartInterval); }

void GXSocketManager::stopHeart() { scheduler().unschedule(&GXSocketManager::sayHeart, this); }

void GXSocketManager::sayHeart(float) {
    if (isDown()) {
        reConnect();
        return;
    }
    sendDataWithValue(JsonValue::makeObject().set("cmd", "heart"));
}

void GXSocketManager::sendDataWithValue(const JsonValue& value) {
    const std::string text = value.toCompactString();
    if (isDown()) reConnect();
    if (socket_->IsConnected()) socket_->AddSendQueue(text);
}

void GXSocketManager::login() {
    // A reconnect started here is normally not finished by the check below. The key then goes out
    // later, when the poll posts connect_state and GXSocketChannel calls login again.
    if (isDown()) reConnect();
    // The key goes out exactly as the server gave it, and never into the log.
    const engine::String* key = GXUser::sharedInstance()->getloginKey();
    if (key && key->length() > 0 && socket_->IsConnected()) socket_->AddSendQueue(key->getString());
}

void GXSocketManager::NetMessageLogic(float) {
    if (socket_->IsConnected() && !connectAnnounced_) {
        connectAnnounced_ = true;
        engine::NotificationCenter::shared().postNotification(notificationName("connect_state"));
    }
    if (socket_->IsEmptyWithReceiveQueue()) return;
    // A copy, so the observers run without the queue's lock; the original is popped after they
    // have returned.
    const auto message = std::make_unique<Recv_struct>(socket_->GetFrontReceiveData());
    processMessgaeString(*message);
    socket_->PopReceiveQueue();
}

void GXSocketManager::processMessgaeString(const Recv_struct& data) {
    // The body as text up to its first zero byte; the framing puts one after every body.
    const std::string_view text(data.data, strnlen(data.data, Recv_struct::kDataSize));
    const JsonValue value = JsonValue::parse(text);
    if (value.isNull()) return;
    const JsonValue cmd = value["cmd"];
    if (!cmd.isString() || cmd.getString().empty()) return;
    // The body {"cmd":"wbb"} is posted as CMD_wbb_NOTIFICATION, with the whole parsed value in the
    // message.
    engine::NotificationCenter::shared().postNotification(notificationName(cmd.getString()),
                                                          SocketMessage::create(value));
}

void GXSocketManager::socketConnectState(bool connected) {
    if (connected) engine::NotificationCenter::shared().postNotification(notificationName("connect_state"));
}
