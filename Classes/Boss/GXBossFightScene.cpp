/*
 * Hands an attack answer to the boss playback and fills the result column, player cards bout by
 * bout and a single boss card at the end. pushWithAnswer returns null when the scene cannot be
 * pushed, and otherwise processes the answer only after the push. Rows arrive in steps, with
 * shownBouts and bossShown remembering what is already drawn.
 */
#include "Boss/GXBossFightScene.h"

#include "engine/layers/Layer.h"

GXBossFightScene* GXBossFightScene::pushWithAnswer(JsonValue answer) {
    auto* scene = GXBossFightScene::create();
    if (!pushOverRunningScene(scene)) return nullptr;
    scene->netJsonDataProcess(answer, nullptr);
    return scene;
}

void GXBossFightScene::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    getBossLayer()->setBossBlood(value["boss_blood"].getInt(), value["boss_blood_max"].getInt());
    GXFightScene::netJsonDataProcess(value, response);
}

void GXBossFightScene::addAllCardItem() {
    bossShown = false;
    GXFightScene::addAllCardItem();
}

void GXBossFightScene::addBoutRows(int n) {
    engine::Array* bouts = fightData ? fightData->getStep1Array() : nullptr;
    if (!bouts) return;
    const engine::Size size = resultColumn->getContentSize();
    // Continues from the last call: with 2 rows shown and n at 4, it adds cards 270 and 370 below
    // the top.
    for (; shownBouts < n; ++shownBouts) {
        auto* bout = dynamic_cast<FightDetail*>(bouts->objectAtIndex(size_t(shownBouts)));
        if (!bout) continue;
        const bool playerWon = bout->getVsResult() && bout->getVsResult()->getValue();
        addColumnCard(bout->getMyCard(), {0, 1}, {20, size.height - 60 - 100 * float(shownBouts) - 10}, !playerWon);
    }
    const int boutCount = int(bouts->count());
    // The boss card waits for the last bout and is added once, until addAllCardItem clears the
    // flag.
    if (bossShown || boutCount == 0 || n < boutCount) return;
    bossShown = true;
    // Struck out only when this attack killed the boss.
    auto* result = fightData->getCDic() ? fightData->getCDic()->objectForKey<engine::Integer>("V") : nullptr;
    auto* last = dynamic_cast<FightDetail*>(bouts->lastObject());
    addColumnCard(last ? last->getEnemyCard() : nullptr, {1, 1}, {size.width - 20, size.height - 60},
                  result && result->getValue() != 0);
}
