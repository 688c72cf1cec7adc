#pragma once
// AudioEngine over SDL2_mixer. Music is streamed (Mix_Music, one track kept loaded); effects
// are decoded once into chunks and played on mixer channels. Made by createSdlAudioEngine,
// which opens the device first.

#include <SDL2/SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/SdlAudio.h"

namespace engine {

class SdlAudioEngine : public AudioEngine {
public:
    // The device is open when this is constructed; the engine closes it when destroyed.
    explicit SdlAudioEngine(AudioPathResolver resolvePath);
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    EffectId playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(EffectId id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

private:
    // The decoded effect, or nullptr when the file is missing or undecodable (logged once).
    Mix_Chunk* chunkFor(const std::string& file);

    AudioPathResolver resolvePath_;
    std::string musicFile_;
    Mix_Music* music_ = nullptr;
    float musicVolume_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<EffectId> channelEffect_;  // the effect last started on each channel
    EffectId nextEffect_ = 1;
    float effectsVolume_ = 1;
};

}  // namespace engine
