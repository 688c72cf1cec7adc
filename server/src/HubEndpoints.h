#pragma once
// Paths of the hub screens beyond the core ones: the floating card of another player
// ("main/userinfo"). The home screen's refresh ("main/index") is a core path.

class GameServer;
struct GameAnswer;
struct GameRequest;

void addHubEndpoints(GameServer& server);

// The floating card of a player of the world ("main/userinfo"); the arena answers its
// simulated fighters itself and hands the players here.
GameAnswer userInfo(GameRequest& request);
