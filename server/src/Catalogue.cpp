/*
 * Generates the whole game catalogue in code from the number ranges of the client's content: card
 * types, level tables, story areas, dungeons, an event and a data version. The build checks the
 * ranges first and returns an error text if one is too small, then creates the cards, because
 * stages take their names, pictures and stars from card types already in the list. The version is
 * computed last, over the finished stages. After that the lookups are plain searches that give
 * null or an empty table when nothing matches.
 */
#include "Catalogue.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/Crypto.h"

// The order is fixed by the build: entry sign - 1 names the gold hero whose cid and sign are both
// that number, 1 to 12.
const char* const Catalogue::kSignNames[12] = {"白羊座", "金牛座", "双子座", "巨蟹座",
                                               "狮子座", "处女座", "天枰座", "天蝎座",
                                               "射手座", "摩羯座", "水瓶座", "双鱼座"};

namespace {

// Bronze heroes after the twelve gold ones; the first is the tutorial's opponent and prize.
const char* const kBronzeNames[] = {"大熊座", "小熊座", "天鹰座", "猎户座",
                                    "仙后座", "天琴座", "北冕座", "御夫座"};
const char* const kStoneKinds[] = {"攻击", "防御", "暴击"};
constexpr int kStoneLevels = 3;

std::string text(int value) { return std::to_string(value); }

// Stage ids: story stages are area * 100 + stage (101, 102, ...); the other kinds sit above.
constexpr int kFirstDungeonId = 801;
constexpr int kEventId = 901;

// Picks the n-th number of a range, wrapping around so that any range size works.
int nth(const NumberRange& range, int n) { return range.min + n % range.count(); }

// Attack grows by a fixed step: a hero of sort 3 has 300 at level 1 and 336 at level 2, where
// integer division gives a spread of 302 to 369. Experience is cumulative, each level adding 60 *
// level * sort, so sort 1 needs 60, 180, 360. The critical rate rises one point every ten levels,
// the damage rate one point each level.
std::vector<LevelRow> levelTable(int type, int sort)
{
    std::vector<LevelRow> rows;
    const int base = type == kHero ? 100 * sort : 60 * sort;
    for (int level = 1; level <= Catalogue::kMaxLevel; ++level) {
        LevelRow row;
        row.atk = base + (level - 1) * 12 * sort;
        row.atkMin = row.atk * 9 / 10;
        row.atkMax = row.atk * 11 / 10;
        row.exp = 60 * level * (level + 1) / 2 * sort;
        row.money1 = 100 * level;
        row.unvCrirate = text(8 + sort * 2 + level / 10);
        row.unvDamrate = text(40 + sort * 10 + level);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Name, picture, sort and star come from the face card, copied so that the stage keeps no
// reference to it. The award fields are left at their defaults, and callers set them for stages
// that give a card.
Stage makeStage(int id, std::string name, const CardType& face, std::vector<StageEnemy> enemies,
                int ap, int money, int exp)
{
    Stage stage;
    stage.id = id;
    stage.name = std::move(name);
    stage.info = "击败" + face.name;
    stage.ico = face.cid;
    stage.sort = face.sort;
    stage.star = face.star;
    stage.ap = ap;
    stage.enemies = std::move(enemies);
    stage.money1 = money;
    stage.exp = exp;
    return stage;
}

}  // namespace

Catalogue::Built Catalogue::build(const ContentRanges& ranges)
{
    const NumberRange& sorts = ranges["sort"];
    const NumberRange& heroIcos = ranges["hero_ico"];
    const NumberRange& armourIcos = ranges["armour_ico"];
    const NumberRange& stoneIcos = ranges["stone_ico"];
    const NumberRange& cutins = ranges["skill_cutin"];
    const NumberRange& particles = ranges["particle_unvt"];
    const NumberRange& attacks = ranges["attack_animation"];
    const int bronzeCount = static_cast<int>(std::size(kBronzeNames));
    if (!sorts.contains(kBronzeSort) || !sorts.contains(kGoldSort))
        return {std::nullopt, "range \"sort\" must hold 1 and 3"};
    // Hero cids run from 1 to 20 and stages use them directly as picture numbers, so both ends
    // must lie in the range.
    if (!heroIcos.contains(1) || !heroIcos.contains(12 + bronzeCount))
        return {std::nullopt, "range \"hero_ico\" must hold 1 to " + text(12 + bronzeCount)};
    if (armourIcos.count() < bronzeCount)
        return {std::nullopt, "range \"armour_ico\" must hold " + text(bronzeCount) + " pictures"};
    // Each stone kind and level takes its own picture, three kinds times three levels.
    if (stoneIcos.count() < kStoneLevels * static_cast<int>(std::size(kStoneKinds)))
        return {std::nullopt, "range \"stone_ico\" must hold 9 pictures"};

    Catalogue c;
    auto addHero = [&](int cid, std::string name, int sort, int sign) {
        CardType card;
        card.type = kHero;
        card.cid = cid;
        card.name = std::move(name);
        card.sort = sort;
        card.star = sort == kGoldSort ? 2 : 1;
        card.sign = sign;
        card.crirate = 8 + sort * 2;
        card.damrate = 40 + sort * 10;
        // Cids start at 1, so the first hero takes the second number of the range. With five
        // numbers, cid 7 gets the one at min + 2.
        card.unvt = text(nth(particles, cid));
        const std::string cutin = text(nth(cutins, cid));
        card.actskill = cutin + "," + cutin + "," + cutin + "," + cutin + "," + cutin;
        card.actt = nth(attacks, cid);
        card.skills = {{"守护", "防御提升10%", 1, 1}, {"威压", "对手攻击降低5%", 0, 0}};
        card.starSkill = "星之加护：攻击提升" + text(sort * 5) + "%";
        card.memo = card.name + "的辉铠使";
        card.desc = "来自" + card.name + "的守护者。";
        card.saleMoney = 200 * sort;
        card.materialExp = 80 * sort;
        card.levelUpMoney = 100 * sort;
        c.cards_.push_back(std::move(card));
    };
    for (int sign = 1; sign <= 12; ++sign) addHero(sign, kSignNames[sign - 1], kGoldSort, sign);
    // Bronze heroes continue the numbering at 13, so bronze name i is hero 13 + i. Sign 0 marks
    // them as outside the twelve signs.
    for (int i = 0; i < bronzeCount; ++i) addHero(13 + i, kBronzeNames[i], kBronzeSort, 0);

    for (int i = 0; i < bronzeCount; ++i) {
        CardType card;
        card.type = kArmour;
        // Armour i shares its name with hero 13 + i, and its cid is its picture number. The
        // dungeons below rely on this pairing.
        card.cid = armourIcos.min + i;
        card.name = std::string(kBronzeNames[i]) + "圣衣";
        card.sort = kBronzeSort;
        card.info = "攻击 +" + text(60 + 10 * i);
        card.desc = card.name + "，守护穿戴者。";
        card.saleMoney = 150;
        card.materialExp = 60;
        c.cards_.push_back(std::move(card));
    }
    c.bigBearArmour_ = armourIcos.min;

    for (int kind = 0; kind < static_cast<int>(std::size(kStoneKinds)); ++kind) {
        for (int level = 1; level <= kStoneLevels; ++level) {
            CardType card;
            card.type = kStone;
            // The levels of one kind sit side by side, so the next level is cid + 1 within a kind:
            // kind 1 at level 2 is min + 3 + 1, that is min + 4.
            card.cid = stoneIcos.min + kind * kStoneLevels + (level - 1);
            card.name = std::string(kStoneKinds[kind]) + "强化石" + text(level) + "级";
            card.sort = std::min(level, sorts.max);
            card.funcName = kStoneKinds[kind];
            card.funcValue = "+" + text(level * 5) + "%";
            card.info = card.funcName + " " + card.funcValue;
            card.saleMoney = 50 * level;
            card.materialExp = 20 * level;
            c.stoneIcos_.push_back(card.cid);
            c.cards_.push_back(std::move(card));
        }
    }

    // Every kind gets a table for every sort in the range, including pairs that no card uses.
    for (int type : {kHero, kArmour, kStone})
        for (int sort = sorts.min; sort <= sorts.max; ++sort)
            c.levelTables_[{type, sort}] = levelTable(type, sort);

    // Story: area 0 is the tutorial's. Its third stage, against the big bear, gives the bear;
    // a fourth stays open after it, so that the area's list does not close itself before the
    // tutorial's next step, and is the tutorial's last fight. Every one of them is won by the
    // starting line-up.
    const CardType& bear = *c.find(kHero, kBigBearHero);
    // These references point into the card list, so no card may be added from here on, as growth
    // could move the elements. The lookups are dereferenced unchecked and count on the heroes
    // added above.
    const CardType& cub = *c.find(kHero, kCompanionHero);
    StoryArea first{1, kTutorialAreaName, "辉铠使的旅程从这里开始", bear.cid, {}};
    first.stages.push_back(makeStage(101, "出发吧，少年！", cub, {{14, 1}}, 2, 200, 40));
    first.stages.push_back(makeStage(102, "辉铠使，继续向前！", cub, {{14, 2}, {15, 1}}, 2, 250, 50));
    Stage boss = makeStage(103, "小boss！对战大熊座！", bear, {{13, 2}, {14, 2}}, 3, 400, 80);
    boss.awardKind = kHero;
    boss.awardCid = kBigBearHero;
    first.stages.push_back(std::move(boss));
    first.stages.push_back(makeStage(104, "天马座，展翅吧！", cub, {{14, 2}, {15, 2}}, 2, 300, 60));
    c.areas_.push_back(std::move(first));
    for (int area = 1; area < 3; ++area) {
        const CardType& face = *c.find(kHero, 14 + area);
        StoryArea next{area + 1, "星域 " + text(area + 1), "更强的对手在等待", face.cid, {}};
        for (int s = 0; s < 5; ++s) {
            // Levels run on across areas: 5 to 9 in area 1 and 10 to 14 in area 2. The first stage
            // of area 1 has id 201, faces heroes 15, 16 and 13 at level 5, and pays 550 silver and
            // 110 experience.
            const int level = area * 5 + s;
            next.stages.push_back(makeStage((area + 1) * 100 + s + 1, face.name + " 第" + text(s + 1) + "战",
                                            face, {{14 + area, level}, {15 + area, level}, {13, level}},
                                            3, 300 + 50 * level, 60 + 10 * level));
        }
        c.areas_.push_back(std::move(next));
    }

    // Dungeons: the first is the tutorial's and gives the big bear's armour.
    for (int d = 0; d < 3; ++d) {
        // Each dungeon pairs its face with the next bronze hero, both at level 3, 7 or 11.
        const CardType& face = *c.find(kHero, 13 + d);
        Dungeon dungeon{makeStage(kFirstDungeonId + d, "（精英）" + face.name, face,
                                  {{13 + d, 3 + 4 * d}, {14 + d, 3 + 4 * d}}, 5, 600, 100)};
        dungeon.stage.awardKind = kArmour;
        // Armour d belongs to hero 13 + d, so a dungeon gives the armour of the hero on its face.
        dungeon.stage.awardCid = armourIcos.min + d;
        c.dungeons_.push_back(std::move(dungeon));
    }

    Event event{kEventId, "星辰试炼", "每日 00:00-24:00", "每日可挑战3次", c.find(kHero, 16)->cid, 3, {}};
    // Stage ids are 9011 to 9013, clear of the story and dungeon ids, which findStage needs
    // because it searches all three by id alone. The single enemy stands at level 5, 10 or 15.
    for (int s = 0; s < 3; ++s)
        event.stages.push_back(makeStage(kEventId * 10 + 1 + s, "试炼 " + text(s + 1), *c.find(kHero, 16 + s),
                                         {{16 + s, 5 + 5 * s}}, 4, 800, 120));
    c.events_.push_back(std::move(event));

    // The data version follows the stage catalogue's content.
    nlohmann::json stages = nlohmann::json::array();
    // Only these five values feed the version. Enemies enter as a count, so altering their levels,
    // or a stage's silver or experience, leaves the version as it is.
    auto addStage = [&](const Stage& s) { stages.push_back({s.id, s.name, s.ico, s.ap, s.enemies.size()}); };
    for (const auto& area : c.areas_)
        for (const auto& s : area.stages) addStage(s);
    for (const auto& d : c.dungeons_) addStage(d.stage);
    for (const auto& e : c.events_)
        for (const auto& s : e.stages) addStage(s);
    // Six hex digits are 24 bits, so the result lies between 1 and 16777216: it fits an int and is
    // never 0. The same stages give the same version on every start.
    c.dataVersion_ = 1 + static_cast<int>(std::stoul(engine::md5Hex(stages.dump()).substr(0, 6), nullptr, 16));
    return {std::move(c), {}};
}

// The cid alone is not enough, as heroes, armour and stones are numbered from separate ranges that
// may overlap. The pointer refers into the catalogue and lives no longer than it.
const CardType* Catalogue::find(int type, int cid) const
{
    for (const auto& card : cards_)
        if (card.type == type && card.cid == cid) return &card;
    return nullptr;
}

std::vector<const CardType*> Catalogue::cardsOfKind(int type) const
{
    std::vector<const CardType*> out;
    for (const auto& card : cards_)
        if (card.type == type) out.push_back(&card);
    return out;
}

const std::vector<LevelRow>& Catalogue::levels(int type, int sort) const
{
    // A static empty table lets the method return a reference even for an unknown kind or sort, so
    // callers must expect a table without rows.
    static const std::vector<LevelRow> none;
    const auto found = levelTables_.find({type, sort});
    return found == levelTables_.end() ? none : found->second;
}

// Returns null for an unknown id. For a dungeon the result is the stage held inside it.
const Stage* Catalogue::findStage(int stageId) const
{
    for (const auto& area : areas_)
        for (const auto& s : area.stages)
            if (s.id == stageId) return &s;
    for (const auto& d : dungeons_)
        if (d.stage.id == stageId) return &d.stage;
    for (const auto& e : events_)
        for (const auto& s : e.stages)
            if (s.id == stageId) return &s;
    return nullptr;
}
