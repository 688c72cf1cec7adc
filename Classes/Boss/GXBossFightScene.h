#pragma once
// The screen that plays back one attack on the world boss over the lobby: the fight screen with
// the boss playback, the player's cards in a column on the left (one a bout, struck out when
// the bout was lost) and the one boss card on the right once the last bout is reached, struck
// out when the attack killed it. Leaving pops it, which shows the lobby again.

#include "Boss/GXBossFightLayer.h"
#include "Fight/GXFightScene.h"

class GXBossFightScene : public GXFightScene {
public:
    // A new boss fight slid in over the lobby and given the attack answer.
    static GXBossFightScene* pushWithAnswer(JsonValue answer);

    GX_CREATE_FUNC(GXBossFightScene)
    const char* kind() const override { return "GXBossFightScene"; }

    // The fight, and the boss's blood at its start ("boss_blood", "boss_blood_max").
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;

    void addAllCardItem() override;

    GXBossFightLayer* getBossLayer() const { return static_cast<GXBossFightLayer*>(floatLayer.get()); }

protected:
    ~GXBossFightScene() override = default;
    GXFightFloatLayer1* createFloatLayer() override { return GXBossFightLayer::create(); }

    // One card a bout, and the boss's card once the last bout is reached.
    void addBoutRows(int n) override;

private:
    bool bossShown = false;
};
