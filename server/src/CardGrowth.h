#pragma once
// How cards grow: a hero or armour card eats material cards and levels up, rises in quality
// for silver or crystals, three stones of one level become one of the next, a card evolves
// (one more star) on a copy of itself, and a hero's special skill levels up on a hero of its
// quality.
//
// Every change is checked whole before anything moves, so a refused request leaves the player
// as it was. Materials are only the player's own inactive cards, never the card itself: a
// level-up can never feed away a hero of the line-up or the armour and stone it wears.
//
// The level table sent to the client (levelTable) holds the card's own values at every
// level, with the same numbers levelUp applies, so the client's prediction is the result.

#include <string>
#include <vector>

#include "World.h"

class CardGrowth {
public:
    explicit CardGrowth(World& world) : world_(world) {}

    static constexpr int kMaxMaterials = 10;
    static constexpr int kMaxCardScore = 10;
    static constexpr int kMaxStar = 4;
    static constexpr int kMaxActskillLevel = 5;
    static constexpr int kStonesPerCombination = 3;
    enum MoneyType { kSilver = 1, kCrystals = 2 };

    // What a change did: nothing and a refusal text, or done.
    struct Outcome {
        std::string refusal;        // empty: done
        bool needRecharge = false;  // refused for lack of crystals
        explicit operator bool() const { return refusal.empty(); }
    };

    static bool isGrowingKind(int type) { return type == kHero || type == kArmour; }

    // --- level-up ---------------------------------------------------------------------------
    // Entry n - 1 is level n: the cumulative experience that passes it and the card's values
    // there (its stars and quality included).
    std::vector<LevelRow> levelTable(const OwnedCard& card) const;
    // 1 + the index of the first entry whose experience exceeds total, or the number of
    // entries when none does (1 for an empty table).
    static int levelForExp(const std::vector<LevelRow>& table, int total);
    // Percent of the way through `level` with `total` experience, 0..100 (100 at the top).
    static int expRate(const std::vector<LevelRow>& table, int level, int total);
    // The experience a material gives when fed to another card.
    int feedExp(const OwnedCard& material) const;
    // Silver per material when levelling this card.
    int levelUpMoney(const OwnedCard& card) const;
    // The materials the card may eat: the player's other inactive cards of its kind, newest first.
    std::vector<const OwnedCard*> levelUpMaterials(const Player& player, const OwnedCard& card) const;
    // "12,15," (a trailing comma or none) into bids; false when a part is not a number.
    static bool parseBids(const std::string& text, std::vector<int>& bids);
    Outcome levelUp(Player& player, int type, int bid, const std::vector<int>& materials);

    // --- quality ------------------------------------------------------------------------------
    static bool canUpsort(const OwnedCard& card) { return card.cardScore < kMaxCardScore; }
    // The price of the next quality step in silver or crystals.
    static int upsortPrice(const OwnedCard& card, int moneyType);
    Outcome upsort(Player& player, int type, int bid, int moneyType);

    // --- stones -------------------------------------------------------------------------------
    struct StoneLevel {
        const CardType* type;
        int held = 0;      // copies owned
        int inactive = 0;  // copies not worn: what a combination may use
        bool hasNext = false;
    };
    struct StoneFamily {
        std::string info;
        std::vector<StoneLevel> levels;  // lowest first
    };
    std::vector<StoneFamily> stoneFamilies(const Player& player) const;
    // Three inactive stones of this picture into one of the next level.
    Outcome combine(Player& player, int ico);

    // --- evolution and the special skill --------------------------------------------------------
    static bool canEvolve(const OwnedCard& card) { return isGrowingKind(card.type) && card.star < kMaxStar; }
    static bool canUpgradeSkill(const OwnedCard& card)
    {
        return card.type == kHero && card.actskillLevel < kMaxActskillLevel;
    }
    // Evolution: the player's other inactive copies of the card (same kind and cid).
    std::vector<const OwnedCard*> evolveMaterials(const Player& player, const OwnedCard& card) const;
    // The skill: the player's other inactive heroes of the card's quality.
    std::vector<const OwnedCard*> skillMaterials(const Player& player, const OwnedCard& card) const;
    Outcome evolve(Player& player, int type, int bid, int materialBid);
    Outcome upgradeSkill(Player& player, int type, int bid, int materialBid);

    static constexpr const char* kSilverShort = "银币不足";
    static constexpr const char* kCrystalsShort = "晶石不足，是否前往充值？";
    static constexpr const char* kTopLevel = "已达最高等级";
    static constexpr const char* kTopQuality = "已达最高品质";
    static constexpr const char* kStonesShort = "强化石不足";
    static constexpr const char* kTooManyMaterials = "一次最多只能选择10张材料卡牌！";
    static constexpr const char* kNoMaterial = "还没选材料卡牌！";
    static constexpr const char* kOwnMaterial = "卡牌不能作为自己的材料";
    static constexpr const char* kWrongMaterial = "材料卡牌不匹配";

private:
    // The card of that bid when the player owns it and it is of that kind.
    static OwnedCard* owned(Player& player, int type, int bid);
    // Empty when `bid` may be eaten by `card`, else the refusal.
    std::string materialRefusal(const Player& player, const OwnedCard& card, int bid) const;
    using Matches = bool (*)(const OwnedCard& card, const OwnedCard& material);
    std::vector<const OwnedCard*> materials(const Player& player, const OwnedCard& card, Matches matches) const;
    // Checks the one material of an evolution or a skill step, then removes it.
    Outcome consume(Player& player, const OwnedCard& card, int materialBid, Matches matches);

    World& world_;
};
