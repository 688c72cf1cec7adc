#pragma once
// The screen that plays back one fight record from the server: the column of finished bouts
// (a pair of small cards a row) under the playback layer. The stage screens and the hub put it
// into a fresh root scene, push that over the hub and hand it the fight; the playback pops it
// when the player leaves the end screen.

#include "Fight/GXFightFloatLayer1.h"
#include "Fight/GXFightResultColumn.h"
#include "Framework/GXBaseScene.h"
#include "Model/Fight.h"
#include "engine/base/RefPtr.h"

namespace engine {
class LayerColor;
}

class GXFightScene : public GXBaseScene, public GXFightResultColumn {
public:
    static constexpr float kStartDelay = 0.5f;
    static constexpr float kPushDuration = 0.3f;

    // A new fight scene in a root scene of its own, slid in from the top over the running
    // scene and given the fight answer (or, for the fight after a story dialogue, the fight).
    static GXFightScene* pushWithAnswer(JsonValue answer);
    static GXFightScene* pushWithFight(Fight* fight);
    // Puts a new fight scene (of any kind) into a root scene and slides it in the same way.
    static bool pushOverRunningScene(GXFightScene* scene);

    GX_CREATE_FUNC(GXFightScene)
    bool init() override;
    const char* kind() const override { return "GXFightScene"; }

    virtual Fight* getFightData() const { return fightData.get(); }
    virtual void setFightData(Fight* fight) { fightData = fight; }

    // Builds the fight from the answer's "fight" and starts it after a short pause.
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    // The same for a fight the hub already built (the one that follows a story dialogue).
    void setFightDataWithJsonBox(Fight* fight);
    // The fight music, then the playback's opening.
    void animation1(float dt = 0);
    void postURL(const std::string& path, const std::string& params) override;

    void addAllCardItem() override;
    void updateCardItemWith(int n) override;

    engine::LayerColor* getResultColumn() const { return resultColumn.get(); }
    GXFightFloatLayer1* getFloatLayer() const { return floatLayer.get(); }

protected:
    ~GXFightScene() override = default;
    // The playback the scene runs; variants of the fight play theirs.
    virtual GXFightFloatLayer1* createFloatLayer() { return GXFightFloatLayer1::create(); }

    // Shows the rows of bouts [shownBouts, n); variants of the fight show theirs.
    virtual void addBoutRows(int n);
    // A small card of the column, fading in; struck out when its side lost.
    void addColumnCard(Card* card, engine::Point anchor, engine::Point position, bool lost);

    engine::RefPtr<Fight> fightData;
    engine::RefPtr<engine::LayerColor> resultColumn;
    engine::RefPtr<GXFightFloatLayer1> floatLayer;
    int shownBouts = 0;
};
