#pragma once
// The two team wars' game-server paths: the index ("sw/index", "sywar/index"; the player
// watches that war from then on), the attack ("fight/sw_fight", "fight/sywar_fight"; a fight
// against a simulated fighter of the other side) and clearing the cooldown for crystals
// ("shop/buy_sw_ct", "shop/buy_sywar_ct").

class ArenaLadder;
class GameServer;
class EventEngine;
class WarEvent;

struct Wars {
    WarEvent* constellation = nullptr;
    WarEvent* sanctuary = nullptr;
    ArenaLadder* signs = nullptr;  // the twelve signs' ranking, credited with every won attack
};

void addWarEndpoints(GameServer& server, EventEngine& events, Wars wars);
