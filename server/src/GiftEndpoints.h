#pragma once
// Gift codes ("gift/get_gift"): each gives currencies once per player, within its number of
// uses, until it expires, on the servers it names. Codes are secrets: they are never logged in
// full, only codes of the allowed form are looked up, and a player who tries too many wrong
// codes in a minute is told to wait. Who used a code is kept with the player, so the state
// file keeps it across a restart.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class GameServer;
class World;

struct GiftCode {
    int id = 0;  // what a player's record keeps of a claimed code (never the code itself)
    std::string code;
    int silver = 0;
    int crystals = 0;
    int maxUses = 0;  // over all players
    std::int64_t expires = 0;  // seconds; 0 never
    std::vector<std::string> serverIds;
};

// The uses of each code start from what the world's players have claimed.
void addGiftEndpoints(GameServer& server, const World& world);

// The first two characters and "***".
std::string maskedGiftCode(const std::string& code);
