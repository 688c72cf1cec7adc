/*
 * Maps each player to a single topic, so a new watch replaces the old one, and passes messages to
 * sender_.
 */
#include "PushHub.h"

void PushHub::watch(int uid, const std::string& topic)
{
    std::lock_guard lock(mutex_);
    watching_[uid] = topic;
}

std::string PushHub::watching(int uid) const
{
    std::lock_guard lock(mutex_);
    const auto found = watching_.find(uid);
    return found == watching_.end() ? std::string() : found->second;
}

std::vector<int> PushHub::watchers(const std::string& topic) const
{
    std::lock_guard lock(mutex_);
    std::vector<int> uids;
    for (const auto& [uid, watched] : watching_)
        if (watched == topic) uids.push_back(uid);
    return uids;
}

void PushHub::publish(const std::string& topic, const nlohmann::json& message)
{
    // watchers returns a copy and frees the mutex before the first send, so a slow sender_ does
    // not block watch, and sender_ may itself call the hub.
    for (int uid : watchers(topic)) sender_(uid, message);
}

void PushHub::sendTo(int uid, const nlohmann::json& message) { sender_(uid, message); }
