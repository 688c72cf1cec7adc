#pragma once
// Who watches which event, and the way to their sockets. A player watches the event whose
// index it asked for last ("wbb/index", "sw/index" or "sywar/index"): the two wars share the
// push command "sw" but not its layout, so each event pushes to its own watchers only.
// Members that belong to one player go out with sendTo, never in a broadcast.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class PushHub {
public:
    // Delivers one message to the logged-in connections of a player (paced by the socket server).
    using Sender = std::function<void(int uid, nlohmann::json message)>;
    explicit PushHub(Sender sender) : sender_(std::move(sender)) {}

    void watch(int uid, const std::string& topic);
    std::string watching(int uid) const;  // empty: nothing yet
    std::vector<int> watchers(const std::string& topic) const;

    // To every watcher of the topic.
    void publish(const std::string& topic, const nlohmann::json& message);
    // To one player, whatever it watches.
    void sendTo(int uid, const nlohmann::json& message);

private:
    Sender sender_;
    mutable std::mutex mutex_;
    std::map<int, std::string> watching_;
};
