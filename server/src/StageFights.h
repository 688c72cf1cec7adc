#pragma once
// The rules of a fight against a story stage or a dungeon: which stages are open, the action
// points it costs, the daily tries of dungeons, the fight itself, and what a win brings
// (silver, experience and level-ups, progress, the card a stage gives on its first win).
// Fight endpoints turn the outcome into their answers.

#include <string>

#include <nlohmann/json.hpp>

#include "World.h"

struct StageFightOutcome {
    int ok = 1;       // 1 fought; 101 not enough action points; 0 refused (msg says why)
    std::string msg;
    nlohmann::json fight;                               // with "award" on a win
    nlohmann::json levelup;                             // null unless the level changed
    nlohmann::json awardCards = nlohmann::json::array(); // cards won (Equip rows)
    bool won = false;
};

class StageFights {
public:
    static constexpr int kNotEnoughActionPoints = 101;

    explicit StageFights(World& world) : world_(world) {}
    StageFightOutcome fight(Player& player, int stageId);

private:
    struct Place {
        const Stage* stage = nullptr;
        int area = -1;     // story: area index and stage index inside it
        int index = -1;
        int dungeon = -1;  // dungeon index
    };
    Place locate(int stageId) const;
    std::string closedReason(const Player& player, const Place& place) const;
    void advance(Player& player, const Place& place, StageFightOutcome& outcome);

    World& world_;
};
