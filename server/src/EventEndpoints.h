#pragma once
// The game-server paths of the timed events.

class EventEngine;
class GameServer;

void addEventEndpoints(GameServer& server, EventEngine& events);
