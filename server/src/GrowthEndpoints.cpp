// Card growth on the stand-in server. The rules live in CardGrowth; these handlers read the
// form, find the player's card and shape the answers. Every change answers with the envelope,
// so the line-up ("team") and the figures ("userdata": silver, crystals, line-up totals)
// follow it; the screens' own lists change nothing and answer without it.

#include "GrowthEndpoints.h"

#include "CardGrowth.h"
#include "CardWorld.h"
#include "GameServer.h"
#include "MissionEndpoints.h"

namespace {

using Access = GameServer::Access;
using Envelope = GameServer::Envelope;

// An ok other than 0 carries a special code, such as the one for too few crystals.
GameAnswer refusal(const std::string& msg, int ok = 0) { return {{{"ok", ok}, {"msg", msg}}}; }

// Turns a refusal from the growth rules into an answer: with needRecharge set the client gets ok
// 100, otherwise 0, with the same text either way.
GameAnswer refusal(const CardGrowth::Outcome& outcome)
{
    return refusal(outcome.refusal, outcome.needRecharge ? GameServer::kNeedRecharge : 0);
}

// A change that succeeded: the answer saves the player; the envelope shows the result.
GameAnswer changed(GameRequest& request, nlohmann::json body)
{
    // Only the pointer is noted here. The save happens after the handler returns, and if it is
    // refused this body is thrown away.
    GameAnswer answer{std::move(body)};
    answer.changed = request.player;
    return answer;
}

// The session player's card named by "type" and "bid", or null.
const OwnedCard* namedCard(const GameRequest& request)
{
    // Found by bid first, then the type must match too, so a request with the wrong type is
    // treated like one for a missing card. A field that is absent or not a number reads as 0.
    const OwnedCard* card = request.player->card(request.form.integer("bid"));
    return card && card->type == request.form.integer("type") ? card : nullptr;
}

// The pointers refer to the player's own cards, so the list must be built before anything changes
// that collection.
nlohmann::json cardList(const World& world, const Player& player, const std::vector<const OwnedCard*>& cards)
{
    nlohmann::json list = nlohmann::json::array();
    for (const OwnedCard* card : cards) list.push_back(views::card(world, *card, &player));
    return list;
}

// --- level-up and quality -------------------------------------------------------------------

nlohmann::json levelTable(const CardGrowth& growth, const OwnedCard& card)
{
    // One row per level, in the order the growth rules give them.
    nlohmann::json table = nlohmann::json::array();
    for (const LevelRow& row : growth.levelTable(card))
        table.push_back({{"exp", row.exp}, {"atk", row.atk}, {"atk_min", row.atkMin}, {"atk_max", row.atkMax},
                         {"money1", row.money1}, {"unv_crirate", row.unvCrirate}, {"unv_damrate", row.unvDamrate}});
    return table;
}

// Each material is shown as equipment, plus the experience it would give when fed. The list is
// computed from the player as it is now, so after a level-up it shows what is left.
nlohmann::json stuffList(const World& world, const CardGrowth& growth, const Player& player, const OwnedCard& card)
{
    nlohmann::json list = nlohmann::json::array();
    for (const OwnedCard* material : growth.levelUpMaterials(player, card)) {
        nlohmann::json row = views::equip(world, *material);
        row["exp"] = growth.feedExp(*material);
        list.push_back(std::move(row));
    }
    return list;
}

// Reads only: the answer names no changed player, so nothing is saved. The "upsort_enable" flag
// just informs the screen; upsortDo does not rely on it and asks the growth rules again.
GameAnswer updateInfo(GameRequest& request)
{
    const CardGrowth growth(request.world);
    const OwnedCard* card = namedCard(request);
    if (!card || !CardGrowth::isGrowingKind(card->type)) return refusal(CardWorld::kNoSuchCard);
    return {{{"ok", 1},
             {"card_info", views::card(request.world, *card, request.player)},
             {"levelup_info", levelTable(growth, *card)},
             {"upsort_enable", CardGrowth::canUpsort(*card) ? 1 : 0},
             {"stuff_list", stuffList(request.world, growth, *request.player, *card)}}};
}

// Spends the listed material cards to level up one card. The steps run in order: read the list,
// apply the rules, count the mission, then build the answer from the changed player.
GameAnswer updateDo(GameRequest& request)
{
    CardGrowth growth(request.world);
    Player& player = *request.player;
    std::vector<int> stuff;
    // A list that cannot be read ends the request before the player is touched.
    if (!CardGrowth::parseBids(request.form.text("stuff"), stuff)) return refusal("材料卡牌错误");
    const int type = request.form.integer("type"), bid = request.form.integer("bid");
    if (const auto outcome = growth.levelUp(player, type, bid, stuff); !outcome) return refusal(outcome);
    // Reached only after a successful level-up and still before the save, so whatever it changes
    // on the player is saved or undone together with the level-up.
    missionProgress(request.world, player, MissionCounter::CardLevelUps);
    // Looked up again after the change, so no pointer from before it is used. The result is not
    // checked for null: a successful growth step has to leave the card with this bid in place. The
    // same holds for upsortDo and growStep.
    const OwnedCard& card = *player.card(bid);
    return changed(request, {{"ok", 1},
                             {"card_info", views::card(request.world, card, &player)},
                             {"stuff_list", stuffList(request.world, growth, player, card)}});
}

// The "moneyType" value is passed on as sent, with 0 when it is missing; accepting or refusing it
// is left to the growth rules.
GameAnswer upsortDo(GameRequest& request)
{
    CardGrowth growth(request.world);
    Player& player = *request.player;
    const int type = request.form.integer("type"), bid = request.form.integer("bid");
    if (const auto outcome = growth.upsort(player, type, bid, request.form.integer("moneyType")); !outcome)
        return refusal(outcome);
    return changed(request, {{"ok", 1}, {"card_info", views::card(request.world, *player.card(bid), &player)}});
}

// --- stones ---------------------------------------------------------------------------------

nlohmann::json combinList(const CardGrowth& growth, const Player& player)
{
    // One group per stone family, and inside it one row per level, whether or not the player holds
    // such stones.
    nlohmann::json groups = nlohmann::json::array();
    for (const CardGrowth::StoneFamily& family : growth.stoneFamilies(player)) {
        nlohmann::json stones = nlohmann::json::array();
        for (std::size_t i = 0; i < family.levels.size(); ++i) {
            const CardGrowth::StoneLevel& level = family.levels[i];
            const CardType& type = *level.type;
            // A row stands for a kind of stone and not for an owned card, hence bid 0 and the
            // count in "num". Levels start at 1, so index 0 is sent as level 1. "t" is 0 where
            // there is no next level to combine into.
            stones.push_back({{"bid", 0}, {"cid", type.cid}, {"ico", type.cid}, {"type", kStone},
                              {"sort", type.sort}, {"star", type.star}, {"level", static_cast<int>(i) + 1},
                              {"name", type.name}, {"num", level.held}, {"s", level.inactive},
                              {"t", level.hasNext ? CardGrowth::kStonesPerCombination : 0}});
        }
        groups.push_back({{"info", family.info}, {"list", std::move(stones)}});
    }
    return groups;
}

GameAnswer combineList(GameRequest& request)
{
    // The temporary CardGrowth lives until the end of this full expression, so passing it by
    // reference is fine.
    return {{{"ok", 1}, {"combin_list", combinList(CardGrowth(request.world), *request.player)}}};
}

// Names the stone by its kind, "cid", not by a bid. The answer carries the whole list, rebuilt
// after the change, so its counts are current.
GameAnswer combineDo(GameRequest& request)
{
    CardGrowth growth(request.world);
    if (const auto outcome = growth.combine(*request.player, request.form.integer("cid")); !outcome)
        return refusal(outcome);
    return changed(request, {{"ok", 1}, {"combin_list", combinList(growth, *request.player)}});
}

// --- evolution and the special skill --------------------------------------------------------

// The card with what the evolution screen reads besides: whether each action is open.
nlohmann::json evolveCard(const World& world, const OwnedCard& card, const Player& player)
{
    // Starts from the common card view and adds two 0/1 flags, so evolveInfo and growStep send the
    // same shape and the screen can redraw from either.
    nlohmann::json info = views::card(world, card, &player);
    info["evolve_enable"] = CardGrowth::canEvolve(card) ? 1 : 0;
    info["actskill_upgrade_enable"] = CardGrowth::canUpgradeSkill(card) ? 1 : 0;
    return info;
}

GameAnswer evolveInfo(GameRequest& request)
{
    const OwnedCard* card = namedCard(request);
    if (!card || !CardGrowth::isGrowingKind(card->type)) return refusal(CardWorld::kNoSuchCard);
    return {{{"ok", 1}, {"card_info", evolveCard(request.world, *card, *request.player)}}};
}

using MaterialList = std::vector<const OwnedCard*> (CardGrowth::*)(const Player&, const OwnedCard&) const;

// Serves both material screens; the member function passed in decides which cards qualify. Nothing
// is changed or saved.
GameAnswer chooseStuff(GameRequest& request, MaterialList list)
{
    const CardGrowth growth(request.world);
    const OwnedCard* card = namedCard(request);
    if (!card) return refusal(CardWorld::kNoSuchCard);
    return {{{"ok", 1}, {"card_list", cardList(request.world, *request.player, (growth.*list)(*request.player, *card))}}};
}

using Step = CardGrowth::Outcome (CardGrowth::*)(Player&, int, int, int);

// Runs evolution or the skill upgrade, whichever member function is passed in. Both take a single
// material card, "stuff_bid", unlike the list that updateDo reads.
GameAnswer growStep(GameRequest& request, Step step)
{
    CardGrowth growth(request.world);
    Player& player = *request.player;
    const int type = request.form.integer("type"), bid = request.form.integer("bid");
    if (const auto outcome = (growth.*step)(player, type, bid, request.form.integer("stuff_bid")); !outcome)
        return refusal(outcome);
    return changed(request, {{"ok", 1}, {"card_info", evolveCard(request.world, *player.card(bid), player)}});
}

}  // namespace

// Every path here needs a session, so the handlers can use request.player without a null check,
// and that player is already locked when they run.
void addGrowthEndpoints(GameServer& server)
{
    server.add("card/card_update_info", Access::Session, Envelope::None, updateInfo);
    server.add("card/card_update_do", Access::Session, Envelope::Full, updateDo);
    server.add("card/card_upsort_do", Access::Session, Envelope::Full, upsortDo);
    server.add("card/combin_equip_2_list", Access::Session, Envelope::None, combineList);
    server.add("card/combin_equip_2", Access::Session, Envelope::Full, combineDo);
    server.add("card/card_evolve_info", Access::Session, Envelope::None, evolveInfo);
    server.add("card/evolve_choose_stuff", Access::Session, Envelope::None,
               [](GameRequest& r) { return chooseStuff(r, &CardGrowth::evolveMaterials); });
    server.add("card/actskill_upgrade_choose_stuff", Access::Session, Envelope::None,
               [](GameRequest& r) { return chooseStuff(r, &CardGrowth::skillMaterials); });
    // The small lambdas fit a shared handler to the one-argument form the server calls, fixing
    // which growth rule it applies.
    server.add("card/card_evolve_do", Access::Session, Envelope::Full,
               [](GameRequest& r) { return growStep(r, &CardGrowth::evolve); });
    server.add("card/actskill_upgrade_do", Access::Session, Envelope::Full,
               [](GameRequest& r) { return growStep(r, &CardGrowth::upgradeSkill); });
}
