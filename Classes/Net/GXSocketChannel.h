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
//  - close() removes its observers and stops the heartbeat and the socket, at once. A closed
//    screen may live on until its outstanding request is answered (the request keeps it), and
//    by then another channel screen may be open: so the screen closes its channel when the
//    player closes it, not when it is destroyed. close() is idempotent, and the destructor only
//    closes a channel that is still open (a screen discarded without its close button).
//
// The close button of a channel screen, once:
//
//   void GXBossLayer::closeClick() {
//       if (!markClosed()) return;  // a second tap would pop the scene beneath
//       channel_->close();          // late answers then keep only their envelope (GXBaseLayer)
//       engine::Director::getInstance()->popScene();
//   }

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
    // Stops listening and stops the heartbeat and the socket; nothing the second time.
    void close();
    bool isClosed() const { return closed_; }

private:
    void onConnectState();
    void onLogin(SocketMessage* message);
    void onForeground();

    PushHandler onPush_;
    bool loggedIn_ = false;
    bool justOpened_ = true;
    bool closed_ = false;
};
