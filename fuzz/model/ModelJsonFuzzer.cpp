// Server answers are outside input: any bytes must parse (or not) and go through every
// conversion without a crash or a sanitizer report; whatever parses must come back unchanged
// from the compact writer, and converting it must not change it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Model/GXUser.h"
#include "Model/JsonValue.h"
#include "Model/ModelDataTool.h"
#include "engine/base/AutoreleasePool.h"

namespace {

void convertEverything(const JsonValue& value) {
    using M = ModelDataTool;
    M::initGXUserWithJsonBoxValue(value);
    M::updateAthleticsWithJsonBox(value);
    M::initUserWithJsonBoxValue(value);
    M::initCardWithJsonBoxValue(value);
    M::initTeamWithJsonBoxValue(value);
    M::initEquipWithJsonBoxValue(value);
    M::initSkillWithJsonBoxValue(value);
    M::initAwardWithJsonBoxValue(value);
    M::initLevelUpWithJsonBoxValue(value);
    M::initAthleticsWithJsonBoxValue(value);
    M::initSystemWithJsonBoxValue(value);
    M::initProductWithJsonBoxValue(value);
    M::initBossWithJsonBoxValue(value);
    M::initLevelWithJsonBoxValue(value);
    M::initServerWithJsonBoxValue(value);
    M::initPartWithJsonBoxValue(value);
    M::initPartCopyWithJsonBoxValue(value);
    M::initPartActWithJsonBoxValue(value);
    M::initFightDetailWithJsonBoxValue(value);
    M::initFightWithJsonBoxValue(value);
    M::initPayWithJsonBoxValue(value);
    M::initSignRankWithJsonBoxValue(value);
    M::initMissionWithJsonBoxValue(value);
    M::initFightRecordWithJsonBoxValue(value);
    M::initScriptWithJsonBoxValue(value);
    M::initUsersArrayWithJsonBoxValue(value);
    M::initCardsArrayWithJsonBoxVAlue(value);
    M::initTeamsArrayWithJsonBoxValue(value);
    M::initEquipArrayWithJsonBoxValue(value);
    M::initSkillSArrayWithJsonBoxValue(value);
    M::initAwardsArrayWithJsonBoxValue(value);
    M::initLevelsArrayWithJsonBoxValue(value);
    M::initServerArrayWithJsonBoxValue(value);
    M::initPartsArrayWithJsonBoxValue(value);
    M::initCopyPartsArrayWithJsonBoxValue(value);
    M::initPartArtsArrayWithJsonBoxValue(value);
    M::initPayArrayWithJsonBoxValue(value);
    M::initSignRankArrayWithJsonBoxValue(value);
    M::initMissionArrayWithJsonBoxValue(value);
    M::initFithRecordArrayWithJsonBoxValue(value);
    M::initProductArrayWithJsonBoxValue(value);
    M::initScriptArrayWithJsonBoxValue(value);
    M::initRelationArrayWithJsonBoxValue(value);
    M::initSignArrayWithJsonBoxValue(value);
    M::initComposeStoneArrayWithJsonBoxValue(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const JsonValue value = JsonValue::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string text = value.toCompactString();
    if (!value.isNull() && JsonValue::parse(text).toCompactString() != text) std::abort();

    // The answer itself, and each of its members or elements, as every record kind; reading
    // it must leave it as it was.
    convertEverything(value);
    for (const std::string& name : value.getMemberNames()) convertEverything(value[name]);
    for (const JsonValue& element : value.getArray()) convertEverything(element);
    if (value.toCompactString() != text) std::abort();

    GXUser::purgeSharedInstance();
    engine::AutoreleasePool::framePool().drain();
    return 0;
}
