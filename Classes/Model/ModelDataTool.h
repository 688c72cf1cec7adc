#pragma once
// The one place where the server's JSON becomes model records. Stateless: every call builds
// fresh records and returns them autoreleased (the caller retains what it keeps); nothing is
// cached, sorted or merged.
//
// Rules shared by every function:
//  - a null argument gives none (initGXUserWithJsonBoxValue then changes nothing);
//  - keys are read unconditionally unless noted: a missing member reads as 0 or, for text, as
//    an empty engine string (never none), and a member of the wrong JSON type reads the same;
//  - keys read "only when present" are read when the member exists and is not null, and
//    otherwise leave the field as it was (0 / none in a new record);
//  - array functions give none for null, an empty array for anything else that is not an
//    array, and otherwise one record per element in order, skipping null elements.

#include "Model/Athletics.h"
#include "Model/Award.h"
#include "Model/Boss.h"
#include "Model/Card.h"
#include "Model/Commerce.h"
#include "Model/Equip.h"
#include "Model/Fight.h"
#include "Model/GXFightRecord.h"
#include "Model/JsonValue.h"
#include "Model/Level.h"
#include "Model/Mission.h"
#include "Model/Part.h"
#include "Model/Script.h"
#include "Model/Server.h"
#include "Model/SignRank.h"
#include "Model/Skill.h"
#include "Model/Team.h"
#include "Model/User.h"
#include "engine/base/Array.h"

class ModelDataTool {
public:
    ModelDataTool() = delete;

    // The "userdata" member of an answer, applied to GXUser: each key only when present. Resets
    // abFightModel, sets the two presence flags, replaces Part2Times from "part2_times", appends
    // the new broadcasts of "msglist" and then posts "msgListResp".
    static void initGXUserWithJsonBoxValue(const JsonValue& value);

    static User* initUserWithJsonBoxValue(const JsonValue& value);
    static Card* initCardWithJsonBoxValue(const JsonValue& value);
    static Team* initTeamWithJsonBoxValue(const JsonValue& value);
    static Equip* initEquipWithJsonBoxValue(const JsonValue& value);
    static Skill* initSkillWithJsonBoxValue(const JsonValue& value);
    static Award* initAwardWithJsonBoxValue(const JsonValue& value);
    static LevelUp* initLevelUpWithJsonBoxValue(const JsonValue& value);
    static Athletics* initAthleticsWithJsonBoxValue(const JsonValue& value);
    // Applies "arena_data" to GXUser's ArenaData (created when the user has none).
    static void updateAthleticsWithJsonBox(const JsonValue& value);
    static GXSystem* initSystemWithJsonBoxValue(const JsonValue& value);
    static GXProduct* initProductWithJsonBoxValue(const JsonValue& value);
    static Boss* initBossWithJsonBoxValue(const JsonValue& value);
    static Level* initLevelWithJsonBoxValue(const JsonValue& value);
    static Server* initServerWithJsonBoxValue(const JsonValue& value);
    static Part* initPartWithJsonBoxValue(const JsonValue& value);
    static PartCopy* initPartCopyWithJsonBoxValue(const JsonValue& value);
    static PartAct* initPartActWithJsonBoxValue(const JsonValue& value);
    static FightDetail* initFightDetailWithJsonBoxValue(const JsonValue& value);
    static Fight* initFightWithJsonBoxValue(const JsonValue& value);
    static Pay* initPayWithJsonBoxValue(const JsonValue& value);
    static SignRank* initSignRankWithJsonBoxValue(const JsonValue& value);
    static Mission* initMissionWithJsonBoxValue(const JsonValue& value);
    static GXFightRecord* initFightRecordWithJsonBoxValue(const JsonValue& value);
    static Script* initScriptWithJsonBoxValue(const JsonValue& value);

    static engine::Array* initUsersArrayWithJsonBoxValue(const JsonValue& value);
    static engine::Array* initCardsArrayWithJsonBoxVAlue(const JsonValue& value);
    static engine::Array* initTeamsArrayWithJsonBoxValue(const JsonValue& value);
    static engine::Array* initEquipArrayWithJsonBoxValue(const JsonValue& value);
    static engine::Array* initSkillSArrayWithJsonBoxValue(const JsonValue& value);
    static engine::Array* initAwardsArrayWithJsonBoxValue(const JsonValue& value);
    static engine::Array* initLevelsArrayWithJsonBoxValue(const JsonValue& value);
    static engine::Array* initServerArrayWithJsonBoxValue(const JsonValue& value);
    static engine::Array* initPartsArrayWithJsonBoxValue(const JsonValue& value);
    static engine::Array* initCopyPartsArrayWithJsonBoxValue(const JsonValue& value);
    static engine::Array* initPartArtsArrayWithJsonBoxValue(const JsonValue& value);
    static engine::Array* initPayArrayWithJsonBoxValue(const JsonValue& value);
    static engine::Array* initSignRankArrayWithJsonBoxValue(const JsonValue& value);
    static engine::Array* initMissionArrayWithJsonBoxValue(const JsonValue& value);
    static engine::Array* initFithRecordArrayWithJsonBoxValue(const JsonValue& value);
    static engine::Array* initProductArrayWithJsonBoxValue(const JsonValue& value);
    static engine::Array* initScriptArrayWithJsonBoxValue(const JsonValue& value);
    // Bond lines of a line-up position: BroadCastInfo records with only title and color.
    static engine::Array* initRelationArrayWithJsonBoxValue(const JsonValue& value);
    // GXSign records: "id" to Ld, "name", "score".
    static engine::Array* initSignArrayWithJsonBoxValue(const JsonValue& value);
    // The stone-combining choices: one engine::Dictionary per element, holding "info" (an
    // engine::String) and "list" (an array of Equip; absent when the element has no list).
    static engine::Array* initComposeStoneArrayWithJsonBoxValue(const JsonValue& value);
};
