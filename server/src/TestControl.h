#pragma once
// Fault injection for tests, reachable only with --test-control and only from loopback peers.
// A fault is armed for a path and fires on the next matching requests: delay the answer, cut
// the connection, answer text that is not JSON, or answer a chosen "ok" code. Entry-server
// cases (an empty server list, the packages listed) are switched here too.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct Fault {
    enum class Kind { Delay, Cut, InvalidJson, Status };
    Kind kind = Kind::Delay;
    std::string path;  // request path without the leading "/", e.g. "main/sync"
    int milliseconds = 0;  // Delay
    int ok = 0;            // Status
    int times = 1;         // how many requests it hits; -1 = until cleared
};

class TestControl {
public:
    void arm(Fault fault);
    // The fault for this request, if one is armed (counts it down).
    std::optional<Fault> take(const std::string& path);
    void clear();

    void setEmptyServerList(bool empty);
    bool emptyServerList() const;
    // The packages named in the first-contact answer; nothing: the default list.
    void setPackages(std::optional<std::vector<std::string>> names);
    std::optional<std::vector<std::string>> packages() const;

    static std::optional<Fault::Kind> kindNamed(const std::string& name);

private:
    mutable std::mutex mutex_;
    std::vector<Fault> faults_;
    bool emptyServerList_ = false;
    std::optional<std::vector<std::string>> packages_;
};
