#pragma once
// The whole stand-in: the entry server, the game server and the resource packages on one
// HTTP port, the event socket server on another, the test controls when asked for. Used by
// main() and, in-process, by tests and benchmarks.

#include <memory>
#include <string>
#include <thread>

#include "ArenaLadder.h"
#include "Catalogue.h"
#include "Clock.h"
#include "EntryServer.h"
#include "EventEngine.h"
#include "EventSocketServer.h"
#include "GameServer.h"
#include "Ranges.h"
#include "RequestLog.h"
#include "ResourcePackages.h"
#include "ServerOptions.h"
#include "Sessions.h"
#include "TestControl.h"
#include "WarEndpoints.h"
#include "World.h"

namespace httplib {
class ContentReader;
class Server;
struct Request;
struct Response;
}

class GxServer {
public:
    // Loads the ranges and the state file and binds both ports; nothing (with the error) when
    // one of them fails. baseClock: the time source (the system clock when null).
    static std::unique_ptr<GxServer> start(const ServerOptions& options, std::string& error,
                                           const Clock* baseClock = nullptr);
    ~GxServer();
    GxServer(const GxServer&) = delete;
    GxServer& operator=(const GxServer&) = delete;

    int httpPort() const { return httpPort_; }
    int socketPort() const { return events_->port(); }
    std::string readyLine() const;
    void stop();

    World& world() { return *world_; }
    GameServer& game() { return *game_; }
    EventSocketServer& events() { return *events_; }
    EventEngine& eventEngine() { return *eventEngine_; }
    ArenaLadder& arena() { return *arena_; }
    Sessions& sessions() { return *sessions_; }

private:
    explicit GxServer(const ServerOptions& options, const Clock* baseClock);
    bool open(std::string& error);
    // GxServerEvents.cpp: the event engine with its store, and its test controls.
    bool openEvents(std::string& error);
    // Nothing for a verb that is not an event's; else the refusal (empty: done).
    std::optional<std::string> serveEventControl(const std::string& verb, const nlohmann::json& body);
    std::optional<std::string> serveArenaControl(const std::string& verb, const nlohmann::json& body);
    std::optional<std::string> serveWarControl(const std::string& verb, const nlohmann::json& body);
    std::optional<std::string> serveShopControl(const std::string& verb, const nlohmann::json& body);  // GxServerShopControl.cpp
    // Reads a request body of at most --max-body bytes, however it is framed; false when it
    // answered the request itself (too long, broken off).
    bool readBody(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& content);
    void route(const httplib::Request& request, httplib::Response& response);
    void serveTestControl(const std::string& verb, const httplib::Request& request, httplib::Response& response);
    bool applyFault(const std::string& path, httplib::Response& response);
    void servePackage(const std::string& name, httplib::Response& response);

    ServerOptions options_;
    SystemClock systemClock_;
    OffsetClock clock_;
    std::optional<ContentRanges> ranges_;
    std::optional<Catalogue> catalogue_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Sessions> sessions_;
    TestControl control_;
    ResourcePackages packages_;
    RequestLog requestLog_;
    std::unique_ptr<EntryServer> entry_;
    std::unique_ptr<GameServer> game_;
    std::unique_ptr<EventSocketServer> events_;
    std::unique_ptr<EventEngine> eventEngine_;
    ArenaLadder* arena_ = nullptr;  // one of the event engine's events
    Wars wars_;                     // two of the event engine's events
    // One thread per connection up to this many; idle keep-alive connections close after
    // kKeepAliveSeconds, so a connection at the limit waits at most that long.
    static constexpr std::size_t kMaxConnectionThreads = 1024;
    static constexpr int kKeepAliveSeconds = 5;
    static constexpr std::size_t kKeepAliveRequests = 1000;
    // A body over --max-body is read on (and dropped) up to this, so the 413 reaches a client
    // that sends its whole body before reading; past it the connection closes.
    static constexpr std::size_t kMaxDrainedBytes = 16 * 1024 * 1024;
    std::unique_ptr<httplib::Server> http_;
    std::thread httpThread_;
    int httpPort_ = 0;
};
