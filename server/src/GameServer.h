#pragma once
// The game server: one small handler per path, behind one request cycle that parses the form,
// checks the session token, runs the handler with the session's player locked, saves what
// changed (or undoes it when the store refuses), adds the common envelope ("userdata", "team",
// "system"."data_version", and "levelup"/"award_card" when the request brought them) and
// writes the JSON text. Requests for different players run in parallel.
// Nothing here knows HTTP, so tests can drive it in-process.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Form.h"
#include "PlatformAccounts.h"
#include "Sessions.h"
#include "Views.h"
#include "World.h"

struct GameRequest {
    World& world;
    Sessions& sessions;
    const SocketEndpoint& socket;
    const Form& form;
    Player* player = nullptr;  // the session's player; null on paths without a session
    std::string token;

    // Locks a player for the rest of the request and keeps how it was, so that a change the
    // store refuses can be undone. The session's player is held before the handler runs.
    void hold(Player& held);
    // Locks another player to read it. Both locks are taken afresh together, so two requests
    // never wait for each other: call it before reading or changing the held player. At most
    // one player is held when it is called.
    void lockToRead(const Player& other);
    // Saves a held player's change; when the store refuses, undoes it and answers false.
    bool commit(Player& changed);

    struct Held {
        Player* player;
        std::unique_lock<std::mutex> lock;
        Player before;
    };
    std::vector<Held> held;
    std::vector<std::unique_lock<std::mutex>> readLocks;
};

struct GameAnswer {
    nlohmann::json body = nlohmann::json::object();
    Player* changed = nullptr;    // saved to the state file before the answer goes out
    Player* envelopeFor = nullptr;  // whose figures the envelope carries (default: the session's)
    // Sent only in the answer that caused them: the client keeps what it gets and shows it
    // after some later screen otherwise.
    nlohmann::json levelup = nullptr;                     // null: the level did not change
    nlohmann::json awardCards = nlohmann::json::array();  // cards won by this request
};

class GameServer {
public:
    using Handler = std::function<GameAnswer(GameRequest&)>;
    // Open: no token needed. Platform: no session yet, but "puid" and "ltoken" must be the
    // platform's current sign-in of that account (login and role creation).
    enum class Access { Session, Open, Platform };
    // Login: the welcome screen replaces its whole stored system record with an answer's
    // "system", so that answer carries the envelope without it.
    enum class Envelope { Full, WithoutSystem, None };

    GameServer(World& world, Sessions& sessions, SocketEndpoint socket);

    bool knows(const std::string& path) const { return endpoints_.count(path) > 0; }
    // The answer text for a POST of this body to this path; nothing for an unknown path.
    std::optional<std::string> handle(const std::string& path, const std::string& body);

    // Later features add their paths here.
    void add(const std::string& path, Access access, Envelope envelope, Handler handler);

    static constexpr int kExpired = -1000;
    static constexpr int kNeedRecharge = 100;  // crystals lack: the client offers to recharge

    // The stand-in platform's accounts, on this port as "platform/signin".
    PlatformAccounts& platform() { return platform_; }

private:
    struct Endpoint {
        Access access;
        Envelope envelope;
        Handler handler;
    };
    void addCoreEndpoints();
    void addPlatformEndpoints();  // PlatformEndpoints.cpp
    nlohmann::json answer(const Endpoint& endpoint, const Form& form);

    World& world_;
    Sessions& sessions_;
    SocketEndpoint socket_;
    std::map<std::string, Endpoint> endpoints_;
    PlatformAccounts platform_;
};

std::string dumpAnswer(const nlohmann::json& answer);
