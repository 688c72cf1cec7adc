/*
 * Turns the server's JSON answers into the game's record objects. Most converters build a fresh
 * record from one JSON object and return nullptr for null; nested objects and lists go through the
 * other converters, and the list versions all run through arrayOf. Two functions instead write
 * into the single GXUser: one applies the user data, the other updates its arena record. Two ways
 * of reading run side by side: readInt and readString give 0 or empty text for a missing key,
 * while applyInt and applyString leave the field as it was.
 */
#include "Model/ModelDataTool.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "Model/BroadCastInfo.h"
#include "Model/GXUser.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Values.h"
#include "engine/support/NotificationCenter.h"

namespace {

// Reads without type errors: a missing key, a null, the text "5" and the double 5.0 all give 0, as
// does a value that is not an object.
int readInt(const JsonValue& value, std::string_view key) { return value[key].getInt(); }

engine::String* readString(const JsonValue& value, std::string_view key) {
    // Numbers are not turned into text, so a member 12 gives a String of empty text, the same as a
    // missing key.
    return engine::String::create(value[key].getString());
}

// Setters for keys read only when present: the member must exist and not be null.
template <class Record>
void applyInt(Record* record, void (Record::*set)(int), const JsonValue& value, std::string_view key) {
    const JsonValue member = value[key];
    // A member of the wrong type still counts as present: "vip": "3" calls the setter with 0,
    // whereas a missing or null "vip" does not call it.
    if (!member.isNull()) (record->*set)(member.getInt());
}

// Record is deduced from the object and from the setter, and both must give the same class. A
// setter inherited from User therefore needs a pointer already typed for GXUser, which the key
// tables below provide.
template <class Record>
void applyString(Record* record, void (Record::*set)(engine::String*), const JsonValue& value,
                 std::string_view key) {
    const JsonValue member = value[key];
    if (!member.isNull()) (record->*set)(engine::String::create(member.getString()));
}

// One record per element, in order; null elements (no record) are skipped.
template <class Convert>
engine::Array* arrayOf(const JsonValue& value, Convert convert) {
    // Callers can tell two cases apart: an absent or null list gives nullptr, while a value of
    // another kind, such as an object, gives an empty array.
    if (value.isNull()) return nullptr;
    if (!value.isArray()) return engine::Array::create();
    const size_t count = value.size();
    auto* records = engine::Array::createWithCapacity(count);
    for (size_t i = 0; i < count; ++i) {
        // Skipping makes the result shorter than the source: [a, null, b] gives two records with b
        // at index 1, so positions must not be matched against the JSON list.
        if (engine::Ref* record = convert(value[i])) records->addObject(record);
    }
    return records;
}

// A dictionary of engine::Integer read from the members of the same names (0 when missing).
engine::Dictionary* integersOf(const JsonValue& value, std::initializer_list<const char*> keys) {
    auto* integers = engine::Dictionary::create();
    // Each listed key gets an entry even when value itself is null, so readers of the dictionary
    // find a number under every one of them.
    for (const char* key : keys) integers->setObject(engine::Integer::create(readInt(value, key)), key);
    return integers;
}

// The keys of the user data, each applied to GXUser only when present.
struct IntKey {
    const char* key;
    // Setters declared in User fit here as well, because a pointer to a base-class member converts
    // to one of the derived class.
    void (GXUser::*set)(int);
};
struct StringKey {
    const char* key;
    void (GXUser::*set)(engine::String*);
};

// Each row stands alone: of these fields, a partial answer such as {"v_money1": 500} changes just
// that one and leaves the others at their last values. A new integer key needs a row here;
// initUserWithJsonBoxValue has its own list of keys and does not read this table.
const IntKey kUserDataInts[] = {
    {"atk_max", &User::setAtkMax},
    {"atk_min", &User::setAtkMin},
    {"face", &User::setFace},
    {"score", &User::setScore},
    {"no", &User::setNumber},
    {"no_sort", &User::setNoSort},
    {"max_actionpoint", &User::setMaxActionpoint},
    {"uid", &User::setUid},
    {"max_lead", &User::setMaxLead},
    {"max_bag", &User::setMaxBag},
    {"sort", &User::setSort},
    {"star", &User::setStar},
    {"time_update", &User::setTimeUpdate},
    {"ap_value", &User::setActionPointValue},
    {"ap_remain", &User::setActionPointRemain},
    {"ap_time", &User::setActionPointTime},
    {"i_exp", &User::setIExp},
    {"v_level", &User::setVLevel},
    {"new_award_total", &User::setnewAwardTotal},
    {"new_mission", &User::setNewMission},
    {"new_award", &User::setNewAward},
    {"new_message", &User::setNewMessage},
    {"new_shop", &User::setNewShop},
    {"vip", &User::setVIP},
    {"v_money1", &User::setVMoney1},
    {"v_money2", &User::setVMoney2},
    {"speed_limit", &User::setSpeedLimit},
    {"part1", &User::setPart1},
    {"part1_sub", &User::setPart1Sub},
    {"part2", &User::setPart2},
    {"part2_limit", &User::setpart2Limit},
    {"v_money_s1", &User::setVMoneyS1},
    {"v_money_s2", &User::setVMoneyS2},
    {"v_money_s3", &User::setVMoneyS3},
    {"v_money_p1", &User::setVMoneyP1},
    {"v_money_p2", &User::setVMoneyP2},
    {"v_money_p3", &User::setVMoneyP3},
    {"v_money_p4", &User::setVMoneyP4},
    {"v_money_s4", &User::setVMoneyS4},
    {"no_guid", &GXUser::setNoGuide},
    {"bbs", &GXUser::setBBS},
    {"speed_fight_show", &GXUser::setspeedFightShow},
    {"speed_fight", &GXUser::setspeedFight},
    {"skip_fight_show", &GXUser::setskipFightShow},
    {"skip_fight", &GXUser::setskipFight},
    {"data_version", &GXUser::setdataVersion},
    {"wbb_ap_value", &GXUser::setwbb_ap_value},
    {"wbb_ap_remain", &GXUser::setwbb_ap_remain},
    {"wbb_ap_max", &GXUser::setwbb_ap_max},
    {"wbb_ap_return_time", &GXUser::setwbb_ap_return_time},
    {"part2_times_max", &GXUser::setpart2TimesMax},
    {"socket_port", &GXUser::setsocket_port},
    {"sw_enable", &GXUser::setsw_enable},
    {"sw_type", &GXUser::setsw_type},
};

const StringKey kUserDataStrings[] = {
    {"nickname", &User::setNickname},
    {"info", &User::setInfo},
    {"bbs_url", &GXUser::setbbsUrl},
    {"speed_fight_msg", &GXUser::setspeedFightMsg},
    {"skip_fight_msg", &GXUser::setskipFightMsg},
    {"sw_info", &GXUser::setswInfo},
    {"login_key", &GXUser::setloginKey},
    {"socket_host", &GXUser::setsocket_host},
    {"wbb_info", &GXUser::setwbb_info},
};

// "part2_times": [{"k": dungeon id, "v": entries}] -> {"<id>": Integer(entries)}.
engine::Dictionary* dungeonEntriesOf(const JsonValue& list) {
    auto* entries = engine::Dictionary::create();
    for (const JsonValue& entry : list.getArray()) {
        if (!entry.isObject()) continue;
        // For {"k": 12, "v": 3} the entry is "12" with the Integer 3. The decimal text is the
        // lookup key, so readers must format the dungeon id in the same way, without padding.
        entries->setObject(engine::Integer::create(readInt(entry, "v")), std::to_string(readInt(entry, "k")));
    }
    return entries;
}

// Walks the list from the start for each lookup; messages must not be null. An element of another
// class is passed over because the cast gives nullptr.
bool hasBroadcast(const engine::Array* messages, const std::string& id) {
    for (const auto& message : *messages) {
        auto* known = dynamic_cast<const BroadCastInfo*>(message.get());
        if (known && known->id == id) return true;
    }
    return false;
}

// Appends the messages of "msglist" not yet known by id; a repeat count of 0 means "always".
void mergeBroadcasts(engine::Array* messages, const JsonValue& list) {
    constexpr int kShowForever = 999999;
    for (const JsonValue& entry : list.getArray()) {
        if (!entry.isObject()) continue;
        // The reference points into the JSON tree, not into the temporary returned by entry["id"];
        // entry keeps that tree alive for the whole pass.
        const std::string& id = entry["id"].getString();
        // Messages added earlier in this loop are checked too, so an id repeated within one list
        // is added once. A known id keeps its old title, color and count even if the new entry
        // differs.
        if (hasBroadcast(messages, id)) continue;
        auto* message = BroadCastInfo::create();
        message->id = id;
        message->title = entry["title"].getString();
        message->color = entry["color"].getString();
        const int freq = readInt(entry, "freq");
        // A missing "freq" also reads as 0 and so gives 999999 repeats; "freq": 3 gives 3.
        message->repeatCount = freq == 0 ? kShowForever : freq;
        messages->addObject(message);
    }
}

// Uses BroadCastInfo as a carrier of a title and a color; the id and the repeat count are not set.
BroadCastInfo* relationOf(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* relation = BroadCastInfo::create();
    relation->title = value["title"].getString();
    relation->color = value["color"].getString();
    return relation;
}

GXSign* signOf(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* sign = GXSign::create();
    sign->setLd(readInt(value, "id"));
    sign->setName(readString(value, "name"));
    sign->setScore(readInt(value, "score"));
    return sign;
}

// Each choice is a dictionary with two entries, not a record class of its own; the elements under
// "list" are converted as Equip records.
engine::Dictionary* composeStoneOf(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* choice = engine::Dictionary::create();
    choice->setObject(readString(value, "info"), "info");
    choice->setObject(ModelDataTool::initEquipArrayWithJsonBoxValue(value["list"]), "list");
    return choice;
}

// Shared by the fresh arena record and the update of the user's own one, which differ in
// "award_no" alone. Keys not sent leave the record as it is, so a partial answer can be laid over
// earlier data.
void applyArenaKeys(Athletics* arena, const JsonValue& value, bool withAwardNo) {
    applyInt(arena, &Athletics::setMyRank, value, "my_rank");
    applyInt(arena, &Athletics::setisAward, value, "is_award");
    if (withAwardNo) applyInt(arena, &Athletics::setAwardNo, value, "award_no");
    // An answer without "lock_time" must not reach startLock: getInt would turn the missing member
    // into a lock time of 0.
    if (!value["lock_time"].isNull()) arena->startLock(value["lock_time"].getInt());
    applyInt(arena, &Athletics::setBuyTimes, value, "buy_times");
    applyInt(arena, &Athletics::setFightTimes, value, "fight_times");
    applyString(arena, &Athletics::setNotice, value, "notice");
    applyString(arena, &Athletics::setNotice2, value, "notice2");
}

}  // namespace

// Updates the one GXUser in place rather than building a record, so partial answers add to what
// earlier ones stored. A null value returns before anything is touched, including the flags and
// the notification below.
void ModelDataTool::initGXUserWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return;
    GXUser* user = GXUser::sharedInstance();
    for (const IntKey& field : kUserDataInts) applyInt(user, field.set, value, field.key);
    for (const StringKey& field : kUserDataStrings) applyString(user, field.set, value, field.key);

    // Set to 0 on each run with a non-null value, whatever keys it carries, so a mode chosen
    // earlier does not survive the next user data.
    user->setabFightModel(0);
    // These two flags describe the latest answer, not the stored values: after an answer without
    // "ap_remain" the flag is false while the earlier remaining time stays in the user.
    user->setHasApRemindField(value.has("ap_remain"));
    user->setHasNewShopField(value.has("new_shop"));

    // The counts are replaced as a whole, not merged: a dungeon missing from the new list has no
    // entry afterwards. Without the key the old dictionary stays.
    if (value.has("part2_times")) user->setPart2Times(dungeonEntriesOf(value["part2_times"]));
    if (value.has("msglist")) {
        mergeBroadcasts(user->msgList, value["msglist"]);
        // Posted after the merge so that listeners find the new messages in msgList. It is sent
        // even when every message was already known.
        engine::NotificationCenter::shared().postNotification("msgListResp");  // the ticker listens
    }
}

// Builds a separate User, for instance a member in a SignRank, and does not touch GXUser. Missing
// keys are stored as 0 or empty text. Some keys of the user-data table, such as "speed_limit" and
// "part2_limit", are not read here, so those fields keep what create() gave them.
User* ModelDataTool::initUserWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* user = User::create();
    user->setAtkMax(readInt(value, "atk_max"));
    user->setAtkMin(readInt(value, "atk_min"));
    user->setFace(readInt(value, "face"));
    user->setScore(readInt(value, "score"));
    user->setNumber(readInt(value, "no"));
    user->setNoSort(readInt(value, "no_sort"));
    user->setUid(readInt(value, "uid"));
    user->setMaxActionpoint(readInt(value, "max_actionpoint"));
    user->setMaxLead(readInt(value, "max_lead"));
    user->setMaxBag(readInt(value, "max_bag"));
    user->setNickname(readString(value, "nickname"));
    user->setPart1(readInt(value, "part1"));
    user->setPart1Sub(readInt(value, "part1_sub"));
    user->setPart2(readInt(value, "part2"));
    user->setSort(readInt(value, "sort"));
    user->setStar(readInt(value, "star"));
    user->setTimeUpdate(readInt(value, "time_update"));
    user->setActionPointValue(readInt(value, "ap_value"));
    user->setActionPointRemain(readInt(value, "ap_remain"));
    user->setActionPointTime(readInt(value, "ap_time"));
    user->setIExp(readInt(value, "i_exp"));
    user->setVLevel(readInt(value, "v_level"));
    user->setNewMission(readInt(value, "new_mission"));
    user->setNewAward(readInt(value, "new_award"));
    user->setNewMessage(readInt(value, "new_message"));
    user->setNewShop(readInt(value, "new_shop"));
    user->setVIP(readInt(value, "vip"));
    user->setVMoney1(readInt(value, "v_money1"));
    user->setVMoney2(readInt(value, "v_money2"));
    user->setVMoneyS1(readInt(value, "v_money_s1"));
    user->setVMoneyS2(readInt(value, "v_money_s2"));
    user->setVMoneyS3(readInt(value, "v_money_s3"));
    user->setVMoneyP1(readInt(value, "v_money_p1"));
    user->setVMoneyP2(readInt(value, "v_money_p2"));
    user->setVMoneyP3(readInt(value, "v_money_p3"));
    user->setInfo(readString(value, "info"));
    return user;
}

Card* ModelDataTool::initCardWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* card = Card::create();
    card->setCId(readInt(value, "cid"));
    card->setSign(readInt(value, "sign"));
    card->setType(readInt(value, "type"));
    card->setIco(readInt(value, "ico"));
    card->setactskillLevel(readInt(value, "actskill_level"));
    card->setactskillNextSkill(readString(value, "actskill_next_skill"));
    card->setAtk(readInt(value, "atk"));
    card->setLevel(readInt(value, "level"));
    card->setCardMemo(readString(value, "card_memo"));
    card->setUnvact(readInt(value, "unvact"));
    card->setActSkill(readString(value, "actskill"));
    card->setNMoney1(readInt(value, "n_money1"));
    card->setVMoney1(readInt(value, "v_money1"));
    card->setVExp(readInt(value, "v_exp"));
    card->setSort(readInt(value, "sort"));
    card->setStar(readInt(value, "star"));
    card->setUnv(readInt(value, "unv"));
    card->setUnvT(readString(value, "unvt"));
    card->setCardScore(readInt(value, "card_score"));
    card->setCardScoreMax(readInt(value, "card_score_max"));
    card->setnextSkill(readString(value, "next_skill"));
    card->setevolveStuff(readString(value, "evolve_stuff"));
    card->setactskill_upgrade_stuff(readString(value, "actskill_upgrade_stuff"));
    card->setAtkMax(readInt(value, "atk_max"));
    card->setAtkMin(readInt(value, "atk_min"));
    card->setActive(readInt(value, "active"));
    card->setExp(readInt(value, "exp"));
    card->setExpRate(readInt(value, "exp_rate"));
    card->setStarSkill(readString(value, "star_skill"));
    card->setSkills(initSkillSArrayWithJsonBoxValue(value["skill"]));
    card->setUnvCrirate(readString(value, "unv_crirate"));
    card->setUnvDamrate(readString(value, "unv_damrate"));
    card->setBid(readInt(value, "bid"));
    card->setName(readString(value, "name"));
    card->setInfo(readString(value, "info"));
    card->setCardDesc(readString(value, "card_desc"));
    card->setFuncName(readString(value, "func_name"));
    card->setFuncValue(readString(value, "func_value"));
    const JsonValue animation = value["actt"];
    const int type = animation.isNull() ? 0 : animation.getInt();
    char animationName[24];
    // Numbers below 10 are padded to two digits: 3 gives "attack03", 12 gives "attack12", and a
    // card without "actt" gets "attack00". The longest int takes 11 characters, so with the 6 of
    // "attack" and the closing zero at most 18 of the 24 bytes are used.
    std::snprintf(animationName, sizeof animationName, "attack%02d", type);
    card->setAttackAni(AttackAnimation::createWith(type, animationName));
    card->setUposrtModey1(readInt(value, "upsort_money_1"));
    card->setUpsortTitle1(readString(value, "upsort_title_1"));
    card->setUposrtModey2(readInt(value, "upsort_money_2"));
    card->setUpsortTitle2(readString(value, "upsort_title_2"));
    return card;
}

// Relations, the two equips and the skills are converted by their own functions. Each of these
// returns nullptr when its key is absent, so an empty equip slot is no Equip at all rather than
// one filled with zeros.
Team* ModelDataTool::initTeamWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* team = Team::create();
    team->setActive(readInt(value, "active"));
    team->setAtkMax(readInt(value, "atk_max"));
    team->setAtkMin(readInt(value, "atk_min"));
    team->setBid(readInt(value, "bid"));
    team->setExp(readInt(value, "exp"));
    team->setIco(readInt(value, "ico"));
    team->setLevel(readInt(value, "level"));
    team->setSort(readInt(value, "sort"));
    team->setStar(readInt(value, "star"));
    team->setUnv_crirate(readString(value, "unv_crirate"));
    team->setUnv_damrate(readString(value, "unv_damrate"));
    team->setMaxExp(readInt(value, "max_exp"));
    team->setName(readString(value, "name"));
    team->setStarSkill(readString(value, "star_skill"));
    team->setRelations(initRelationArrayWithJsonBoxValue(value["relation"]));
    team->setEquip1(initEquipWithJsonBoxValue(value["equip1"]));
    team->setEquip2(initEquipWithJsonBoxValue(value["equip2"]));
    team->setSkills(initSkillSArrayWithJsonBoxValue(value["skill"]));
    team->setCardDesc(readString(value, "card_desc"));
    team->setContent(readString(value, "content"));
    return team;
}

// Used for more than a team's equipment: the award lists of PartCopy and PartAct and the lists of
// compose choices go through it too. Most keys they do not send end up as 0 or empty text.
Equip* ModelDataTool::initEquipWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* equip = Equip::create();
    equip->setCId(readInt(value, "cid"));
    equip->setSign(readInt(value, "sign"));
    equip->setIco(readInt(value, "ico"));
    equip->setLevel(readInt(value, "level"));
    equip->setSort(readInt(value, "sort"));
    equip->setStar(readInt(value, "star"));
    // The number is cast as it comes, and a missing "type" becomes 0, so code that switches on
    // GXEquipType needs a branch for values it does not list.
    equip->setType(static_cast<GXEquipType>(readInt(value, "type")));
    equip->setExp(readInt(value, "exp"));
    equip->setOpen(readInt(value, "open"));
    equip->setState(readInt(value, "state"));
    // Unlike the other fields here, the two VIP keys are set only when sent; otherwise the record
    // keeps the values it was created with.
    applyInt(equip, &Equip::setVip, value, "vip");
    applyString(equip, &Equip::setvipSale, value, "vip_sale");
    equip->setPrice(readInt(value, "price"));
    equip->setBid(readInt(value, "bid"));
    equip->setName(readString(value, "name"));
    equip->setNumber(readInt(value, "num"));
    equip->setStuffNumber(readInt(value, "s"));
    equip->setTargetNumber(readInt(value, "t"));
    return equip;
}

Skill* ModelDataTool::initSkillWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* skill = Skill::create();
    skill->setActive(readInt(value, "active"));
    skill->setContent(readString(value, "content"));
    skill->setTitle(readString(value, "title"));
    skill->setColor(readInt(value, "color"));
    skill->setS_elf(readInt(value, "self"));
    return skill;
}

// The title falls back to "text" when "title" is missing or null: {"text": "Gift"} gives "Gift".
// An empty "title" is still a title, so {"title": "", "text": "Gift"} keeps it empty.
Award* ModelDataTool::initAwardWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* award = Award::create();
    award->setExp(readInt(value, "exp"));
    award->setMoney1(readInt(value, "money1"));
    award->setAwardId(readInt(value, "id"));
    award->setType(readInt(value, "type"));
    award->setIco(readInt(value, "ico"));
    award->setSort(readInt(value, "sort"));
    award->setStar(readInt(value, "star"));
    award->setLevel(readInt(value, "level"));
    award->setVIP(readInt(value, "vip"));
    award->setMID(readInt(value, "mid"));
    award->setStatus(readInt(value, "status"));
    // Message attachments carry their text instead of a title.
    award->setTitle(readString(value, value["title"].isNull() ? "text" : "title"));
    award->setTime(readString(value, "time"));
    award->setLight(readInt(value, "light"));
    award->setawardStatus(readInt(value, "award_status"));
    return award;
}

LevelUp* ModelDataTool::initLevelUpWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* levelUp = LevelUp::create();
    levelUp->setNewBag(readInt(value, "new_bag"));
    levelUp->setOldBag(readInt(value, "old_bag"));
    levelUp->setNewFriend(readInt(value, "new_friend"));
    levelUp->setOldFriend(readInt(value, "old_friend"));
    levelUp->setNewLead(readInt(value, "new_lead"));
    levelUp->setOldLead(readInt(value, "old_lead"));
    levelUp->setNewLevel(readInt(value, "new_level"));
    levelUp->setOldLevel(readInt(value, "old_level"));
    levelUp->setAddAconpoint(readInt(value, "add_actionpoint"));
    return levelUp;
}

// Starts from a new record, so keys not sent keep the defaults of create(). "award_no" is not read
// on this path; updateAthleticsWithJsonBox does read it.
Athletics* ModelDataTool::initAthleticsWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* arena = Athletics::create();
    applyArenaKeys(arena, value, /*withAwardNo=*/false);
    return arena;
}

void ModelDataTool::updateAthleticsWithJsonBox(const JsonValue& value) {
    if (value.isNull()) return;
    GXUser* user = GXUser::sharedInstance();
    // The first update creates the record, so that there is one to fill below. Later ones reuse
    // it, so an answer with just "buy_times" keeps the rank and the notices.
    if (!user->getArenaData()) user->setArenaData(Athletics::create());
    applyArenaKeys(user->getArenaData(), value, /*withAwardNo=*/true);
}

GXSystem* ModelDataTool::initSystemWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* system = GXSystem::create();
    applyInt(system, &GXSystem::setdataVersion, value, "data_version");
    applyString(system, &GXSystem::setresource_Msg, value, "resource_msg");
    applyString(system, &GXSystem::setresourceUrl, value, "resource_url");
    if (value.has("resource_package")) {
        // Returning nullptr for a null name makes arrayOf drop it, so ["a", null] gives one
        // String.
        system->setresourcePackage(arrayOf(value["resource_package"], [](const JsonValue& name) {
            return name.isNull() ? nullptr : engine::String::create(name.getString());
        }));
    }
    return system;
}

GXProduct* ModelDataTool::initProductWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* product = GXProduct::create();
    product->setAction(readString(value, "action"));
    product->setName(readString(value, "name"));
    product->setPrice(readInt(value, "price"));
    product->setbtn(readString(value, "btn"));
    return product;
}

Boss* ModelDataTool::initBossWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* boss = Boss::create();
    applyInt(boss, &Boss::setbossBlood, value, "boss_blood");
    applyInt(boss, &Boss::setpositionX, value, "position_x");
    applyInt(boss, &Boss::setpositionY, value, "position_y");
    applyInt(boss, &Boss::setbossBloodMax, value, "boss_blood_max");
    applyInt(boss, &Boss::setbossId, value, "card_id");
    // The lobby counts down to the opening and shows the state, so both are read when sent.
    applyInt(boss, &Boss::setBossState, value, "boss_state");
    applyInt(boss, &Boss::setbossStartCountdown, value, "boss_start_countdown");
    // The server names the boss only in answers that carry "boss_name"; the name itself is
    // its card's name.
    if (value.has("boss_name")) boss->setbossName(readString(value, "card_name"));
    applyString(boss, &Boss::setinfoOne, value, "info_one");
    applyString(boss, &Boss::setinfoThree, value, "info_three");
    applyString(boss, &Boss::setawardInfo, value, "award_info");
    return boss;
}

Level* ModelDataTool::initLevelWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* level = Level::create();
    level->setAtk(readInt(value, "atk"));
    level->setAtkMax(readInt(value, "atk_max"));
    level->setAtkMin(readInt(value, "atk_min"));
    level->setExp(readInt(value, "exp"));
    level->setMoney1(readInt(value, "money1"));
    level->setUnvDamrate(readString(value, "unv_damrate"));
    level->setUnvCrirate(readString(value, "unv_crirate"));
    return level;
}

Server* ModelDataTool::initServerWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* server = Server::create();
    server->setHost(readString(value, "host"));
    // The server id is text here, while Part and PartCopy read "id" as an integer; a numeric id
    // would read as empty text.
    server->setServerId(readString(value, "id"));
    server->setName(readString(value, "name"));
    server->setStatus(readInt(value, "status"));
    return server;
}

Part* ModelDataTool::initPartWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* part = Part::create();
    part->setIco(readInt(value, "ico"));
    part->setName(readString(value, "name"));
    part->setTheid(readInt(value, "id"));
    part->setSort(readInt(value, "sort"));
    part->setStar(readInt(value, "star"));
    part->setAp(readInt(value, "ap"));
    part->setInfo(readString(value, "info"));
    // Recursive: each element under "sub" comes back to this function through
    // initPartsArrayWithJsonBoxValue. A part without "sub" gets nullptr, which ends the descent,
    // and for parsed answers kMaxDepth bounds it.
    part->setSub(initPartsArrayWithJsonBoxValue(value["sub"]));
    return part;
}

PartCopy* ModelDataTool::initPartCopyWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* copy = PartCopy::create();
    copy->setIco(readInt(value, "ico"));
    copy->setName(readString(value, "name"));
    copy->setTheid(readInt(value, "id"));
    copy->setSort(readInt(value, "sort"));
    copy->setStar(readInt(value, "star"));
    copy->setAp(readInt(value, "ap"));
    copy->setTimes(readInt(value, "times"));
    copy->setNewType(readInt(value, "new"));
    // The awards are Equip records, not Award ones, so readers must use that class.
    copy->setAward(initEquipArrayWithJsonBoxValue(value["award"]));
    return copy;
}

PartAct* ModelDataTool::initPartActWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* event = PartAct::create();
    event->setName(readString(value, "name"));
    event->setTheid(readInt(value, "id"));
    event->setOpen(readInt(value, "open"));
    // Events nest in the same way as parts: initPartArtsArrayWithJsonBoxValue calls this function
    // again for each sub-event, until one has no "sub".
    event->setSub(initPartArtsArrayWithJsonBoxValue(value["sub"]));
    event->setTimeInfo(readString(value, "time_info"));
    event->setInfo(readString(value, "info"));
    event->setTimes(readInt(value, "times"));
    event->setAp(readInt(value, "ap"));
    event->setIco(readInt(value, "ico"));
    event->setSort(readInt(value, "sort"));
    event->setStar(readInt(value, "star"));
    event->setAward(initEquipArrayWithJsonBoxValue(value["award"]));
    return event;
}

FightDetail* ModelDataTool::initFightDetailWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* detail = FightDetail::create();
    detail->setMyCard(initCardWithJsonBoxValue(value["L"]));
    detail->setEnemyCard(initCardWithJsonBoxValue(value["R"]));
    // Each non-zero integer "V" counts as true, and a missing one as false.
    detail->setVsResult(engine::Bool::create(readInt(value, "V") != 0));
    return detail;
}

// Collects the pieces of a fight under one record: the steps from "a", two dictionaries of numbers
// from "b" and "c", the info texts and one award. A missing piece becomes an empty list, zeros or
// empty texts, apart from the award, which is nullptr then.
Fight* ModelDataTool::initFightWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* fight = Fight::create();
    // Playback walks the steps, so a fight without "a" gets an empty list rather than none.
    engine::Array* steps = arrayOf(value["a"], initFightDetailWithJsonBoxValue);
    fight->setStep1Array(steps ? steps : engine::Array::create());

    // With no "b" in the answer this still holds seven Integers of 0, so each of these names can
    // be looked up.
    fight->setBDic(integersOf(value["b"], {"V", "l_num", "r_num", "l_rate", "r_rate", "add_atk", "win_num"}));
    fight->setCDic(integersOf(value["c"], {"V", "L", "R"}));

    // info may be null here; the member reads below then give empty texts and has() is false, so
    // no check is needed.
    const JsonValue info = value["info"];
    auto* infoDic = engine::Dictionary::create();
    infoDic->setObject(readString(info, "L"), "L");
    infoDic->setObject(readString(info, "R"), "R");
    // This entry and "skip" exist only when the server sent them, so readers can tell "not sent"
    // from 0; integersOf would fill in a 0 and lose that difference.
    if (info.has("speed_limit")) infoDic->setObject(engine::Integer::create(readInt(info, "speed_limit")), "speed_limit");
    if (info.has("skip")) infoDic->setObject(engine::Integer::create(readInt(info, "skip")), "skip");
    fight->setInfoDic(infoDic);

    fight->setAward(initAwardWithJsonBoxValue(value["award"]));
    return fight;
}

Pay* ModelDataTool::initPayWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* pay = Pay::create();
    pay->setPrice(readInt(value, "price"));
    pay->setVMoney2(readInt(value, "v_money2"));
    pay->setPid(readString(value, "pid"));
    pay->setDesc(readString(value, "desc"));
    return pay;
}

SignRank* ModelDataTool::initSignRankWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* rank = SignRank::create();
    rank->setNo(readInt(value, "no"));
    rank->setSign(readInt(value, "sign"));
    rank->setScore(readInt(value, "score"));
    rank->setName(readString(value, "name"));
    rank->setInfo(readString(value, "info"));
    // The members are User records built by initUserWithJsonBoxValue, so figures it reads but the
    // ranking does not send are 0; a missing "member" gives nullptr rather than an empty list.
    rank->setMember(initUsersArrayWithJsonBoxValue(value["member"]));
    return rank;
}

Mission* ModelDataTool::initMissionWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* mission = Mission::create();
    mission->setMId(readInt(value, "mid"));
    mission->setMType(readInt(value, "mtype"));
    mission->setType(readInt(value, "type"));
    mission->setSort(readInt(value, "sort"));
    mission->setIco(readInt(value, "ico"));
    // The keys say "target" where the setters say "Tatget", so a search for one spelling misses
    // the other.
    mission->setTatgetType(readInt(value, "target_type"));
    mission->setTatgetSort(readInt(value, "target_sort"));
    mission->setTatgetIco(readInt(value, "target_ico"));
    mission->setStatus(readInt(value, "status"));
    mission->setAwardIco(readInt(value, "award_ico"));
    mission->setAwardValue(readInt(value, "award_value"));
    mission->setTitle(readString(value, "title"));
    mission->setContent(readString(value, "content"));
    return mission;
}

GXFightRecord* ModelDataTool::initFightRecordWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* record = GXFightRecord::create();
    record->setColor(readString(value, "color"));
    record->setTitle(readString(value, "title"));
    record->setColor2(readString(value, "color2"));
    record->setTitle2(readString(value, "title2"));
    // getDouble answers for a JSON double alone: 1.5 arrives as 1.5f, while the integer literal 1
    // reads as 0.
    record->setscale(static_cast<float>(value["scale"].getDouble()));
    return record;
}

Script* ModelDataTool::initScriptWithJsonBoxValue(const JsonValue& value) {
    if (value.isNull()) return nullptr;
    auto* script = Script::create();
    script->setLeftType(readInt(value, "left_type"));
    script->setLeftId(readInt(value, "left_id"));
    script->setLeftName(readString(value, "left_name"));
    script->setLeftStat(readInt(value, "left_stat"));
    script->setRightType(readInt(value, "right_type"));
    script->setRightId(readInt(value, "right_id"));
    script->setRightName(readString(value, "right_name"));
    script->setRightStat(readInt(value, "right_stat"));
    script->setleftPositionY(readInt(value, "left_position_y"));
    script->setrightPositionY(readInt(value, "right_position_y"));
    script->setContent(readString(value, "content"));
    script->setAction(readInt(value, "action"));
    return script;
}

// The list versions from here on differ only in the converter they pass on; null gives nullptr,
// another non-array value an empty list. The member converters are static, which lets their names
// be passed as plain functions, and each converter returns nullptr for a null element, which
// arrayOf then drops.
engine::Array* ModelDataTool::initUsersArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, initUserWithJsonBoxValue);
}
engine::Array* ModelDataTool::initCardsArrayWithJsonBoxVAlue(const JsonValue& value) {
    return arrayOf(value, initCardWithJsonBoxValue);
}
engine::Array* ModelDataTool::initTeamsArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, initTeamWithJsonBoxValue);
}
engine::Array* ModelDataTool::initEquipArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, initEquipWithJsonBoxValue);
}
engine::Array* ModelDataTool::initSkillSArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, initSkillWithJsonBoxValue);
}
engine::Array* ModelDataTool::initAwardsArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, initAwardWithJsonBoxValue);
}
engine::Array* ModelDataTool::initLevelsArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, initLevelWithJsonBoxValue);
}
engine::Array* ModelDataTool::initServerArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, initServerWithJsonBoxValue);
}
// Closes the loop with initPartWithJsonBoxValue: the two call each other once per level of "sub".
engine::Array* ModelDataTool::initPartsArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, initPartWithJsonBoxValue);
}
engine::Array* ModelDataTool::initCopyPartsArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, initPartCopyWithJsonBoxValue);
}
engine::Array* ModelDataTool::initPartArtsArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, initPartActWithJsonBoxValue);
}
engine::Array* ModelDataTool::initPayArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, initPayWithJsonBoxValue);
}
engine::Array* ModelDataTool::initSignRankArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, initSignRankWithJsonBoxValue);
}
engine::Array* ModelDataTool::initMissionArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, initMissionWithJsonBoxValue);
}
engine::Array* ModelDataTool::initFithRecordArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, initFightRecordWithJsonBoxValue);
}
engine::Array* ModelDataTool::initProductArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, initProductWithJsonBoxValue);
}
engine::Array* ModelDataTool::initScriptArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, initScriptWithJsonBoxValue);
}
engine::Array* ModelDataTool::initRelationArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, relationOf);
}
engine::Array* ModelDataTool::initSignArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, signOf);
}
// The elements are dictionaries, not records: readers fetch "info" and "list" by name and cast
// them to String and Array.
engine::Array* ModelDataTool::initComposeStoneArrayWithJsonBoxValue(const JsonValue& value) {
    return arrayOf(value, composeStoneOf);
}
