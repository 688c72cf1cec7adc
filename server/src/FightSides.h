#pragma once
// The two sides of a fight, taken from a player's line-up or from a stage's enemies.

#include "FightEngine.h"
#include "World.h"

FightSide playerFightSide(const World& world, const Player& player);
FightSide stageFightSide(const World& world, const Stage& stage);
