/*
 * Builds the JSON rows sent to the client: the player's userdata, cards in a short and a full
 * form, and the lineup. Card rows join two sources: the owned card gives level, star and sort,
 * while typeOf() finds the catalogue entry with the names and texts. catalogueCard() feeds a
 * made-up card through card(), and team() uses equip() for what a hero wears. World and players
 * are read through const references, so time-dependent values are worked out for the moment and
 * not stored.
 */
#include "Views.h"

#include "CardGrowth.h"
#include "MessageEndpoints.h"
#include "RewardEndpoints.h"
#include "ShopEndpoints.h"

namespace views {

namespace {

// A card whose type the catalogue does not list gets a shared blank CardType, so the row builders
// need no null check. It is static because a reference to it is returned.
const CardType& typeOf(const World& world, const OwnedCard& card)
{
    static const CardType unknown;
    const CardType* type = world.catalogue().find(card.type, card.cid);
    return type ? *type : unknown;
}

// What the next special-skill level brings, or that there is none.
std::string actskillNextSkill(const OwnedCard& c)
{
    // The text describes the level after the current one: at actskillLevel 3 it names level 4 and
    // 100 + 10 * 4 = 140 percent. The check comes first, so no line promises a level beyond the
    // maximum.
    if (!CardGrowth::canUpgradeSkill(c)) return "必杀技已达最高等级";
    return "必杀技" + std::to_string(c.actskillLevel + 1) + "级：奥义伤害提升至" +
           std::to_string(100 + 10 * (c.actskillLevel + 1)) + "%";
}

// What the next star brings, or that there is none.
std::string nextSkill(const OwnedCard& c)
{
    // At star 2 the line names star 3. The 10 percent is fixed text, not computed from the card.
    if (!CardGrowth::canEvolve(c)) return "已达最高星级";
    return "进阶至" + std::to_string(c.star + 1) + "星：战斗力提升10%";
}

// Starts from an explicit array, so a type without skill lines gives an empty list and not null.
nlohmann::json skills(const CardType& type)
{
    nlohmann::json lines = nlohmann::json::array();
    for (const auto& line : type.skills) lines.push_back(skill(line));
    return lines;
}

}  // namespace

nlohmann::json skill(const SkillLine& line)
{
    return {{"active", 0}, {"title", line.title}, {"content", line.content}, {"color", line.color}, {"self", line.self}};
}

// Returns the login message as text, not as an object. Building it through the JSON library
// escapes quotes or backslashes in the key, which joining strings by hand would not.
std::string socketLoginKey(int uid, const std::string& key)
{
    return nlohmann::json{{"cmd", "login"}, {"uid", uid}, {"key", key}}.dump();
}

nlohmann::json userdata(const World& world, const Player& p, const std::string& loginKey,
                        const SocketEndpoint& socket)
{
    // at() gives the points for the present moment without settling them, which a const player
    // would not allow. The boss points go through the same kind of call, with their own ceiling
    // and pace.
    const auto ap = p.ap.at(world.now());
    const auto bossAp = p.wbbAp.at(world.now(), BossActionPoints::kCeiling, BossActionPoints::kSecondsPerPoint);
    const auto power = world.lineupPower(p);
    // The hero in the first lineup place is the player's face. When that place has no hero, the
    // pointer is null and the members below fall back to the player's sign, the gold sort and star
    // 1.
    const OwnedCard* face = p.card(p.lineup[0].heroBid);
    nlohmann::json part2Times = nlohmann::json::array();
    // Sent as a list of k and v pairs, not as an object keyed by dungeon: 2 tries at dungeon 7
    // become one entry with k 7 and v 2.
    for (const auto& [dungeon, count] : p.part2Times) part2Times.push_back({{"k", dungeon}, {"v", count}});
    nlohmann::json msglist = nlohmann::json::array();
    for (const auto& b : world.broadcasts())
        msglist.push_back({{"id", b.id}, {"title", b.title}, {"color", b.color}, {"freq", b.freq}});

    // Some members are derived here: "time_update" is the seconds since the day began, so a clock
    // of 90000 gives 3600, and "speed_fight" is 1 from vip 1 upwards. The numbered money members
    // count from 1 and the arrays from 0, so "v_money_s1" is moneyS[0].
    nlohmann::json user = {
        {"uid", p.uid},
        {"nickname", p.nickname},
        {"face", face ? face->cid : p.sign},
        {"sort", face ? face->sort : Catalogue::kGoldSort},
        {"star", face ? face->star : 1},
        {"v_level", p.level},
        {"i_exp", world.iExpPercent(p)},
        {"vip", p.vip},
        {"atk_min", power.atkMin},
        {"atk_max", power.atkMax},
        {"ap_value", ap.value},
        {"ap_remain", ap.remain},
        {"max_actionpoint", ActionPoints::kCeiling},
        {"ap_time", ActionPoints::kSecondsPerPoint},
        {"time_update", static_cast<int>(world.now() % 86400)},
        {"speed_limit", 0},
        {"v_money1", p.money1},
        {"v_money2", p.money2},
        {"v_money_s1", p.moneyS[0]},
        {"v_money_s2", p.moneyS[1]},
        {"v_money_s3", p.moneyS[2]},
        {"v_money_s4", p.moneyS[3]},
        {"v_money_p1", p.moneyP[0]},
        {"v_money_p2", p.moneyP[1]},
        {"v_money_p3", p.moneyP[2]},
        {"v_money_p4", p.moneyP[3]},
        {"max_lead", world.maxLead(p)},
        {"max_bag", p.maxBag},
        {"part1", p.part1},
        {"part1_sub", p.part1Sub},
        {"part2", p.part2},
        {"part2_limit", p.part2Limit},
        {"part2_times", part2Times},
        {"part2_times_max", World::kDungeonTriesPerDay},
        {"new_award_total", awardBadges(world, p).total()},
        {"new_award", awardBadges(world, p).award},
        {"new_mission", awardBadges(world, p).mission},
        {"new_message", newMessages(world, p)},
        {"new_shop", affordableExchanges(p)},
        {"info", ""},
        {"no_guid", p.noGuide},
        {"bbs", 0},
        {"bbs_url", ""},
        {"data_version", world.catalogue().dataVersion()},
        {"wbb_ap_value", bossAp.value},
        {"wbb_ap_remain", bossAp.remain},
        {"wbb_ap_max", BossActionPoints::kCeiling},
        {"wbb_ap_return_time", BossActionPoints::kSecondsPerPoint},
        {"wbb_info", "世界BOSS 每日20:00开启"},
        {"sw_enable", 1},
        {"sw_type", world.warType()},
        {"sw_info", world.warType() == 1 ? "星座战 每日21:00开启" : "圣域争霸 每日21:00开启"},
        {"speed_fight_show", 1},
        {"speed_fight", p.vip >= 1 ? 1 : 0},
        {"speed_fight_msg", "VIP1及以上可使用加速"},
        {"skip_fight_show", 1},
        {"skip_fight", p.skipFight},
        {"skip_fight_msg", "跳过次数已用完"},
        {"msglist", msglist},
    };
    // The socket address goes out only together with a login key; with an empty key all three
    // members are absent, not blank.
    if (!loginKey.empty()) {
        user["login_key"] = loginKey;
        user["socket_host"] = socket.host;
        user["socket_port"] = socket.port;
    }
    return user;
}

// The short row, used for cards won and for what a hero wears. "exp" is what the type is worth as
// material, not the experience the card has gathered, and "ico" repeats the cid. Price, num, open
// and state are the same for each card.
nlohmann::json equip(const World& world, const OwnedCard& card)
{
    const CardType& type = typeOf(world, card);
    return {{"bid", card.bid},     {"cid", card.cid},   {"type", card.type},       {"sign", type.sign},
            {"ico", card.cid},     {"sort", card.sort}, {"star", card.star},       {"level", card.level},
            {"name", type.name},   {"exp", type.materialExp}, {"price", 0},        {"open", 1},
            {"state", 1},          {"num", 1},          {"s", 0},                  {"t", 0}};
}

nlohmann::json card(const World& world, const OwnedCard& c, const Player* owner)
{
    const CardType& type = typeOf(world, c);
    // Read for the card's current level. Empty rates in this row are sent as "0" below, so those
    // members do not go out as empty text.
    const LevelRow values = world.cardValues(c, c.level);
    // Only heroes get the two texts about raising the special skill. Other types send them as
    // empty strings, so the row has the same members for each type.
    const bool hero = c.type == kHero;
    // "active" needs an owner: a null owner, as catalogueCard() passes, gives 0. Both prices for
    // raising the sort are sent side by side, one in silver and one in crystals.
    return {
        {"bid", c.bid},
        {"cid", c.cid},
        {"type", c.type},
        {"sign", type.sign},
        {"ico", c.cid},
        {"name", type.name},
        {"level", c.level},
        {"exp", c.exp},
        {"exp_rate", world.expRate(c)},
        {"sort", c.sort},
        {"star", c.star},
        {"atk", world.cardAtk(c)},
        {"atk_min", values.atkMin},
        {"atk_max", values.atkMax},
        {"unv", 0},
        {"unvt", type.unvt},
        {"unvact", 0},
        {"unv_crirate", values.unvCrirate.empty() ? "0" : values.unvCrirate},
        {"unv_damrate", values.unvDamrate.empty() ? "0" : values.unvDamrate},
        {"actskill", type.actskill},
        {"actskill_level", c.actskillLevel},
        {"actskill_next_skill", hero ? actskillNextSkill(c) : ""},
        {"actskill_upgrade_stuff", hero ? "同品质辉铠使 x1" : ""},
        {"next_skill", nextSkill(c)},
        {"evolve_stuff", "需要同名卡牌1张"},
        {"star_skill", type.starSkill},
        {"skill", skills(type)},
        {"actt", type.actt},
        {"active", owner && owner->isActive(c.bid) ? 1 : 0},
        {"card_score", c.cardScore},
        {"card_score_max", CardGrowth::kMaxCardScore},
        {"card_memo", type.memo},
        {"card_desc", type.desc},
        {"info", type.info},
        {"func_name", type.funcName},
        {"func_value", type.funcValue},
        {"v_money1", type.saleMoney},
        {"v_exp", type.materialExp},
        {"n_money1", type.levelUpMoney},
        {"upsort_money_1", CardGrowth::upsortPrice(c, CardGrowth::kSilver)},
        {"upsort_title_1", "银币提升品质"},
        {"upsort_money_2", CardGrowth::upsortPrice(c, CardGrowth::kCrystals)},
        {"upsort_title_2", "晶石提升品质"},
    };
}

nlohmann::json catalogueCard(const World& world, const CardType& type)
{
    // Stands for a card nobody owns. Members not set here, such as bid and level, keep the
    // defaults of OwnedCard, while star and sort are the ones the type starts with.
    OwnedCard shown;
    shown.type = type.type;
    shown.cid = type.cid;
    shown.star = type.star;
    shown.sort = type.sort;
    return card(world, shown, nullptr);
}

// Gives one row for each lineup place, empty and locked ones too, so a row's index is its
// position.
nlohmann::json team(const World& world, const Player& p)
{
    nlohmann::json positions = nlohmann::json::array();
    for (int position = 0; position < Player::kLineupSize; ++position) {
        const LineupSlot& slot = p.lineup[position];
        const OwnedCard* hero = p.card(slot.heroBid);
        // With openPositions 3, places 0 to 2 are open and place 3 is locked, with a text that
        // names level 3 * 5 = 15.
        const bool locked = position >= p.openPositions;
        // "active" is -1 for a locked place, 0 for an empty one and 1 for one with a hero. The row
        // starts with blank values for all members, and only an open place with a hero replaces
        // them below. A hero in a locked place still shows its bid, but nothing more.
        nlohmann::json row = {{"active", locked ? -1 : hero ? 1 : 0}, {"bid", hero ? hero->bid : 0},
                              {"ico", 0}, {"sort", 0}, {"star", 0}, {"level", 0}, {"exp", 0},
                              {"max_exp", 0}, {"name", ""}, {"atk_min", 0}, {"atk_max", 0},
                              {"unv_crirate", "0"}, {"unv_damrate", "0"}, {"star_skill", ""},
                              {"skill", nlohmann::json::array()}, {"relation", nlohmann::json::array()},
                              {"equip1", nullptr}, {"equip2", nullptr}, {"card_desc", ""},
                              {"content", locked ? "等级" + std::to_string(position * 5) + "开放" : ""}};
        if (hero && !locked) {
            const CardType& type = typeOf(world, *hero);
            const LevelRow* levelRow = world.levelRow(*hero);
            const auto power = world.positionPower(p, position);
            const auto& rows = world.catalogue().levels(hero->type, hero->sort);
            row["ico"] = hero->cid;
            row["sort"] = hero->sort;
            row["star"] = hero->star;
            row["level"] = hero->level;
            row["exp"] = hero->exp;
            // The rows start at level 1, so a hero of level 5 reads rows[4]. Past the end of the
            // table, max_exp is set to the hero's own exp, which also keeps the index in range.
            row["max_exp"] = hero->level - 1 < static_cast<int>(rows.size()) ? rows[hero->level - 1].exp : hero->exp;
            row["name"] = type.name;
            row["atk_min"] = power.atkMin;
            row["atk_max"] = power.atkMax;
            // The level row can be missing, hence the pointer and the "0" in its place.
            row["unv_crirate"] = levelRow ? levelRow->unvCrirate : "0";
            row["unv_damrate"] = levelRow ? levelRow->unvDamrate : "0";
            row["star_skill"] = type.starSkill;
            row["skill"] = skills(type);
            row["card_desc"] = type.desc;
            // Bond lines: colours are six hex digits without "#", like every colour text.
            row["relation"] = nlohmann::json::array({{{"title", "星座之力：同星域伙伴攻击 +5%"}, {"color", "FFD700"}}});
            // A bid that finds no card leaves the null set above. Armour goes to equip1 and the
            // stone to equip2.
            if (const OwnedCard* armour = p.card(slot.armourBid)) row["equip1"] = equip(world, *armour);
            if (const OwnedCard* stone = p.card(slot.stoneBid)) row["equip2"] = equip(world, *stone);
        }
        positions.push_back(std::move(row));
    }
    return positions;
}

}  // namespace views
