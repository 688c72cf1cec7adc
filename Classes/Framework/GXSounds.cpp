/*
 * Reads effectOff at each click, so a changed switch applies to the next one.
 */
#include "Framework/GXSounds.h"

#include "Model/GXUser.h"
#include "engine/audio/AudioEngine.h"

void GXSounds::playClick() {
    if (!GXUser::sharedInstance()->effectOff) engine::AudioEngine::shared().playEffect(kClick);
}
