/*
 * Builds both kinds of side through one helper, so a player's heroes and a stage's enemies get
 * their shown card, rates and skill flag by the same rules. They differ in where the card comes
 * from and in the bonus for worn equipment, which enemies do not have.
 */
#include "FightSides.h"

#include "Views.h"

namespace {

FightCard fightCard(const World& world, const OwnedCard& card, int bonus)
{
    FightCard fighter;
    fighter.shown = views::card(world, card, nullptr);
    fighter.atk = world.cardAtk(card) + bonus;
    const CardType* type = world.catalogue().find(card.type, card.cid);
    // A card the catalogue does not list still fights, with zero rates and no special skill.
    if (type) {
        fighter.crirate = type->crirate;
        fighter.damrate = type->damrate;
        fighter.hasSpecialSkill = !type->actskill.empty();
    }
    return fighter;
}

}  // namespace

FightSide playerFightSide(const World& world, const Player& player)
{
    FightSide side{player.nickname, {}};
    for (const auto& slot : player.lineup) {
        const OwnedCard* hero = player.card(slot.heroBid);
        // A slot without a hero closes up, so a card's bout position can differ from its slot.
        if (!hero) continue;
        int bonus = 0;
        // Each piece is halved and rounded down by itself: 31 and 21 add 15 + 10 = 25.
        for (int bid : {slot.armourBid, slot.stoneBid})
            if (const OwnedCard* worn = player.card(bid)) bonus += world.cardAtk(*worn) / 2;
        side.cards.push_back(fightCard(world, *hero, bonus));
    }
    return side;
}

FightSide stageFightSide(const World& world, const Stage& stage)
{
    FightSide side{stage.name, {}};
    for (const auto& enemy : stage.enemies) {
        const CardType* type = world.catalogue().find(kHero, enemy.cid);
        // A temporary card that no player owns; it lasts for one turn of the loop.
        OwnedCard card;
        card.type = kHero;
        card.cid = enemy.cid;
        card.level = enemy.level;
        card.sort = type ? type->sort : 1;
        card.star = type ? type->star : 1;
        side.cards.push_back(fightCard(world, card, 0));
    }
    return side;
}
