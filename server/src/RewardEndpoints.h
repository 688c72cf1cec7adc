#pragma once
// The awards and the atlas: the game awards ("award/index") and recharge awards
// ("award/pay_award_list") with their per-player states, collecting one ("award/get_award",
// once), and every catalogue card of a kind with whether the player ever owned it
// ("card/card_list_all"). The award counts behind the home and awards-screen badges are
// computed here for every "userdata".

#include <nlohmann/json.hpp>

class GameServer;
class World;
struct Player;

void addRewardEndpoints(GameServer& server);

// The recharge awards with the player's states, as "award/pay_award_list" answers them; the
// recharge screen's pack list carries the same.
nlohmann::json rechargeAwardList(const World& world, const Player& player);

struct AwardBadges {
    int award = 0;    // collectable game and recharge awards
    int mission = 0;  // missions done and not collected
    int total() const { return award + mission; }
};
AwardBadges awardBadges(const World& world, const Player& player);
