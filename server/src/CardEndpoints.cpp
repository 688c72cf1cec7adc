// The card screen's paths: the bags, selling one card or every copy, the choosers, the
// line-up's positions and equipment slots, and the card detail. The rules live in CardWorld.
// Every change answers with the envelope, so the line-up ("team") and the figures
// ("userdata": silver, line-up totals, "max_lead", "max_bag") follow it. The lists and the
// detail change nothing and answer without it: the client re-asks its chooser list whenever
// a "team" arrives, so a "team" in the list's own answer would ask again and again.

#include "CardEndpoints.h"

#include "CardWorld.h"
#include "GameServer.h"

namespace {

using Access = GameServer::Access;
using Envelope = GameServer::Envelope;

GameAnswer refusal(const std::string& msg) { return {{{"ok", 0}, {"msg", msg}}}; }

nlohmann::json cardList(const World& world, const Player& player, const std::vector<const OwnedCard*>& cards)
{
    nlohmann::json list = nlohmann::json::array();
    for (const OwnedCard* card : cards) list.push_back(views::card(world, *card, &player));
    return list;
}

GameAnswer bagList(GameRequest& request)
{
    const int type = request.form.integer("type");
    if (!CardWorld::isBagKind(type)) return refusal("卡牌类型错误");
    // An empty "info" lets the client show its own text for an empty bag.
    const CardWorld cards(request.world);
    return {{{"ok", 1}, {"list", cardList(request.world, *request.player, cards.bag(*request.player, type))}, {"info", ""}}};
}

// A change that succeeded: the answer saves the player; the envelope shows the result.
GameAnswer changed(GameRequest& request, nlohmann::json body = {{"ok", 1}})
{
    GameAnswer answer{std::move(body)};
    answer.changed = request.player;
    return answer;
}

GameAnswer sale(GameRequest& request, int type, bool allCopies)
{
    CardWorld cards(request.world);
    Player& player = *request.player;
    const int bid = request.form.integer("bid");
    const auto outcome = allCopies ? cards.sellAllCopies(player, type, bid) : cards.sell(player, type, bid);
    if (!outcome) return refusal(outcome.refusal);
    return changed(request, {{"ok", 1}, {"list", cardList(request.world, player, cards.bag(player, type))}});
}

GameAnswer chooseList(GameRequest& request, int type)
{
    const CardWorld cards(request.world);
    const Player& player = *request.player;
    if (type == kHero) {
        // The hero chooser names its position 0-based.
        const std::string refused = cards.positionRefusal(player, request.form.integer("position", -1) + 1);
        if (!refused.empty()) return refusal(refused);
    }
    return {{{"ok", 1}, {"card_list", cardList(request.world, player, cards.candidates(player, type))}}};
}

GameAnswer activate(GameRequest& request, int type)
{
    CardWorld cards(request.world);
    Player& player = *request.player;
    const int position = request.form.integer("position");
    const int bid = request.form.integer("bid");
    const auto outcome = type == kHero ? cards.putHero(player, position, bid) : cards.wear(player, type, position, bid);
    if (!outcome) return refusal(outcome.refusal);
    return changed(request);
}

GameAnswer takeOff(GameRequest& request, int type)
{
    CardWorld cards(request.world);
    const auto outcome = cards.takeOff(*request.player, type, request.form.integer("position"));
    if (!outcome) return refusal(outcome.refusal);
    return changed(request);
}

// One card by "bid" (any player's, read only: the floating card of another player shows its
// line-up) or a catalogue card by "cid" (the client sends the picture number, which is the cid).
GameAnswer cardInfo(GameRequest& request)
{
    const World& world = request.world;
    const int type = request.form.integer("type");
    if (request.form.has("bid")) {
        const int bid = request.form.integer("bid");
        const Player* owner = request.player;
        const OwnedCard* card = owner->card(bid);
        if (!card) {
            // Another player's card: read under that player's lock.
            owner = world.cardOwner(bid);
            if (owner && owner != request.player) request.lockToRead(*owner);
            card = owner ? owner->card(bid) : nullptr;
        }
        if (!card || card->type != type) return refusal(CardWorld::kNoSuchCard);
        return {{{"ok", 1}, {"card_info", views::card(world, *card, owner)}}};
    }
    const CardType* kind = world.catalogue().find(type, request.form.integer("cid"));
    if (!kind) return refusal(CardWorld::kNoSuchCard);
    return {{{"ok", 1}, {"card_info", views::catalogueCard(world, *kind)}}};
}

}  // namespace

void addCardEndpoints(GameServer& server)
{
    server.add("card/bag_list", Access::Session, Envelope::None, bagList);
    server.add("card/card_info", Access::Session, Envelope::None, cardInfo);
    const struct {
        int type;
        const char* sale;
        const char* saleAll;  // none for stones
        const char* choose;
        const char* active;
        const char* off;  // none for heroes
    } kinds[] = {
        {kHero, "card/sale_role", "card/sale_role_all", "card/choose_role", "card/active_role", nullptr},
        {kArmour, "card/sale_equip_1", "card/sale_equip_1_all", "card/choose_equip_1", "card/active_equip_1", "card/off_equip_1"},
        {kStone, "card/sale_equip_2", nullptr, "card/choose_equip_2", "card/active_equip_2", "card/off_equip_2"},
    };
    for (const auto& kind : kinds) {
        const int type = kind.type;
        server.add(kind.sale, Access::Session, Envelope::Full, [type](GameRequest& r) { return sale(r, type, false); });
        if (kind.saleAll)
            server.add(kind.saleAll, Access::Session, Envelope::Full, [type](GameRequest& r) { return sale(r, type, true); });
        server.add(kind.choose, Access::Session, Envelope::None, [type](GameRequest& r) { return chooseList(r, type); });
        server.add(kind.active, Access::Session, Envelope::Full, [type](GameRequest& r) { return activate(r, type); });
        if (kind.off)
            server.add(kind.off, Access::Session, Envelope::Full, [type](GameRequest& r) { return takeOff(r, type); });
    }
}
