#pragma once
// The world boss's own game-server paths: "fight/wbb_fight" (an attack, played back as a
// fight against the boss) and "shop/buy_wbb_ap" (the boss's action points filled for
// crystals). "wbb/index" is one of the event paths.

#include <cstdint>

#include <nlohmann/json.hpp>

#include "FightEngine.h"

class EventEngine;
class GameServer;

namespace bossfight {

constexpr int kLightType = 1;  // costs one boss point
constexpr int kHeavyType = 3;  // costs three, and every bout strikes three times as hard
constexpr int kRefillPrice = 20;  // crystals
constexpr int kKillMoney = 5000;
constexpr int kKillExp = 50;
constexpr int kKillCardCid = 1;  // the hero card the killing blow wins (the first sign's)

// The fight record of one attack: each of the player's cards against the boss card, the
// bonus on the player's side, and c.L the damage dealt (c.R 0). Who wins what is left open
// until the blood at the start is known (markBlood).
nlohmann::json record(const FightSide& player, const nlohmann::json& bossCard, bool heavy, std::uint64_t seed);
// c.L of a record.
int damageOf(const nlohmann::json& fight);
// Bout V is 1 from the bout where the running damage reaches `bloodBefore`; c.V is the kill.
void markBlood(nlohmann::json& fight, int bloodBefore, bool killed);

}  // namespace bossfight

void addBossEndpoints(GameServer& server, EventEngine& events);
