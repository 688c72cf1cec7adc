/*
 * Serves the award lists, the collecting of an award and the card atlas from rule tables built
 * into the code. An award's status is worked out at each request from the player's figures; only
 * the key of a collected award is kept, in collectedAwards. The lists, the collecting and the
 * badge count share statusOf(), so they agree on what can be collected.
 */
#include "RewardEndpoints.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GameServer.h"
#include "MissionEndpoints.h"
#include "engine/base/Log.h"

namespace {

// These numbers arrive as the form's "type" and are multiplied into the keys in collectedAwards,
// so renumbering a list would change what existing keys mean. Level-up awards have no table here
// and go to collectLevelUpAward().
enum AwardList { kGameAwards = 0, kRechargeAwards = 1, kLevelUpAwards = 2 };
enum AwardStatus { kPending = 0, kCollectable = 1, kCollected = 2 };
enum ItemIco { kSilverIco = 101, kCrystalIco = 102 };

// What an award gives: a card of a kind, or silver and crystals (kind 4, an item picture).
struct AwardRule {
    int id;
    const char* title;
    int kind;  // 1 hero, 2 armour, 4 item
    int cid;   // the card, or the item picture
    int silver = 0;
    int crystals = 0;
    bool light = false;
    bool givenAtStart = false;  // handed out with the new player: always collected
    // Asked only while the award is uncollected, so a collected award stays collected whatever the
    // figures do later.
    std::function<bool(const Player&)> reached;
};

// Cards are named by their place among the catalogue cards of their kind, so that the rules
// hold whatever picture numbers the content ranges give them.
constexpr int kFirstBronzeHero = Catalogue::kCompanionHero + 1;

// Ids must be unique within a table: collectAward() takes the first match and the stored key is
// built from the id. The static table lives until the program ends, so pointers to its rules stay
// valid.
const std::vector<AwardRule>& gameAwards()
{
    static const std::vector<AwardRule> rules = {
        {1, "首次登录奖励：青铜辉铠使一名", kHero, kFirstBronzeHero, 0, 0, true, false,
         [](const Player&) { return true; }},
        {2, "新手礼包：银币x5000", kItem, kSilverIco, 5000, 0, false, true, [](const Player&) { return true; }},
        {3, "通关第一个剧情关卡：水晶x50", kItem, kCrystalIco, 0, 50, false, false,
         [](const Player& p) { return !p.clearedStages.empty(); }},
        {4, "玩家等级达到5级：银币x20000", kItem, kSilverIco, 20000, 0, false, false,
         [](const Player& p) { return p.level >= 5; }},
        {5, "玩家等级达到10级：水晶x200", kItem, kCrystalIco, 0, 200, false, false,
         [](const Player& p) { return p.level >= 10; }},
    };
    return rules;
}

const std::vector<AwardRule>& rechargeAwards()
{
    // The thresholds do not exclude each other: with paidYuan at 100, awards 1 and 2 can both be
    // collected and award 3 is pending.
    static const std::vector<AwardRule> rules = {
        {1, "首次充值任意金额：水晶x100", kItem, kCrystalIco, 0, 100, true, false,
         [](const Player& p) { return p.paidYuan > 0; }},
        {2, "累计充值100元：银币x100000", kItem, kSilverIco, 100000, 0, false, false,
         [](const Player& p) { return p.paidYuan >= 100; }},
        {3, "累计充值500元：水晶x1000", kItem, kCrystalIco, 0, 1000, false, false,
         [](const Player& p) { return p.paidYuan >= 500; }},
    };
    return rules;
}

// Null for the level-up list and for unknown numbers. collectAward() checks for it; awardList()
// dereferences the result, so it may be called only with the other two lists.
const std::vector<AwardRule>* rulesOf(int list)
{
    if (list == kGameAwards) return &gameAwards();
    if (list == kRechargeAwards) return &rechargeAwards();
    return nullptr;
}

// The collected awards are stored as list * kListStride + id.
constexpr int kListStride = 1000;

bool collected(const Player& player, int list, const AwardRule& rule)
{
    if (rule.givenAtStart) return true;
    // Recharge award 2 gives 1 * 1000 + 2 = 1002, while game award 2 gives 2. Ids must stay below
    // 1000, or a game award 1001 would share its key with recharge award 1.
    const int key = list * kListStride + rule.id;
    return std::find(player.collectedAwards.begin(), player.collectedAwards.end(), key) != player.collectedAwards.end();
}

int statusOf(const Player& player, int list, const AwardRule& rule)
{
    // The collected check comes first, because a condition such as the first award's stays true
    // after collecting and would offer it again.
    if (collected(player, list, rule)) return kCollected;
    return rule.reached(player) ? kCollectable : kPending;
}

// A card rule's card: the catalogue card at that picture, or the first of its kind.
const CardType* cardOf(const World& world, const AwardRule& rule)
{
    // For an item, cid is a picture and not a catalogue card, so callers that get null show
    // rule.cid and give no card.
    if (rule.kind == kItem) return nullptr;
    if (const CardType* card = world.catalogue().find(rule.kind, rule.cid)) return card;
    const auto all = world.catalogue().cardsOfKind(rule.kind);
    return all.empty() ? nullptr : all.front();
}

nlohmann::json awardList(const World& world, const Player& player, int list)
{
    nlohmann::json rows = nlohmann::json::array();
    for (const AwardRule& rule : *rulesOf(list)) {
        const CardType* card = cardOf(world, rule);
        // Sort 1 and star 0 stand in for items, and for a card rule when the catalogue has no card
        // of that kind.
        rows.push_back({{"id", rule.id},
                        {"title", rule.title},
                        {"type", rule.kind},
                        {"sort", card ? card->sort : 1},
                        {"ico", card ? card->cid : rule.cid},
                        {"star", card ? card->star : 0},
                        {"status", statusOf(player, list, rule)},
                        {"light", rule.light ? 1 : 0}});
    }
    return rows;
}

GameAnswer listAnswer(GameRequest& request, int list)
{
    GameAnswer answer;
    answer.body = {{"ok", 1}, {"award_list", awardList(request.world, *request.player, list)}};
    return answer;
}

// Refuses unknown and pending awards, grants a collectable one, and answers all remaining cases
// with the current list.
GameAnswer collectAward(GameRequest& request)
{
    Player& player = *request.player;
    const int list = request.form.integer("type", -1);
    // Must come before rulesOf(), which has no table for this list and would lead to a refusal.
    if (list == kLevelUpAwards) return collectLevelUpAward(request);
    const int id = request.form.integer("aid");
    const std::vector<AwardRule>* rules = rulesOf(list);
    if (!rules) return {{{"ok", 0}, {"msg", "该奖励不存在"}}};
    const auto rule = std::find_if(rules->begin(), rules->end(), [id](const AwardRule& r) { return r.id == id; });
    if (rule == rules->end()) return {{{"ok", 0}, {"msg", "该奖励不存在"}}};
    const int status = statusOf(player, list, *rule);
    if (status == kPending) return {{{"ok", 0}, {"msg", "尚未达成领取条件"}}};
    GameAnswer answer;
    if (status == kCollectable) {
        // Collected once: a resent request finds it collected and gets the list alone.
        player.collectedAwards.push_back(list * kListStride + rule->id);
        // Both sums are added without a test because the unused one is 0: game award 5 adds 0
        // silver and 200 crystals.
        player.money1 += rule->silver;
        player.money2 += rule->crystals;
        // The same lookup as in awardList(), so the player gets the card that the list showed.
        if (const CardType* card = cardOf(request.world, *rule))
            answer.awardCards.push_back(views::equip(request.world, request.world.giveCard(player, card->type, card->cid)));
        answer.changed = &player;
        engine::log("rewards: player %d collected award %d of list %d", player.uid, rule->id, list);
    }
    // Built after the key is stored, so the row just collected already shows status 2.
    answer.body = {{"ok", 1}, {"award_list", awardList(request.world, player, list)}};
    return answer;
}

GameAnswer cardAtlas(GameRequest& request)
{
    const int kind = request.form.integer("type");
    if (kind != kHero && kind != kArmour) return {{{"ok", 0}, {"msg", "图鉴类型错误"}}};
    const Player& player = *request.player;
    nlohmann::json rows = nlohmann::json::array();
    for (const CardType* card : request.world.catalogue().cardsOfKind(kind)) {
        // Ever owned, not owned now: a card the player no longer has still counts as open.
        const int everOwned = player.hasEverOwned(kind, card->cid) ? 1 : 0;
        rows.push_back({{"type", kind},
                        {"sort", card->sort},
                        {"ico", card->cid},
                        {"cid", card->cid},
                        {"star", card->star},
                        {"name", card->name},
                        {"open", everOwned},
                        {"state", everOwned}});
    }
    GameAnswer answer;
    answer.body = {{"ok", 1}, {"list", std::move(rows)}};
    return answer;
}

}  // namespace

nlohmann::json rechargeAwardList(const World& world, const Player& player)
{
    return awardList(world, player, kRechargeAwards);
}

AwardBadges awardBadges(const World& world, const Player& player)
{
    AwardBadges badges;
    badges.mission = missionsToCollect(world, player);
    // Counts status 1 only. A level 5 player with no cleared stage, no payment and nothing
    // collected has game awards 1 and 4 waiting, so award is 2.
    for (int list : {kGameAwards, kRechargeAwards})
        for (const AwardRule& rule : *rulesOf(list))
            if (statusOf(player, list, rule) == kCollectable) ++badges.award;
    return badges;
}

void addRewardEndpoints(GameServer& server)
{
    using Access = GameServer::Access;
    using Envelope = GameServer::Envelope;
    // The handlers dereference request.player without a check, so they rely on Session access. The
    // lambda fixes which list the shared listAnswer() serves.
    server.add("award/index", Access::Session, Envelope::Full, [](GameRequest& r) { return listAnswer(r, kGameAwards); });
    server.add("award/pay_award_list", Access::Session, Envelope::Full,
               [](GameRequest& r) { return listAnswer(r, kRechargeAwards); });
    server.add("award/get_award", Access::Session, Envelope::Full, collectAward);
    server.add("card/card_list_all", Access::Session, Envelope::Full, cardAtlas);
}
