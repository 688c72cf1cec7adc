#pragma once
// The process-wide owner of the event socket. It connects to the socket server the user
// record names, polls the socket from the main thread every 1/30 s and posts every received
// message as the notification "CMD_<cmd>_NOTIFICATION" with a SocketMessage, logs in with the
// user's login key and keeps the connection alive with a 60 s heartbeat. Screens that want
// pushed events use it through GXSocketChannel; nothing else touches the socket.
//
// Everything here runs on the main thread; only the NetSocket's own thread does I/O. Losing
// the connection is silent: the heartbeat, login() and sendDataWithValue() reconnect.

#include <memory>
#include <string>

#include "Net/NetSocket.h"
#include "engine/base/Ref.h"

class JsonValue;

class GXSocketManager : public engine::Ref, public SocketDelegate {
public:
    static constexpr float kPollInterval = 1.0f / 30;
    static constexpr float kHeartInterval = 60;

    static GXSocketManager* sharedManager();
    // Tests: stops and drops the instance; the next sharedManager() builds a new one.
    static void purgeSharedManager();

    // The notification name of a command: "CMD_%s_NOTIFICATION".
    static std::string notificationName(const std::string& cmd);

    void startConnect(const char* host, int port);
    // Stops the socket and connects again to the last host and port (nothing if none was given).
    void reConnect();
    void StopSocket();
    bool IsConnected() const { return socket_->IsConnected(); }
    bool IsConnecting() const { return socket_->IsConnecting(); }

    void openHeart();
    void stopHeart();
    void sayHeart(float dt = 0);

    // Sends the value as compact JSON text when connected; reconnects when the socket is down.
    // A message offered while the connection is being set up is dropped.
    void sendDataWithValue(const JsonValue& value);
    // Sends the user's login key when connected; reconnects when the socket is down.
    void login();

    // The main-thread poll: announces a new connection once, then delivers at most one message.
    void NetMessageLogic(float dt = 0);
    // Posts one received body as its command's notification; bodies that are not JSON or have
    // no usable "cmd" are dropped.
    void processMessgaeString(const Recv_struct& data);

    void socketReceiveData(const Recv_struct& data) override { processMessgaeString(data); }
    void socketConnectState(bool connected) override;

    // Diagnostics and tests.
    const NetSocket& getSocket() const { return *socket_; }

protected:
    bool init();
    ~GXSocketManager() override;

private:
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&...);
    GXSocketManager() = default;
    bool isDown() const { return !socket_->IsConnected() && !socket_->IsConnecting(); }

    std::unique_ptr<NetSocket> socket_;
    std::string host_;
    int port_ = 0;
    bool connectAnnounced_ = false;
};
