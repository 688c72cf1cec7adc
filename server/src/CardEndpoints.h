#pragma once
// Paths of the card screen, its choosers and the card detail ("card/bag_list", the sales,
// "card/choose_*", "card/active_*", "card/off_equip_*", "card/card_info").

class GameServer;

void addCardEndpoints(GameServer& server);
