#pragma once
// The world's fixed data: card types (heroes, armours, stones), their level tables, the
// story areas with their stages, the dungeons and the events. Built once at start-up from the
// content ranges, so every picture number it names is one the content generator made.
// A catalogue card's "cid" equals its picture number ("ico"): the client sends the ico where a
// request asks for a cid.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Ranges.h"

enum CardKind { kHero = 1, kArmour = 2, kStone = 3, kItem = 4 };

struct SkillLine {
    std::string title;
    std::string content;
    int color = 1;  // 1 green, else red
    int self = 1;   // 1: the effect shows on the own card
};

struct LevelRow {
    int atk = 0;
    int atkMin = 0;
    int atkMax = 0;
    int exp = 0;  // cumulative experience that passes this level
    int money1 = 0;
    std::string unvCrirate;
    std::string unvDamrate;
};

struct CardType {
    int type = kHero;
    int cid = 0;  // == ico
    std::string name;
    int sort = 1;
    int star = 1;
    int sign = 0;  // zodiac sign 1..12 of gold heroes, 0 otherwise
    int crirate = 10;  // cosmos burst chance, percent
    int damrate = 50;  // cosmos burst bonus, percent of the bout value
    std::string unvt;     // particle name of the burst
    std::string actskill; // special-skill cut-in "bg,skillId,text1,text2,text3"
    int actt = 0;         // attack animation
    std::vector<SkillLine> skills;
    std::string starSkill;
    std::string memo;
    std::string desc;
    std::string info;
    std::string funcName;
    std::string funcValue;
    int saleMoney = 100;  // silver paid for selling one
    int materialExp = 50; // experience given when fed to another card
    int levelUpMoney = 100; // silver per material when levelling this card
};

struct StageEnemy {
    int cid = 0;
    int level = 1;
};

struct Stage {
    int id = 0;
    std::string name;
    std::string info;
    int ico = 0;
    int sort = 1;
    int star = 1;
    int ap = 0;
    std::vector<StageEnemy> enemies;
    int money1 = 0;
    int exp = 0;
    int awardKind = 0;  // card won on the first win, 0 none
    int awardCid = 0;
};

struct StoryArea {
    int id = 0;
    std::string name;
    std::string info;
    int ico = 0;
    std::vector<Stage> stages;
};

struct Dungeon {
    Stage stage;  // one fight per dungeon
};

struct Event {
    int id = 0;
    std::string name;
    std::string timeInfo;
    std::string info;
    int ico = 0;
    int timesPerDay = 3;
    std::vector<Stage> stages;
};

class Catalogue {
public:
    struct Built;
    // Refused when the ranges cannot hold the cards the game needs (the twelve gold heroes
    // are pictures 1 to 12 of quality 3, for example).
    static Built build(const ContentRanges& ranges);

    const CardType* find(int type, int cid) const;
    const std::vector<CardType>& cards() const { return cards_; }
    std::vector<const CardType*> cardsOfKind(int type) const;
    // Level n of a card of this kind and quality is entry n - 1.
    const std::vector<LevelRow>& levels(int type, int sort) const;
    int maxLevel() const { return kMaxLevel; }

    const std::vector<StoryArea>& storyAreas() const { return areas_; }
    const std::vector<Dungeon>& dungeons() const { return dungeons_; }
    const std::vector<Event>& events() const { return events_; }
    const Stage* findStage(int stageId) const;

    // Changes whenever the stage catalogue changes, so clients drop their cached lists.
    int dataVersion() const { return dataVersion_; }

    static constexpr int kMaxLevel = 30;
    static constexpr int kGoldSort = 3;
    static constexpr int kBronzeSort = 1;
    static const char* const kSignNames[12];

    // Cards of the starting line-up and the tutorial.
    static constexpr const char* kTutorialAreaName = "银河擂台赛-天马篇（开篇）";
    static constexpr int kBigBearHero = 13;  // bronze hero awarded by the third story stage
    static constexpr int kCompanionHero = 14;  // stands beside the chosen gold hero at the start
    // Bronze heroes a new player gets to feed the first level-up.
    static constexpr int kStarterMaterials[] = {15, 16, 17, 18};
    int bigBearArmour() const { return bigBearArmour_; }
    const std::vector<int>& stoneIcos() const { return stoneIcos_; }

private:
    std::vector<CardType> cards_;
    std::map<std::pair<int, int>, std::vector<LevelRow>> levelTables_;  // by (type, sort)
    std::vector<StoryArea> areas_;
    std::vector<Dungeon> dungeons_;
    std::vector<Event> events_;
    std::vector<int> stoneIcos_;
    int bigBearArmour_ = 0;
    int dataVersion_ = 1;
};

struct Catalogue::Built {
    std::optional<Catalogue> catalogue;
    std::string error;
};
