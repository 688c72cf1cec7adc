/*
 * Decides which hub the fight screens talk to and supplies the fallback behaviour. A single
 * file-wide pointer holds the installed hub, and current() turns to one built-in instance while
 * that pointer is null, so callers need no null check. The default versions of the screen-opening
 * calls only write a log line, whereas the music and the alert host work without an installed hub.
 */
#include "Fight/GXFightHub.h"

#include "Model/GXUser.h"
#include "Model/Part.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace {

// The base has a protected constructor, so the fallback needs a derived class to be instantiated.
class DefaultHub : public GXFightHub {};

DefaultHub& defaultHub() {
    static DefaultHub hub;
    return hub;
}

GXFightHub* installed = nullptr;

}  // namespace

GXFightHub& GXFightHub::current() {
    return installed ? *installed : defaultHub();
}

// Keeps only the bare pointer: a hub must be uninstalled with nullptr before it is destroyed.
void GXFightHub::setCurrent(GXFightHub* hub) {
    installed = hub;
}

void GXFightHub::goPlayScriptWith(engine::Array* scripts) {
    if (!scripts || scripts->count() == 0) return;
    engine::log("hub: goPlayScriptWith (%zu lines) waits for the main scene", scripts->count());
}

void GXFightHub::playBackgroundMusic() {
    if (GXUser::sharedInstance()->backGroundMusicOff) return;
    engine::AudioEngine::shared().playBackgroundMusic("sound/bgSound.mp3", true);
}

void GXFightHub::showFightFinishAward() {
    engine::log("hub: showFightFinishAward waits for the award float");
}

void GXFightHub::goUpdateLevelLayer(int type, const std::string& params) {
    engine::log("hub: goUpdateLevelLayer(%d, %s) waits for the level-up screen", type, params.c_str());
}

void GXFightHub::goSegmentLayer(int tab, int segment) {
    engine::log("hub: goSegmentLayer(%d, %d) waits for the card screen", tab, segment);
}

void GXFightHub::goFithtSecondListWithData(int passLevel, Part* part, int partType, int currentLevel) {
    engine::log("hub: goFithtSecondListWithData(%d, %s, %d, %d) waits for the main scene", passLevel,
                part && part->getName() ? part->getName()->getCString() : "?", partType, currentLevel);
}

void GXFightHub::popLayer() {
    engine::log("hub: popLayer waits for the main scene");
}

engine::Node* GXFightHub::alertHost() {
    return engine::Director::getInstance()->getRunningScene();
}

// Clears the state of the built-in hub only; a hub that was installed is dropped but keeps its own
// values.
void GXFightHub::resetForTests() {
    installed = nullptr;
    DefaultHub& hub = defaultHub();
    hub.setScript1Array(nullptr);
    hub.setScript2Array(nullptr);
    hub.setFightData(nullptr);
    hub.setFightAfterScript(false);
    hub.setActionPointDisplayFrozen(false);
}
