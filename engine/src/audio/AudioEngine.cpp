/*
 * Holds the one shared audio engine, with a NullAudioEngine in place at first use and whenever
 * null is set, so shared() has one to return.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/NullAudioEngine.h"

namespace engine {
namespace {

std::unique_ptr<AudioEngine>& sharedEngine() {
    static std::unique_ptr<AudioEngine> engine = std::make_unique<NullAudioEngine>();
    return engine;
}

}  // namespace

AudioEngine& AudioEngine::shared() { return *sharedEngine(); }

void AudioEngine::setShared(std::unique_ptr<AudioEngine> engine) {
    sharedEngine() = engine ? std::move(engine) : std::make_unique<NullAudioEngine>();
}

}  // namespace engine
