#pragma once
// The silent back end: plays nothing, keeps the state a listener would notice and records
// every call in a journal, for tests and headless runs. A looped effect counts as running
// until it is stopped; a one-shot effect is over as soon as it starts.

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

class NullAudioEngine : public AudioEngine {
public:
    struct Call {
        std::string operation;  // the member function called, e.g. "playEffect"
        std::string argument;   // the file, effect id or volume; empty when there is none
        bool loop = false;
        // "playBackgroundMusic sound/bgSound.mp3 loop", "stopAllEffects", "stopEffect 3".
        std::string describe() const;
    };

    const std::vector<Call>& journal() const { return journal_; }
    std::vector<std::string> journalLines() const;
    void clearJournal() { journal_.clear(); }

    // The current track (kept after a stop), empty before the first play.
    const std::string& backgroundMusic() const { return music_; }
    bool isBackgroundMusicLooping() const { return musicLoops_; }
    bool isBackgroundMusicPaused() const { return musicState_ == MusicState::Paused; }
    // Files of the looped effects still running, in the order they started.
    std::vector<std::string> loopingEffects() const;
    bool areEffectsPaused() const { return effectsPaused_; }

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicState_ == MusicState::Playing; }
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
    enum class MusicState { Stopped, Playing, Paused };

    void record(std::string operation, std::string argument = {}, bool loop = false);

    std::vector<Call> journal_;
    std::string music_;
    bool musicLoops_ = false;
    MusicState musicState_ = MusicState::Stopped;
    float musicVolume_ = 1;
    std::map<EffectId, std::string> loopingEffects_;
    EffectId nextEffect_ = 1;
    bool effectsPaused_ = false;
    float effectsVolume_ = 1;
};

}  // namespace engine
