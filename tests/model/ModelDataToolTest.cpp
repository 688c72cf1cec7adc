/*
 * Feeds small JSON samples to the ModelDataTool converters and reads the resulting model objects
 * back through their getters. Three rules recur: a null input gives no object, some keys are read
 * unconditionally and leave 0 or empty text when missing, and others are read only when present
 * and leave the field as it was. Which rule a key follows differs between converters, so the tests
 * pin it down key by key. The arena update stands apart, as it writes into the shared user.
 */
#include <gtest/gtest.h>

#include "Model/BroadCastInfo.h"
#include "Model/ModelDataTool.h"
#include "ModelTestSupport.h"
#include "engine/base/Dictionary.h"

namespace {

using ModelConversions = ModelTest;

// Returns -9999 when the dictionary has no such entry, so a missing entry can be told from one
// that holds 0.
int intAt(const engine::Dictionary* dictionary, const char* key) {
    auto* integer = dictionary->objectForKey<engine::Integer>(key);
    return integer ? integer->getValue() : -9999;
}

TEST_F(ModelConversions, NullInputGivesNoneAndArraysFollowTheArrayRules) {
    EXPECT_EQ(ModelDataTool::initCardWithJsonBoxValue(JsonValue()), nullptr);
    EXPECT_EQ(ModelDataTool::initFightWithJsonBoxValue(JsonValue()), nullptr);
    EXPECT_EQ(ModelDataTool::initEquipArrayWithJsonBoxValue(JsonValue()), nullptr);

    // Input that is not an array gives an empty list, while null gives none; the object is not
    // taken as a list of one.
    engine::Array* notAnArray = ModelDataTool::initEquipArrayWithJsonBoxValue(json(R"({"cid":1})"));
    ASSERT_NE(notAnArray, nullptr);
    EXPECT_EQ(notAnArray->count(), 0u);

    // Skipping closes the gap: the third element, cid 3, ends up at index 1, so positions may
    // differ from those in the JSON.
    engine::Array* equips = ModelDataTool::initEquipArrayWithJsonBoxValue(json(R"([{"cid":1},null,{"cid":3}])"));
    ASSERT_EQ(equips->count(), 2u) << "null elements are skipped";
    EXPECT_EQ(static_cast<Equip*>(equips->objectAtIndex(0))->getCId(), 1);
    EXPECT_EQ(static_cast<Equip*>(equips->objectAtIndex(1))->getCId(), 3);
}

// cid and name are sent with the wrong type and the description is not sent; both cases end the
// same way, with 0 or with a text object that is empty but not null.
TEST_F(ModelConversions, UnconditionalKeysReadZeroOrEmptyTextWhenMissingOrMistyped) {
    Card* card = ModelDataTool::initCardWithJsonBoxValue(json(R"({"cid":"12","name":5,"level":3})"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getCId(), 0) << "an integer sent as a string reads 0";
    EXPECT_EQ(card->getLevel(), 3);
    ASSERT_NE(card->getName(), nullptr);
    EXPECT_EQ(card->getName()->getString(), "") << "a number where text is expected reads empty";
    ASSERT_NE(card->getCardDesc(), nullptr) << "missing text is empty, never none";
    EXPECT_EQ(card->getCardDesc()->getString(), "");
    EXPECT_EQ(card->getSkills(), nullptr) << "no \"skill\": no skill list";
    EXPECT_FALSE(card->getFighted());
}

TEST_F(ModelConversions, CardAttackAnimationComesFromActt) {
    struct Case {
        // actt selects the animation, and its number with two digits forms the name: 5 gives
        // attack05, 12 gives attack12. A missing or null actt counts as 0. Sheet count and scale
        // go by the type as well: type 1 has 3 sheets at 2.0, type 5 has 7 at 1.8.
        const char* card;
        int type;
        const char* name;
        int sheets;
        float scale;
    };
    const Case cases[] = {
        {R"({})", 0, "attack00", 4, 1.8f},
        {R"({"actt":null})", 0, "attack00", 4, 1.8f},
        {R"({"actt":1})", 1, "attack01", 3, 2.0f},
        {R"({"actt":2})", 2, "attack02", 3, 1.4f},
        {R"({"actt":5})", 5, "attack05", 7, 1.8f},
        {R"({"actt":8})", 8, "attack08", 1, 1.8f},
        {R"({"actt":12})", 12, "attack12", 1, 1.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        Card* card = ModelDataTool::initCardWithJsonBoxValue(json(c.card));
        AttackAnimation* animation = card->getAttackAni();
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->getType(), c.type);
        EXPECT_EQ(textOf(animation->getAttackName()), c.name);
        EXPECT_EQ(animation->getImageCount(), c.sheets);
        EXPECT_FLOAT_EQ(animation->scale(), c.scale);
    }
}

TEST_F(ModelConversions, CardReadsItsSkillsAndUpgradePrices) {
    // Prices and titles are read independently: upsort_money_2 is sent with no upsort_title_2, so
    // the price reads 20 and the title is empty. unv_crirate is text in the JSON and stays text.
    // The null in the skill list is dropped.
    Card* card = ModelDataTool::initCardWithJsonBoxValue(json(R"({
        "bid": 901, "upsort_money_1": 5000, "upsort_title_1": "银币提升品质", "upsort_money_2": 20,
        "unv_crirate": "12", "unv_damrate": "150",
        "skill": [{"active":1,"title":"烈焰","content":"攻击+10%","self":1,"color":3}, null]})"));
    EXPECT_EQ(card->getBid(), 901);
    EXPECT_EQ(card->getUposrtModey1(), 5000);
    EXPECT_EQ(textOf(card->getUpsortTitle1()), "银币提升品质");
    EXPECT_EQ(card->getUposrtModey2(), 20);
    EXPECT_EQ(textOf(card->getUpsortTitle2()), "");
    EXPECT_EQ(textOf(card->getUnvCrirate()), "12");
    ASSERT_EQ(card->getSkills()->count(), 1u);
    auto* skill = static_cast<Skill*>(card->getSkills()->objectAtIndex(0));
    EXPECT_EQ(skill->getActive(), 1);
    EXPECT_EQ(textOf(skill->getTitle()), "烈焰");
    EXPECT_EQ(textOf(skill->getContent()), "攻击+10%");
    EXPECT_EQ(skill->getS_elf(), 1);
    EXPECT_EQ(skill->getColor(), 3);
}

TEST_F(ModelConversions, EquipReadsVipFieldsOnlyWhenPresent) {
    // A null vip counts as not sent. The name, also not sent, is empty text, since it is read
    // unconditionally.
    Equip* plain = ModelDataTool::initEquipWithJsonBoxValue(json(R"({"vip":null,"type":2,"num":3,"s":4,"t":5})"));
    EXPECT_EQ(plain->getVip(), 0);
    EXPECT_EQ(plain->getvipSale(), nullptr) << "vip_sale is none, not empty, when not sent";
    EXPECT_EQ(textOf(plain->getName()), "");
    EXPECT_EQ(plain->getType(), GXEquipTypeArmour);
    EXPECT_EQ(plain->getNumber(), 3);
    EXPECT_EQ(plain->getStuffNumber(), 4);
    EXPECT_EQ(plain->getTargetNumber(), 5);

    Equip* vip = ModelDataTool::initEquipWithJsonBoxValue(json(R"({"vip":3,"vip_sale":"VIP3 八折","type":77})"));
    EXPECT_EQ(vip->getVip(), 3);
    EXPECT_EQ(textOf(vip->getvipSale()), "VIP3 八折");
    EXPECT_EQ(static_cast<int>(vip->getType()), 77) << "an unknown kind is kept as sent";
}

TEST_F(ModelConversions, TeamHoldsItsArmourStoneAndBondLines) {
    // equip1 is null and equip2 is absent, and both leave the slot null instead of holding a blank
    // Equip. A missing relation list is null too, so it needs a check before use.
    Team* bare = ModelDataTool::initTeamWithJsonBoxValue(json(R"({"bid":7,"equip1":null,"max_lead":40})"));
    EXPECT_EQ(bare->getBid(), 7);
    EXPECT_EQ(bare->getEquip1(), nullptr);
    EXPECT_EQ(bare->getEquip2(), nullptr);
    EXPECT_EQ(bare->getRelations(), nullptr);
    EXPECT_EQ(bare->getMaxLead(), 0) << "no key fills MaxLead";

    Team* full = ModelDataTool::initTeamWithJsonBoxValue(json(R"({
        "equip1": {"bid": 11, "type": 2}, "equip2": {"bid": 12, "type": 3},
        "relation": [{"title": "羁绊", "color": "#ff0000", "id": "x"}, null]})"));
    ASSERT_NE(full->getEquip1(), nullptr);
    EXPECT_EQ(full->getEquip1()->getBid(), 11);
    EXPECT_EQ(full->getEquip2()->getType(), GXEquipTypeStone);
    ASSERT_EQ(full->getRelations()->count(), 1u);
    // Bond lines reuse the broadcast type but not its conversion: the id sent as "x" is ignored,
    // and repeatCount stays 0 without the 999999 that a broadcast with freq 0 gets.
    auto* bond = static_cast<BroadCastInfo*>(full->getRelations()->objectAtIndex(0));
    EXPECT_EQ(bond->title, "羁绊");
    EXPECT_EQ(bond->color, "#ff0000");
    EXPECT_EQ(bond->id, "") << "bond lines carry only title and colour";
    EXPECT_EQ(bond->repeatCount, 0);
}

TEST_F(ModelConversions, AwardTitleFallsBackToText) {
    struct Case {
        // text is used when title is absent or null: the third case has a null title and gives
        // "x", the second has both and gives "t". With neither, the title is empty text, not null.
        const char* award;
        const char* title;
    };
    const Case cases[] = {
        {R"({"text":"x"})", "x"},
        {R"({"title":"t","text":"x"})", "t"},
        {R"({"title":null,"text":"x"})", "x"},
        {R"({})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.award);
        EXPECT_EQ(textOf(ModelDataTool::initAwardWithJsonBoxValue(json(c.award))->getTitle()), c.title);
    }
    Award* award = ModelDataTool::initAwardWithJsonBoxValue(json(R"({"id":4,"mid":9,"award_status":2,"money1":300})"));
    EXPECT_EQ(award->getAwardId(), 4);
    EXPECT_EQ(award->getMID(), 9);
    EXPECT_EQ(award->getawardStatus(), 2);
    EXPECT_EQ(award->getMoney1(), 300);
    EXPECT_EQ(award->getContent(), nullptr);
}

TEST_F(ModelConversions, BossNameNeedsBossNameAndOtherKeysOnlyWhenPresent) {
    // boss_name works as a switch: without it card_name is passed over, although it is sent.
    Boss* unnamed = ModelDataTool::initBossWithJsonBoxValue(json(R"({"card_name":"冥王","boss_blood":500})"));
    EXPECT_EQ(unnamed->getbossName(), nullptr);
    EXPECT_EQ(unnamed->getbossBlood(), 500);
    EXPECT_EQ(unnamed->getinfoOne(), nullptr) << "only-when-present text stays none";

    // Here boss_name is 1, and that value is not used as the name; its presence lets the text of
    // card_name in. card_id becomes the boss id.
    Boss* named = ModelDataTool::initBossWithJsonBoxValue(json(R"({"boss_name":1,"card_name":"冥王","card_id":33})"));
    EXPECT_EQ(textOf(named->getbossName()), "冥王");
    EXPECT_EQ(named->getbossId(), 33);
    EXPECT_EQ(named->getBossState(), 0);
    EXPECT_EQ(named->getbossStartCountdown(), 0);

    Boss* opening = ModelDataTool::initBossWithJsonBoxValue(json(R"({"boss_state":1,"boss_start_countdown":42})"));
    EXPECT_EQ(opening->getBossState(), 1);
    EXPECT_EQ(opening->getbossStartCountdown(), 42);
}

TEST_F(ModelConversions, StagesNestAndKeepTheirOwnFields) {
    // The entries of sub are converted to Part objects like their parent, so stages can be read
    // with the same getters; the null among them is dropped.
    Part* area = ModelDataTool::initPartWithJsonBoxValue(json(R"({"id":1,"name":"圣域","ap":5,
        "sub":[{"id":11,"name":"白羊宫"},null]})"));
    EXPECT_EQ(area->getTheid(), 1);
    EXPECT_EQ(area->getAp(), 5);
    ASSERT_EQ(area->getSub()->count(), 1u);
    auto* stage = static_cast<Part*>(area->getSub()->objectAtIndex(0));
    EXPECT_EQ(textOf(stage->getName()), "白羊宫");
    EXPECT_EQ(stage->getSub(), nullptr) << "no \"sub\": none, not an empty array";
    EXPECT_EQ(textOf(stage->getInfo()), "");

    PartCopy* dungeon = ModelDataTool::initPartCopyWithJsonBoxValue(json(R"({"times":2,"new":1,"award":[{"cid":5}]})"));
    EXPECT_EQ(dungeon->getTimes(), 2);
    EXPECT_EQ(dungeon->getNewType(), 1);
    EXPECT_EQ(dungeon->getAward()->count(), 1u);

    PartAct* event = ModelDataTool::initPartActWithJsonBoxValue(json(R"({"info":"限时","open":1,"time_info":"10:00",
        "sub":[{"info":"内层"}]})"));
    EXPECT_EQ(textOf(event->getInfo()), "限时");
    // Through the base pointer the virtual getInfo still reaches the event's own text. The
    // qualified call after it bypasses the virtual dispatch and reads the base field, which is
    // null.
    Part* asPart = event;
    EXPECT_EQ(textOf(asPart->getInfo()), "限时") << "an event answers with its own description";
    EXPECT_EQ(event->Part::getInfo(), nullptr) << "the area's slot stays unused";
    EXPECT_EQ(event->getOpen(), 1);
    EXPECT_EQ(textOf(event->getTimeInfo()), "10:00");
    // A dynamic_cast, because a static_cast would not notice a plain Part in the list.
    auto* inner = dynamic_cast<PartAct*>(event->getSub()->objectAtIndex(0));
    ASSERT_NE(inner, nullptr) << "events nest events";
    EXPECT_EQ(textOf(inner->getInfo()), "内层");
}

TEST_F(ModelConversions, FightRecordBuildsStepsAndDictionaries) {
    Fight* fight = ModelDataTool::initFightWithJsonBoxValue(json(R"({
        "a": [{"L": {"bid": 1, "actt": 3}, "R": {"bid": 2}, "V": 1}, {"L": {"bid": 1}, "V": 0}, null],
        "b": {"V": 1, "l_num": 3, "r_num": 2, "add_atk": 15, "extra": 9},
        "c": {"V": 1, "L": 1200, "R": "900"},
        "info": {"L": "星矢", "R": "冥斗士", "speed_limit": 2, "skip": 0},
        "award": {"money1": 100, "exp": 30}})"));
    // Three entries go in and two steps come out, since the null is skipped. L becomes the own
    // card and R the enemy, both converted by the card rules, so actt 3 gives attack03.
    ASSERT_EQ(fight->getStep1Array()->count(), 2u);
    auto* first = static_cast<FightDetail*>(fight->getStep1Array()->objectAtIndex(0));
    EXPECT_EQ(first->getMyCard()->getBid(), 1);
    EXPECT_EQ(textOf(first->getMyCard()->getAttackAni()->getAttackName()), "attack03");
    EXPECT_EQ(first->getEnemyCard()->getBid(), 2);
    EXPECT_TRUE(first->getVsResult()->getValue());
    EXPECT_EQ(first->getSKills(), nullptr);
    auto* second = static_cast<FightDetail*>(fight->getStep1Array()->objectAtIndex(1));
    // The second step has no R, so its enemy card is null and has to be checked before use.
    EXPECT_EQ(second->getEnemyCard(), nullptr);
    EXPECT_FALSE(second->getVsResult()->getValue());

    engine::Dictionary* b = fight->getBDic();
    // The keys are a fixed set: four are sent, the other three are filled with 0, and "extra" is
    // left out.
    EXPECT_EQ(b->count(), 7u) << "exactly the seven named entries";
    EXPECT_EQ(intAt(b, "V"), 1);
    EXPECT_EQ(intAt(b, "l_num"), 3);
    EXPECT_EQ(intAt(b, "r_rate"), 0) << "missing entries read 0";
    EXPECT_EQ(intAt(b, "add_atk"), 15);
    EXPECT_EQ(intAt(b, "win_num"), 0);
    EXPECT_EQ(fight->getCDic()->count(), 3u);
    EXPECT_EQ(intAt(fight->getCDic(), "L"), 1200);
    EXPECT_EQ(intAt(fight->getCDic(), "R"), 0) << "an integer sent as text reads 0";

    engine::Dictionary* info = fight->getInfoDic();
    EXPECT_EQ(textOf(info->objectForKey<engine::String>("L")), "星矢");
    EXPECT_EQ(textOf(info->objectForKey<engine::String>("R")), "冥斗士");
    EXPECT_EQ(intAt(info, "speed_limit"), 2);
    // skip was sent as 0, so the entry exists; had it been missing, intAt would return -9999.
    EXPECT_EQ(intAt(info, "skip"), 0);
    EXPECT_EQ(fight->getAward()->getMoney1(), 100);
}

TEST_F(ModelConversions, FightWithoutOptionalPartsStillHasItsDictionaries) {
    // A null speed_limit adds no entry, so info holds just L and R, both as empty text. Code that
    // reads speed_limit or skip must expect them to be missing.
    Fight* fight = ModelDataTool::initFightWithJsonBoxValue(json(R"({"info":{"speed_limit":null}})"));
    ASSERT_NE(fight->getStep1Array(), nullptr);
    EXPECT_EQ(fight->getStep1Array()->count(), 0u);
    EXPECT_EQ(fight->getBDic()->count(), 7u);
    EXPECT_EQ(intAt(fight->getBDic(), "V"), 0);
    engine::Dictionary* info = fight->getInfoDic();
    EXPECT_EQ(info->count(), 2u) << "no speed_limit or skip unless sent";
    EXPECT_EQ(textOf(info->objectForKey<engine::String>("L")), "");
    EXPECT_EQ(fight->getAward(), nullptr);

    Fight* bare = ModelDataTool::initFightWithJsonBoxValue(json("{}"));
    EXPECT_EQ(bare->getInfoDic()->count(), 2u);
    EXPECT_EQ(textOf(bare->getInfoDic()->objectForKey<engine::String>("R")), "");
}

TEST_F(ModelConversions, ArenaInitSkipsAwardNoWhileTheUpdateReadsItAndKeepsTheRest) {
    // The init converter does not read award_no, so the 3 sent here is ignored and 0 remains; the
    // update converter below does read it.
    Athletics* arena = ModelDataTool::initAthleticsWithJsonBoxValue(json(R"({"my_rank":15,"award_no":3,"notice":"n"})"));
    EXPECT_EQ(arena->getMyRank(), 15);
    EXPECT_EQ(arena->getAwardNo(), 0);
    EXPECT_EQ(textOf(arena->getNotice()), "n");
    EXPECT_EQ(arena->getNotice2(), nullptr);

    GXUser* user = GXUser::sharedInstance();
    ModelDataTool::updateAthleticsWithJsonBox(json(R"({"my_rank":15,"lock_time":60,"notice2":"m"})"));
    // Keeping this pointer across the next update is valid because the update fills the same
    // object and does not replace it.
    Athletics* own = user->getArenaData();
    ASSERT_NE(own, nullptr) << "created when the user has none";
    // award_no is new and becomes 3. my_rank is absent and lock_time is null, so 15 and 60 from
    // the first update stay, as does the second notice.
    ModelDataTool::updateAthleticsWithJsonBox(json(R"({"award_no":3,"lock_time":null})"));
    EXPECT_EQ(user->getArenaData(), own) << "updated in place";
    EXPECT_EQ(own->getMyRank(), 15);
    EXPECT_EQ(own->getAwardNo(), 3);
    EXPECT_EQ(own->getlockTime(), 60);
    EXPECT_EQ(textOf(own->getNotice2()), "m");
}

TEST_F(ModelConversions, SystemReadsThePackageListOnlyWhenPresent) {
    // The null package is skipped, so b.zip moves from third place to index 1. An absent list is
    // null, not empty.
    GXSystem* system = ModelDataTool::initSystemWithJsonBoxValue(
        json(R"({"data_version":7,"resource_url":"http://h/res","resource_package":["a.zip",null,"b.zip"]})"));
    EXPECT_EQ(system->getdataVersion(), 7);
    EXPECT_EQ(textOf(system->getresourceUrl()), "http://h/res");
    EXPECT_EQ(system->getresource_Msg(), nullptr);
    ASSERT_EQ(system->getresourcePackage()->count(), 2u);
    EXPECT_EQ(textOf(static_cast<engine::String*>(system->getresourcePackage()->objectAtIndex(1))), "b.zip");
    EXPECT_EQ(ModelDataTool::initSystemWithJsonBoxValue(json("{}"))->getresourcePackage(), nullptr);
}

TEST_F(ModelConversions, ComposeStonesBecomeDictionaries) {
    // A choice is a dictionary, not a model class, so its parts are found by key. The second
    // choice has no list and its dictionary gets no such entry, so a lookup gives null. The null
    // third choice is dropped.
    engine::Array* choices = ModelDataTool::initComposeStoneArrayWithJsonBoxValue(
        json(R"([{"info":"三合一","list":[{"cid":301,"s":2,"t":3}]},{"info":"空"},null])"));
    ASSERT_EQ(choices->count(), 2u);
    auto* first = static_cast<engine::Dictionary*>(choices->objectAtIndex(0));
    EXPECT_EQ(textOf(first->objectForKey<engine::String>("info")), "三合一");
    auto* list = first->objectForKey<engine::Array>("list");
    ASSERT_EQ(list->count(), 1u);
    EXPECT_EQ(static_cast<Equip*>(list->objectAtIndex(0))->getTargetNumber(), 3);
    auto* second = static_cast<engine::Dictionary*>(choices->objectAtIndex(1));
    EXPECT_EQ(second->objectForKey("list"), nullptr);
}

TEST_F(ModelConversions, ListRecordsMapTheirRenamedKeys) {
    // This converter serves list rows and reads fewer keys than the one for the signed-in user:
    // v_money_p4 and new_award_total are sent here and still read 0.
    auto* user = ModelDataTool::initUserWithJsonBoxValue(
        json(R"({"no":3,"no_sort":1,"uid":77,"nickname":"紫龙","part2_limit":9,"v_money_p4":5,"new_award_total":4})"));
    EXPECT_EQ(user->getNumber(), 3);
    EXPECT_EQ(user->getNoSort(), 1);
    EXPECT_EQ(user->getUid(), 77);
    EXPECT_EQ(textOf(user->getNickname()), "紫龙");
    EXPECT_EQ(user->getpart2Limit(), 0) << "list rows do not read part2_limit";
    EXPECT_EQ(user->getVMoneyP4(), 0);
    EXPECT_EQ(user->getnewAwardTotal(), 0);

    auto* server = ModelDataTool::initServerWithJsonBoxValue(json(R"({"id":"s1","host":"127.0.0.1:8601","status":1})"));
    EXPECT_EQ(textOf(server->getServerId()), "s1");
    EXPECT_EQ(textOf(server->getHost()), "127.0.0.1:8601");

    // Both members are kept, but the total is a separate figure that is not counted from them, so
    // it stays 0.
    auto* rank = ModelDataTool::initSignRankWithJsonBoxValue(json(R"({"no":1,"member":[{"uid":1},{"uid":2}]})"));
    EXPECT_EQ(rank->getMember()->count(), 2u);
    EXPECT_EQ(rank->getTotalMember(), 0);

    auto* signs = ModelDataTool::initSignArrayWithJsonBoxValue(json(R"([{"id":5,"name":"天秤","score":90}])"));
    auto* sign = static_cast<GXSign*>(signs->objectAtIndex(0));
    EXPECT_EQ(sign->getLd(), 5);
    EXPECT_EQ(sign->getScore(), 90);

    auto* pay = ModelDataTool::initPayWithJsonBoxValue(json(R"({"pid":"p6","price":6,"v_money2":60})"));
    EXPECT_EQ(textOf(pay->getPid()), "p6");
    EXPECT_EQ(pay->getVMoney2(), 60);
    EXPECT_EQ(pay->getPName(), nullptr);

    auto* levelUp = ModelDataTool::initLevelUpWithJsonBoxValue(json(R"({"add_actionpoint":20,"new_level":8})"));
    EXPECT_EQ(levelUp->getAddAconpoint(), 20);
    EXPECT_EQ(levelUp->getNewLevel(), 8);

    auto* mission = ModelDataTool::initMissionWithJsonBoxValue(json(R"({"target_type":2,"target_ico":8})"));
    EXPECT_EQ(mission->getTatgetType(), 2);
    EXPECT_EQ(mission->getTatgetIco(), 8);
}

TEST_F(ModelConversions, BattleReportScaleIsReadAsADouble) {
    // The typed read does not widen integers, so 2 gives 0, and a scale of two has to be sent as
    // 2.0.
    auto* records = ModelDataTool::initFithRecordArrayWithJsonBoxValue(
        json(R"([{"title":"重击","color":"#ffcc00","scale":1.5},{"scale":2}])"));
    ASSERT_EQ(records->count(), 2u);
    auto* first = static_cast<GXFightRecord*>(records->objectAtIndex(0));
    EXPECT_FLOAT_EQ(first->getscale(), 1.5f);
    EXPECT_EQ(textOf(first->getColor()), "#ffcc00");
    EXPECT_EQ(textOf(first->getTitle2()), "");
    EXPECT_FLOAT_EQ(static_cast<GXFightRecord*>(records->objectAtIndex(1))->getscale(), 0.0f)
        << "an integer where a double is expected reads 0";
}

}  // namespace
