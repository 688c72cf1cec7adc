#pragma once
// The deterministic fight computation. Given the two line-ups and a seed it produces the
// complete fight record the client plays back: one bout per position, passive skills, cosmos
// bursts (unvact 1 with a particle), special skills (unvact 2 with a cut-in), the bonus "b"
// and the final totals "c", which always agree with the bouts:
//   c.L = sum of left bout values + left burst/skill bonuses + (b.V == 1 ? b.add_atk : 0)
// and the same for the right side with b.V == 0; c.V = c.L > c.R.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct FightCard {
    nlohmann::json shown;  // the card as the client reads it (name, sort, ico, level, star, ...)
    int atk = 0;           // base fight value
    int crirate = 0;       // burst chance, percent
    int damrate = 0;       // burst bonus, percent of the bout value
    bool hasSpecialSkill = false;
};

struct FightSide {
    std::string name;
    std::vector<FightCard> cards;
};

class FightEngine {
public:
    // The "fight" object without "award" (the caller adds it on a win).
    static nlohmann::json compute(const FightSide& left, const FightSide& right, std::uint64_t seed);
    // Chance, in percent, that a card with a special skill uses it in a bout (no burst then).
    static constexpr int kSpecialSkillChance = 15;
};
