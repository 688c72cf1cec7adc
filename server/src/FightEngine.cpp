/*
 * Plays two line-ups position by position and builds the whole record as JSON while it adds up
 * both sides. Every random choice comes from one seeded generator, left card before right, so the
 * same line-ups and seed give the same record. An extra, missing or reordered roll shifts every
 * later result of that fight. The bonus and final totals come last, from the sums kept during the
 * bouts.
 */
#include "FightEngine.h"

#include <algorithm>
#include <random>

namespace {

class Dice {
public:
    explicit Dice(std::uint64_t seed) : engine_(seed) {}
    // Uniform in [low, high]; written out so that every platform rolls the same numbers.
    int roll(int low, int high) { return low + static_cast<int>(engine_() % static_cast<std::uint64_t>(high - low + 1)); }

private:
    std::mt19937_64 engine_;
};

struct BoutCard {
    nlohmann::json json;
    int total = 0;  // value plus bonus
};

BoutCard play(const FightCard& card, Dice& dice)
{
    BoutCard bout{card.shown, 0};
    // Integer arithmetic rounds down: atk 55 with a roll of 95 gives 5225 / 100 = 52. The floor of
    // 1 matters for weak cards: atk 1 with a roll of 90 would otherwise be worth 0.
    const int value = std::max(1, card.atk * dice.roll(90, 110) / 100);
    int bonus = 0;
    int act = 0;
    // Cards without a special skill skip this roll, so they use up fewer numbers. The burst roll
    // follows only when no skill fired: a skilled card with crirate 20 bursts in 20% of the
    // remaining 85%, or 17% of bouts.
    if (card.hasSpecialSkill && dice.roll(1, 100) <= FightEngine::kSpecialSkillChance) {
        act = 2;
        bonus = value / 2;
    } else if (dice.roll(1, 100) <= card.crirate) {
        act = 1;
        bonus = value * card.damrate / 100;
    }
    bout.json["atk"] = value;
    bout.json["unv"] = bonus;
    bout.json["unvact"] = act;
    if (!bout.json.contains("skill")) bout.json["skill"] = nlohmann::json::array();
    bout.total = value + bonus;
    return bout;
}

}  // namespace

nlohmann::json FightEngine::compute(const FightSide& left, const FightSide& right, std::uint64_t seed)
{
    Dice dice(seed);
    nlohmann::json bouts = nlohmann::json::array();
    int leftSum = 0;
    int rightSum = 0;
    int leftBouts = 0;
    int rightBouts = 0;
    // The longer line-up sets the number of bouts. Past the end of the shorter one, its key is
    // left out and it counts as 0.
    const std::size_t count = std::max(left.cards.size(), right.cards.size());
    for (std::size_t i = 0; i < count; ++i) {
        nlohmann::json bout = nlohmann::json::object();
        int l = 0;
        int r = 0;
        if (i < left.cards.size()) {
            BoutCard card = play(left.cards[i], dice);
            l = card.total;
            bout["L"] = std::move(card.json);
        }
        if (i < right.cards.size()) {
            BoutCard card = play(right.cards[i], dice);
            r = card.total;
            bout["R"] = std::move(card.json);
        }
        // A tie goes to the right side, here and in both comparisons below.
        const bool leftWins = l > r;
        bout["V"] = leftWins ? 1 : 0;
        (leftWins ? leftBouts : rightBouts) += 1;
        leftSum += l;
        rightSum += r;
        bouts.push_back(std::move(bout));
    }
    // The side that won more bouts gets a bonus of a tenth of its total.
    const bool leftBonus = leftBouts > rightBouts || (leftBouts == rightBouts && leftSum > rightSum);
    // With bouts 2 to 1 and sums 205 to 300, the left gets 20 and still loses, 225 to 300.
    const int addAtk = (leftBonus ? leftSum : rightSum) / 10;
    const int leftTotal = leftSum + (leftBonus ? addAtk : 0);
    const int rightTotal = rightSum + (leftBonus ? 0 : addAtk);
    // At least 1, so that two empty line-ups do not divide by zero.
    const int boutsPlayed = std::max<int>(1, static_cast<int>(count));
    return {
        {"a", std::move(bouts)},
        {"b",
         {{"V", leftBonus ? 1 : 0},
          {"l_num", static_cast<int>(left.cards.size())},
          {"r_num", static_cast<int>(right.cards.size())},
          {"l_rate", leftBouts * 100 / boutsPlayed},
          {"r_rate", rightBouts * 100 / boutsPlayed},
          {"add_atk", addAtk},
          {"win_num", leftBouts}}},
        {"c", {{"V", leftTotal > rightTotal ? 1 : 0}, {"L", leftTotal}, {"R", rightTotal}}},
        {"info", {{"L", left.name}, {"R", right.name}, {"speed_limit", 0}, {"skip", 1}}},
    };
}
