#pragma once
// What the shop tells other paths: how many of its exchanges the player can pay for, the
// "new_shop" count of every userdata (the client's shop opens at the exchanges when it is 1
// or more).

struct Player;

// Of the six exchanges (heroes "r1".."r3" for war souls, armour "e1".."e3" for fragments),
// how many the player's currencies pay for now: 0 to 6.
int affordableExchanges(const Player& player);
