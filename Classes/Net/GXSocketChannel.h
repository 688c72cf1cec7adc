#pragma once
// What a screen that listens to pushed events (the boss lobby, the team wars) does with the
// socket, in one place. The screen holds one while it lives:
//
//  - on creation it observes the foreground notification, connect_state, "login" and its own
//    push command, and, when the user record names a socket host, connects and starts the
//    heartbeat (without a socket host the screen works from HTTP alone);
//  - on connect_state (once per connection) it logs in, and a "login" reply with "result" 1
//    marks it logged in; a refused login is tried again on the next connection;
//  - on return to the foreground with the socket down it forgets the login and logs in again
//    (which reconnects); the first foreground event after opening changes nothing;
//  - on destruction it removes its observers and stops the heartbeat and the socket.

#include <functional>
#include <string>

class SocketMessage;

class GXSocketChannel {
public:
    using PushHandler = std::function<void(SocketMessage* message)>;

    // pushCommand: the "cmd" of the screen's pushed events ("wbb", "sw").
    GXSocketChannel(const std::string& pushCommand, PushHandler onPush);
    ~GXSocketChannel();
    GXSocketChannel(const GXSocketChannel&) = delete;
    GXSocketChannel& operator=(const GXSocketChannel&) = delete;

    bool isLoggedIn() const { return loggedIn_; }

private:
    void onConnectState();
    void onLogin(SocketMessage* message);
    void onForeground();

    PushHandler onPush_;
    bool loggedIn_ = false;
    bool justOpened_ = true;
};
