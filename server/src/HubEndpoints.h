#pragma once
// Paths of the hub screens beyond the core ones: the floating card of another player
// ("main/userinfo"). The home screen's refresh ("main/index") is a core path.

class GameServer;

void addHubEndpoints(GameServer& server);
