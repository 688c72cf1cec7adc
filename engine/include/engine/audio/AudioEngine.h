#pragma once
// Background music and sound effects. One music track plays at a time; effects play side by
// side. Files are resource names ("sound/click.mp3"). A file that is missing or cannot be
// decoded is logged and ignored. Whether sound is switched off is the game's business: the
// engine plays what it is asked to. Used on the main thread only.
//
// The shared engine is the silent back end (NullAudioEngine) until the host installs a real
// one (createSdlAudioEngine, SdlAudio.h).

#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
    using EffectId = unsigned;  // 0: the effect did not start

    virtual ~AudioEngine() = default;

    static AudioEngine& shared();
    // Installs `engine` as the shared one; nullptr installs a new silent back end.
    static void setShared(std::unique_ptr<AudioEngine> engine);

    // Starts `file` from its beginning, replacing whatever music was playing, also when it is
    // the same file.
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    // Stops the music but keeps the track loaded, so playing it again starts at once.
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    // Continues paused music; does nothing when the music is not paused.
    virtual void resumeBackgroundMusic() = 0;
    // Playing and not paused.
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;  // 0 to 1
    virtual float getBackgroundMusicVolume() const = 0;

    // A looped effect runs until it is stopped (by id or with all effects).
    virtual EffectId playEffect(const std::string& file, bool loop = false) = 0;
    virtual void stopEffect(EffectId id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    // Continues paused effects; harmless when none is paused.
    virtual void resumeAllEffects() = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    // Stops the effect's running copies and frees it.
    virtual void unloadEffect(const std::string& file) = 0;
    virtual void setEffectsVolume(float volume) = 0;  // 0 to 1
    virtual float getEffectsVolume() const = 0;
};

}  // namespace engine
