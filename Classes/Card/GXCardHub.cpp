/*
 * Hands out the hub the card screens talk to and gives its navigation calls a default that only
 * writes a log line. A call reaches the installed hub if there is one, otherwise the static
 * default, and callers use both the same way.
 */
#include "Card/GXCardHub.h"

#include "engine/base/Log.h"

namespace {

class DefaultHub : public GXCardHub {};

DefaultHub& defaultHub() {
    static DefaultHub hub;
    return hub;
}

GXCardHub* installed = nullptr;

}  // namespace

GXCardHub& GXCardHub::current() {
    return installed ? *installed : defaultHub();
}

void GXCardHub::setCurrent(GXCardHub* hub) {
    installed = hub;
}

void GXCardHub::resetForTests() {
    // Uninstalls any hub first, then overwrites the default one with a fresh copy, which puts its
    // pay button locks back to 0. A hub installed before keeps its own count.
    installed = nullptr;
    defaultHub() = DefaultHub();
}

void GXCardHub::goCardDetailWithData(int from, int type, int value, const std::string& field, int cellPosition) {
    engine::log("hub: goCardDetailWithData(%d, %d, %s=%d, %d) waits for the main scene", from, type, field.c_str(),
                value, cellPosition);
}

void GXCardHub::goEquipListWith(int type, int position) {
    engine::log("hub: goEquipListWith(%d, %d) waits for the main scene", type, position);
}

void GXCardHub::goUpdateLevelLayer(int type, const std::string& params) {
    engine::log("hub: goUpdateLevelLayer(%d, %s) waits for the level-up screen", type, params.c_str());
}

void GXCardHub::goEvolveLayer(int type, const std::string& params) {
    engine::log("hub: goEvolveLayer(%d, %s) waits for the evolution screen", type, params.c_str());
}

void GXCardHub::goComposeStoreLayer() {
    engine::log("hub: goComposeStoreLayer waits for stone combining");
}

void GXCardHub::popLayer() {
    engine::log("hub: popLayer waits for the main scene");
}

void GXCardHub::setNeedLayout(bool needLayout) {
    engine::log("hub: setNeedLayout(%d) waits for the main scene", needLayout ? 1 : 0);
}
