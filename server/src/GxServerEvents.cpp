// The event engine of a running server: its store, its wiring to the socket server and the
// request log, and the test controls of the events (--test-control).

#include "GxServer.h"

#include "WarEvent.h"
#include "engine/base/Log.h"

// Needs ranges_, catalogue_ and events_ in place, and runs before the socket server starts. The
// events are added first, then the store is attached, then the socket callbacks are set.
bool GxServer::openEvents(std::string& error)
{
    BossEvent::Settings boss;
    boss.look.cardId = (*ranges_)["hero_ico"].max;
    // The engine sends to players through this callback, so events_ must still be there while the
    // engine runs; stop() keeps to that order.
    eventEngine_ = std::make_unique<EventEngine>(
        clock_, options_.seed, [this](int uid, nlohmann::json message) { events_->pushEvent(uid, std::move(message)); },
        boss);
    auto arena = std::make_unique<ArenaLadder>(eventEngine_->context(), *catalogue_);
    // The engine takes ownership below; arena_ and wars_.signs only borrow the ladder and are
    // valid as long as the engine keeps it.
    arena_ = arena.get();
    wars_.signs = arena_;
    eventEngine_->add(std::move(arena));
    for (const auto kind : {WarEvent::Kind::Constellation, WarEvent::Kind::Sanctuary}) {
        WarEvent::Settings settings;
        settings.kind = kind;
        auto war = std::make_unique<WarEvent>(eventEngine_->context(), settings);
        (kind == WarEvent::Kind::Constellation ? wars_.constellation : wars_.sanctuary) = war.get();
        eventEngine_->add(std::move(war));
    }
    // The arena and both wars are added by now, so the store meets an engine that has its events.
    // It is opened on the same path as the world's store, and without a path nothing is attached.
    if (!options_.statePath.empty()) {
        auto store = EventStore::open(options_.statePath, error);
        if (!store || !eventEngine_->attachStore(std::move(store), error)) return false;
    }
    events_->onLogin([this](int uid) { eventEngine_->loggedIn(uid); });
    // The frames clients send stand beside the HTTP requests in the request log.
    events_->onFrame([this](int connection, const std::string& maskedBody) {
        // SOCKET fills the place of the HTTP method and the connection number that of the query,
        // as in connection=3.
        requestLog_.append(clock_.nowSeconds(), "SOCKET", "socket", "connection=" + std::to_string(connection), maskedBody);
    });
    return true;
}

// Tries the boss verbs, then the arena's and the wars', then socket_drop. A field of the wrong
// type throws a JSON exception, which serveTestControl() turns into a 400 answer.
std::optional<std::string> GxServer::serveEventControl(const std::string& verb, const nlohmann::json& body)
{
    // An absent field stays unset in the override, which is different from a field given as 0.
    auto optionalInt = [&](const char* name) -> std::optional<int> {
        if (!body.contains(name)) return std::nullopt;
        return body[name].get<int>();
    };
    if (verb == "boss") {
        BossEvent::Override values;
        values.state = optionalInt("state");
        values.countdown = optionalInt("countdown");
        values.blood = optionalInt("blood");
        values.bloodMax = optionalInt("blood_max");
        if (body.contains("npc")) values.npcAttackers = body["npc"].get<bool>();
        if (body.contains("schedule")) {
            const auto& schedule = body["schedule"];
            // The control gives seconds and the schedule takes milliseconds, so a run of 30
            // becomes 30000. at() throws for a missing part, so the three lengths come together or
            // not at all.
            values.lengths = EventSchedule::Lengths{schedule.at("wait").get<std::int64_t>() * 1000,
                                                    schedule.at("run").get<std::int64_t>() * 1000,
                                                    schedule.at("rest").get<std::int64_t>() * 1000};
        }
        return eventEngine_->boss().set(values);
    }
    if (verb == "boss_npc_attack") {
        eventEngine_->boss().npcAttacks(std::clamp(body.value("times", 1), 0, 1000));
        return std::string();
    }
    if (verb == "boss_world_lines") {
        eventEngine_->boss().seedWorldLines(std::clamp(body.value("count", 1), 0, 1000));
        return std::string();
    }
    // The condition asks whether the optional holds a string, not whether that string has text, so
    // a finished control with an empty refusal also ends the search.
    if (auto refusal = serveArenaControl(verb, body)) return refusal;
    if (auto refusal = serveWarControl(verb, body)) return refusal;
    if (verb == "socket_drop") {
        if (!body.contains("uid")) return std::string("socket_drop needs \"uid\"");
        events_->drop(body["uid"].get<int>());
        return std::string();
    }
    return std::nullopt;
}

std::optional<std::string> GxServer::serveArenaControl(const std::string& verb, const nlohmann::json& body)
{
    if (verb == "arena_settle") {
        arena_->settle();
        return std::string();
    }
    // Other verbs leave before the player lookup; otherwise a war control would be refused here
    // for want of a player.
    if (verb != "arena_lock" && verb != "arena_fights") return std::nullopt;
    // A uid takes precedence: if it matches nobody, the nickname is not tried.
    const Player* player =
        body.contains("uid") ? world_->find(body["uid"].get<int>()) : world_->findByNickname(body.value("nickname", ""));
    if (!player) return std::string("no such player");
    if (verb == "arena_lock") {
        arena_->setCooldown(player->uid, body.value("seconds", 0));
        engine::log("test control: player %d cools down for %d s in the arena", player->uid, body.value("seconds", 0));
    } else {
        arena_->setChallengesUsed(player->uid, body.value("used", 0));
    }
    return std::string();
}

// "war" sets a war (and makes it the home screen's war entry: "sw_type"); "war_npc_fight" has
// simulated fighters fight at once; "war_cooldown" sets a player's cooldown. "kind" 1 is the
// constellation war, 2 the sanctuary contest.
std::optional<std::string> GxServer::serveWarControl(const std::string& verb, const nlohmann::json& body)
{
    // Checked before kind, so that a verb of another group is passed on rather than refused for
    // its missing kind.
    if (verb != "war" && verb != "war_npc_fight" && verb != "war_cooldown") return std::nullopt;
    const int kind = body.value("kind", 0);
    if (kind != 1 && kind != 2) return std::string("a war control needs \"kind\" 1 or 2");
    WarEvent& war = kind == 1 ? *wars_.constellation : *wars_.sanctuary;
    if (verb == "war_npc_fight") {
        war.npcFights(std::clamp(body.value("times", 1), 0, 1000));
        return std::string();
    }
    if (verb == "war_cooldown") {
        const Player* player =
            body.contains("uid") ? world_->find(body["uid"].get<int>()) : world_->findByNickname(body.value("nickname", ""));
        if (!player) return std::string("no such player");
        war.setCooldown(player->uid, body.value("seconds", 0));
        return std::string();
    }
    WarEvent::Override values;
    if (body.contains("state")) values.state = body["state"].get<int>();
    if (body.contains("countdown")) values.countdown = body["countdown"].get<int>();
    if (body.contains("cooldown")) values.cooldownSeconds = body["cooldown"].get<int>();
    if (body.contains("side_1")) values.side1 = body["side_1"].get<std::vector<int>>();
    if (body.contains("side_2")) values.side2 = body["side_2"].get<std::vector<int>>();
    if (body.contains("schedule")) {
        const auto& schedule = body["schedule"];
        values.lengths = EventSchedule::Lengths{schedule.at("wait").get<std::int64_t>() * 1000,
                                                schedule.at("run").get<std::int64_t>() * 1000,
                                                schedule.at("rest").get<std::int64_t>() * 1000};
    }
    // The home screen's war entry changes only when the war has accepted the new values; a refusal
    // leaves it as it was.
    if (std::string refusal = war.set(values); !refusal.empty()) return refusal;
    world_->setWarType(kind);
    return std::string();
}
