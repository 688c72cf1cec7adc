#pragma once
// The rules of the card screen: the three bags, selling, the choosers and the line-up's
// positions and equipment slots. Every change is checked whole before anything moves, so a
// refused request leaves the player as it was. Cards that stand in the line-up or are worn
// there ("active") are never sold and never offered by a chooser: a sale can never take a
// hero or its equipment out of the line-up.
//
// Positions are 1-based here, as the requests that change the line-up send them; the
// hero chooser's list request sends its position 0-based and converts before asking.

#include <string>
#include <vector>

#include "World.h"

class CardWorld {
public:
    explicit CardWorld(World& world) : world_(world) {}

    // What a change did: nothing and a refusal text, or done.
    struct Outcome {
        std::string refusal;  // empty: done
        int silver = 0;       // silver credited by a sale
        explicit operator bool() const { return refusal.empty(); }
    };

    static bool isBagKind(int type) { return type == kHero || type == kArmour || type == kStone; }

    // Every owned card of that kind, in the order they were won (active ones included).
    std::vector<const OwnedCard*> bag(const Player& player, int type) const;
    // Inactive cards of that kind, newest first (the tutorial finds the card it just gave at row 0).
    std::vector<const OwnedCard*> candidates(const Player& player, int type) const;

    // Sells one inactive card of that kind.
    Outcome sell(Player& player, int type, int bid);
    // Sells every inactive copy (same kind and cid) of the named card; heroes and armour only.
    Outcome sellAllCopies(Player& player, int type, int bid);

    // Refusal text for a line-up position that a hero may take, empty when it may.
    std::string positionRefusal(const Player& player, int position) const;
    // A hero into the position (the one it replaces goes back to the bag, the worn cards stay).
    Outcome putHero(Player& player, int position, int bid);
    // Armour (kind 2) or a stone (kind 3) onto an occupied position; the previous one goes back.
    Outcome wear(Player& player, int type, int position, int bid);
    // Takes the armour or the stone off the position; the card stays owned.
    Outcome takeOff(Player& player, int type, int position);

    static constexpr const char* kNoSuchCard = "卡牌不存在";
    static constexpr const char* kInLineup = "该卡牌已上阵";

private:
    // The card of that bid when the player owns it and it is of that kind.
    const OwnedCard* owned(const Player& player, int type, int bid) const;
    static int& slotOf(LineupSlot& slot, int type) { return type == kArmour ? slot.armourBid : slot.stoneBid; }
    int occupiedPositions(const Player& player) const;

    World& world_;
};
