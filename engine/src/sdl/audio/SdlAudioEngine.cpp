/*
 * Plays music and sound effects through SDL_mixer, or hands out a NullAudioEngine when no device
 * can be opened. Music is one loaded track at a time, while effects are cached as chunks by file
 * name and played on a fixed set of channels. Each started effect gets an id, kept per channel in
 * channelEffect_, by which it can be stopped later.
 */
#include "SdlAudioEngine.h"

#include <SDL2/SDL.h>

#include "engine/audio/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/support/FileUtils.h"

namespace engine {
namespace {

constexpr int kChannels = 16;

// Rounds to the mixer's whole steps, 128 being the loudest: 0.25 gives 32, and anything above 1
// gives 128.
int mixerVolume(float volume) { return static_cast<int>(SDL_clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no sound device (%s); sound is off", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the sound device (%s); sound is off", Mix_GetError());
        // Undoes the successful start above, so a failed open leaves no audio subsystem running.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<AudioEngine> createSdlAudioEngine(AudioPathResolver resolvePath) {
    if (!openDevice()) return std::make_unique<NullAudioEngine>();
    return std::make_unique<SdlAudioEngine>(std::move(resolvePath));
}

SdlAudioEngine::SdlAudioEngine(AudioPathResolver resolvePath)
    : resolvePath_(resolvePath ? std::move(resolvePath) : [](const std::string& file) {
          return FileUtils::shared().fullPathForFilename(file);
      }) {
    int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    // Mix_Init returns the decoders that are ready. A missing one is only logged, since other
    // formats can still play.
    if ((Mix_Init(wanted) & wanted) != wanted) log("audio: MP3 or OGG decoding unavailable (%s)", Mix_GetError());
    Mix_AllocateChannels(kChannels);
    // One slot per mixer channel; 0 means no effect, the same value playEffect returns on failure.
    channelEffect_.assign(kChannels, 0);
}

SdlAudioEngine::~SdlAudioEngine() {
    // Everything is silenced before its data is freed, and the data is freed before the mixer and
    // then the subsystem shut down.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, chunk] : chunks_) {
        // A failed load is cached as null and has nothing to free.
        if (chunk) Mix_FreeChunk(chunk);
    }
    if (music_) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (file != musicFile_ || !music_) {
        // Loaded before the current track is touched, so a failed load leaves that one playing.
        Mix_Music* loaded = Mix_LoadMUS(resolvePath_(file).c_str());
        if (!loaded) {
            log("audio: cannot play music %s (%s)", file.c_str(), Mix_GetError());
            return;
        }
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = loaded;
        musicFile_ = file;
    }
    // Playing halts what plays and starts from the beginning, also for the same track.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) log("audio: cannot play music %s (%s)", file.c_str(), Mix_GetError());
}

void SdlAudioEngine::stopBackgroundMusic() { Mix_HaltMusic(); }

void SdlAudioEngine::pauseBackgroundMusic() {
    if (Mix_PlayingMusic()) Mix_PauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic() {
    if (Mix_PausedMusic()) Mix_ResumeMusic();
}

// SDL_mixer counts paused music as playing, so the pause has to be asked for separately.
bool SdlAudioEngine::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = volume;
    Mix_VolumeMusic(mixerVolume(volume));
}

Mix_Chunk* SdlAudioEngine::chunkFor(const std::string& file) {
    auto found = chunks_.find(file);
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(resolvePath_(file).c_str());
    if (!chunk) log("audio: cannot load effect %s (%s)", file.c_str(), Mix_GetError());
    // Failures are stored too: a missing file is tried and logged once, until unloadEffect removes
    // its entry.
    chunks_.emplace(file, chunk);
    return chunk;
}

AudioEngine::EffectId SdlAudioEngine::playEffect(const std::string& file, bool loop) {
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return 0;
    // The first -1 picks any free channel. The last argument counts repeats: 0 plays once, -1
    // loops without end.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        log("audio: no free channel for effect %s", file.c_str());
        return 0;
    }
    Mix_Volume(channel, mixerVolume(effectsVolume_));
    // Channels are reused, so callers get a fresh id; an old one no longer matches once its
    // channel plays something else.
    EffectId id = nextEffect_++;
    channelEffect_[channel] = id;
    return id;
}

void SdlAudioEngine::stopEffect(EffectId id) {
    if (id == 0) return;
    for (int channel = 0; channel < kChannels; ++channel) {
        // A finished effect's id stays in its slot until the channel is reused, hence the check
        // that it still plays.
        if (channelEffect_[channel] == id && Mix_Playing(channel)) Mix_HaltChannel(channel);
    }
}

// Here and in the next two methods, -1 means all effect channels; music is separate and goes on.
void SdlAudioEngine::stopAllEffects() { Mix_HaltChannel(-1); }

void SdlAudioEngine::pauseAllEffects() { Mix_Pause(-1); }

void SdlAudioEngine::resumeAllEffects() { Mix_Resume(-1); }

// Loads into the cache only, so the first playEffect need not read the file.
void SdlAudioEngine::preloadEffect(const std::string& file) { chunkFor(file); }

void SdlAudioEngine::unloadEffect(const std::string& file) {
    auto found = chunks_.find(file);
    if (found == chunks_.end()) return;
    if (Mix_Chunk* chunk = found->second) {
        // A chunk must not be freed while a channel still plays it.
        for (int channel = 0; channel < kChannels; ++channel) {
            if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) Mix_HaltChannel(channel);
        }
        Mix_FreeChunk(chunk);
    }
    // Also drops a remembered failure, so the next use tries the file again.
    chunks_.erase(found);
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    // Reaches effects already playing; playEffect applies the stored value to later ones.
    Mix_Volume(-1, mixerVolume(volume));
}

}  // namespace engine
