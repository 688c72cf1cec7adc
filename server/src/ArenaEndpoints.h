#pragma once
// The arena's paths and the twelve signs' ranking, on the ladder of the event engine.

class ArenaLadder;
class GameServer;

void addArenaEndpoints(GameServer& server, ArenaLadder& ladder);
