/*
 * Looks up a player's cards and changes ownership, silver and line-up slots for the card screen.
 * The read methods return pointers into the player's own card list, so a sale or any other change
 * to that list makes them stale. Each change first resolves the bid through owned, checks the
 * position where one is involved, and returns a refusal text before touching the player. Line-up
 * slots hold bids, with 0 for empty, so equipping moves no card, it only writes a number.
 */
#include "CardWorld.h"

#include <algorithm>

#include "engine/base/Log.h"

std::vector<const OwnedCard*> CardWorld::bag(const Player& player, int type) const
{
    std::vector<const OwnedCard*> cards;
    for (const OwnedCard& card : player.cards)
        if (card.type == type) cards.push_back(&card);
    return cards;
}

std::vector<const OwnedCard*> CardWorld::candidates(const Player& player, int type) const
{
    std::vector<const OwnedCard*> cards;
    for (const OwnedCard& card : player.cards)
        if (card.type == type && !player.isActive(card.bid)) cards.push_back(&card);
    // Bids grow with every card given, so the highest bid is the newest card.
    std::sort(cards.begin(), cards.end(), [](const OwnedCard* a, const OwnedCard* b) { return a->bid > b->bid; });
    return cards;
}

// The kind is checked as well as the bid, so a request naming a stone's bid as a hero is answered
// as if the card did not exist.
const OwnedCard* CardWorld::owned(const Player& player, int type, int bid) const
{
    const OwnedCard* card = player.card(bid);
    return card && card->type == type ? card : nullptr;
}

int CardWorld::occupiedPositions(const Player& player) const
{
    return static_cast<int>(std::count_if(player.lineup.begin(), player.lineup.end(),
                                          [](const LineupSlot& slot) { return slot.heroBid != 0; }));
}

CardWorld::Outcome CardWorld::sell(Player& player, int type, int bid)
{
    const OwnedCard* card = isBagKind(type) ? owned(player, type, bid) : nullptr;
    if (!card) return {kNoSuchCard};
    if (player.isActive(bid)) return {kInLineup};
    // The price is read before the erase, because the card pointer refers to an element of the
    // list being shortened. A card whose type is not in the catalogue sells for 0.
    const CardType* kind = world_.catalogue().find(card->type, card->cid);
    const int price = kind ? kind->saleMoney : 0;
    std::erase_if(player.cards, [bid](const OwnedCard& c) { return c.bid == bid; });
    player.money1 += price;
    engine::log("cards: player %d sold card %d for %d silver", player.uid, bid, price);
    return {{}, price};
}

CardWorld::Outcome CardWorld::sellAllCopies(Player& player, int type, int bid)
{
    if (type != kHero && type != kArmour) return {"该卡牌不能批量出售"};
    const OwnedCard* named = owned(player, type, bid);
    if (!named) return {kNoSuchCard};
    // The cid is copied out because the erase below shifts the elements that named points at while
    // the predicate is still comparing.
    const int cid = named->cid;
    const CardType* kind = world_.catalogue().find(type, cid);
    const int price = kind ? kind->saleMoney : 0;
    // The named card only picks the cid. If it is active itself it stays, and its inactive copies
    // are still sold: three copies at 150 credit 450.
    const auto sold = [&](const OwnedCard& c) { return c.type == type && c.cid == cid && !player.isActive(c.bid); };
    const int count = static_cast<int>(std::count_if(player.cards.begin(), player.cards.end(), sold));
    if (count == 0) return {"没有可出售的卡牌"};
    std::erase_if(player.cards, sold);
    player.money1 += count * price;
    engine::log("cards: player %d sold %d copies of card %d for %d silver", player.uid, count, cid, count * price);
    return {{}, count * price};
}

std::string CardWorld::positionRefusal(const Player& player, int position) const
{
    if (position < 1 || position > Player::kLineupSize) return "没有这个阵容位置";
    if (position > world_.maxLead(player)) return "该阵容位置尚未开放";
    return {};
}

CardWorld::Outcome CardWorld::putHero(Player& player, int position, int bid)
{
    if (std::string refusal = positionRefusal(player, position); !refusal.empty()) return {refusal};
    if (!owned(player, kHero, bid)) return {kNoSuchCard};
    if (player.isActive(bid)) return {kInLineup};
    LineupSlot& slot = player.lineup[position - 1];
    // The count matters only when an empty position is filled. Replacing a hero leaves the number
    // unchanged, so a full line-up still accepts a swap.
    if (slot.heroBid == 0 && occupiedPositions(player) >= world_.maxLead(player)) return {"上阵卡牌数已满"};
    slot.heroBid = bid;
    return {};
}

CardWorld::Outcome CardWorld::wear(Player& player, int type, int position, int bid)
{
    // slotOf treats every kind but armour as a stone, so other kinds must be turned away before it
    // is called.
    if (type != kArmour && type != kStone) return {kNoSuchCard};
    if (std::string refusal = positionRefusal(player, position); !refusal.empty()) return {refusal};
    LineupSlot& slot = player.lineup[position - 1];
    if (slot.heroBid == 0) return {"该位置还没有上阵辉铠使"};
    if (!owned(player, type, bid)) return {kNoSuchCard};
    if (player.isActive(bid)) return {kInLineup};
    slotOf(slot, type) = bid;
    return {};
}

CardWorld::Outcome CardWorld::takeOff(Player& player, int type, int position)
{
    if (type != kArmour && type != kStone) return {kNoSuchCard};
    if (std::string refusal = positionRefusal(player, position); !refusal.empty()) return {refusal};
    // The position check has to come first, since this line indexes the line-up with position - 1.
    // The reference lets the reset below write straight into the slot.
    int& worn = slotOf(player.lineup[position - 1], type);
    if (worn == 0) return {type == kArmour ? "该位置没有装备圣衣" : "该位置没有装备强化石"};
    worn = 0;
    return {};
}
