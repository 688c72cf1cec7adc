#pragma once
// The mailbox ("main/message_list", "award/get_award_message": attachments collected once)
// and the help text ("main/help"). Every player's mailbox holds the welcome messages; a
// message counts as read once a list has shown it.

class GameServer;
class World;
struct Player;

void addMessageEndpoints(GameServer& server);

// Unread messages and waiting attachments (the home message badge).
int newMessages(const World& world, const Player& player);
