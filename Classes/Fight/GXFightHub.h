#pragma once
// What the fight screens ask of the hub (the main scene): the story dialogue around a fight,
// its background music, the stage lists it opens and the screens of other areas that a fight
// leads to. The fight screens know the hub only through this class, so the hub's library may
// build on theirs: the main scene derives from it (or installs an adapter) with setCurrent,
// opens GXFightLayer as its stage tab, pushes GXFightSecLevelLayer::createWithData in its
// goFithtSecondListWithData, plays GXScriptLayer in goPlayScriptWith (as the layer's
// GXWordPrintDelegate) and starts a pending fight with GXFightScene::pushWithFight in
// allPrintFinish. Until it does (and for what it leaves to the defaults) the base keeps the
// dialogue state itself and says in the log what it would have opened.

#include <string>

#include "Model/Fight.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

class Part;
namespace engine {
class Node;
}

class GXFightHub {
public:
    virtual ~GXFightHub() = default;

    // The installed hub, or the built-in default one; never null.
    static GXFightHub& current();
    // nullptr goes back to the default. The hub is not owned.
    static void setCurrent(GXFightHub* hub);

    // --- dialogue around a fight ----------------------------------------------------------
    virtual engine::Array* getScript1Array() const { return script1_.get(); }
    virtual void setScript1Array(engine::Array* scripts) { script1_ = scripts; }
    virtual engine::Array* getScript2Array() const { return script2_.get(); }
    virtual void setScript2Array(engine::Array* scripts) { script2_ = scripts; }
    virtual Fight* getFightData() const { return fight_.get(); }
    virtual void setFightData(Fight* fight) { fight_ = fight; }
    // True while the dialogue being played is followed by a fight.
    virtual bool isFightAfterScript() const { return fightAfterScript_; }
    virtual void setFightAfterScript(bool pending) { fightAfterScript_ = pending; }
    // Plays the dialogue; nothing for none or an empty array.
    virtual void goPlayScriptWith(engine::Array* scripts);

    // --- music ----------------------------------------------------------------------------
    // The hub's looping music, unless music is switched off.
    virtual void playBackgroundMusic();

    // --- the stage lists ------------------------------------------------------------------
    // Opens the stages of a story area or an event (GXFightSecLevelLayer::createWithData).
    virtual void goFithtSecondListWithData(int passLevel, Part* part, int partType, int currentLevel);
    // Goes back from a screen the hub pushed.
    virtual void popLayer();
    // Holds the top bar's action-point display still while a fight is asked for.
    virtual void setActionPointDisplayFrozen(bool frozen) { actionPointsFrozen_ = frozen; }
    virtual bool isActionPointDisplayFrozen() const { return actionPointsFrozen_; }
    // Where alerts "over the hub" go: the hub's scene, or the running scene without a hub.
    virtual engine::Node* alertHost();

    // --- screens of other areas -----------------------------------------------------------
    virtual void showFightFinishAward();
    virtual void goUpdateLevelLayer(int type, const std::string& params);
    virtual void goSegmentLayer(int tab, int segment);

    // Tests: forgets the default hub's state.
    static void resetForTests();

protected:
    GXFightHub() = default;

private:
    engine::RefPtr<engine::Array> script1_;
    engine::RefPtr<engine::Array> script2_;
    engine::RefPtr<Fight> fight_;
    bool fightAfterScript_ = false;
    bool actionPointsFrozen_ = false;
};
