#pragma once
// The JSON shapes the client reads, built from the world: the signed-in player's "userdata",
// line-up positions ("team"), cards and light card rows. Integers are JSON integers, rates are
// strings, colours are six hex digits without "#", list ids are strings.

#include <string>

#include <nlohmann/json.hpp>

#include "World.h"

struct SocketEndpoint {
    std::string host;  // dotted IPv4
    int port = 0;
};

namespace views {

// Every member of the signed-in player's record. loginKey empty leaves the socket members out.
nlohmann::json userdata(const World& world, const Player& player, const std::string& loginKey,
                        const SocketEndpoint& socket);
nlohmann::json team(const World& world, const Player& player);
nlohmann::json card(const World& world, const OwnedCard& card, const Player* owner);
// A catalogue card without an owner ("bid" 0).
nlohmann::json catalogueCard(const World& world, const CardType& type);
nlohmann::json equip(const World& world, const OwnedCard& card);
nlohmann::json skill(const SkillLine& line);
// The event-socket login text handed to the client: a compact JSON text itself.
std::string socketLoginKey(int uid, const std::string& key);

}  // namespace views
