#pragma once
// The missions ("mission/mission_list", "mission/get_award"), the seven-day sign-in
// ("activity/signin" and the login answer's "signindata") and the level-up awards
// ("award/levelup_award_list", collected through "award/get_award" with type 2). Missions are
// counted by the handlers whose actions they ask for, through missionProgress.

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

class GameServer;
class World;
struct GameAnswer;
struct GameRequest;
struct Player;

void addMissionEndpoints(GameServer& server);

enum class MissionCounter { SignIns, StoryWins, Draws, Exchanges, CardLevelUps };
// Counts one more of these actions toward the player's missions.
void missionProgress(const World& world, Player& player, MissionCounter counter, int count = 1);
// Missions done and not collected (the mission badge).
int missionsToCollect(const World& world, const Player& player);

// The sign-in rows of the login answer while today's award is not collected, else null.
nlohmann::json signInData(const World& world, const Player& player);

// Level-up awards, by player level: whether a level is a milestone, the list, and
// "award/get_award" with type 2 ("aid" the level), collected once.
bool isLevelUpMilestone(int level);
int levelUpAwardsToCollect(const Player& player);
nlohmann::json levelUpAwardList(const World& world, const Player& player);
GameAnswer collectLevelUpAward(GameRequest& request);
