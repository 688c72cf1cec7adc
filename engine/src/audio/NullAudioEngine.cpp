/*
 * Stands in for a sound device by keeping records instead of playing. Each audio call first
 * appends an entry to journal_, then updates a small model of what would be sounding: one music
 * track with a state, a map of looping effects, and two volumes. The entry is written even if the
 * call changes nothing, so the journal shows what callers asked for and the model shows the
 * result.
 */
#include "engine/audio/NullAudioEngine.h"

#include <cstdio>

namespace engine {
namespace {

// Fixes two decimals so journal lines compare as text: 0.5 becomes "0.50". Longer text is cut to
// 15 characters by the buffer size.
std::string volumeText(float volume) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", volume);
    return text;
}

}  // namespace

// Joins the parts that are set: a looping playEffect of "a.wav" reads "playEffect a.wav loop",
// while a call without an argument is just its operation.
std::string NullAudioEngine::Call::describe() const {
    std::string line = operation;
    if (!argument.empty()) line += " " + argument;
    if (loop) line += " loop";
    return line;
}

std::vector<std::string> NullAudioEngine::journalLines() const {
    std::vector<std::string> lines;
    lines.reserve(journal_.size());
    for (const auto& call : journal_) lines.push_back(call.describe());
    return lines;
}

std::vector<std::string> NullAudioEngine::loopingEffects() const {
    std::vector<std::string> files;
    for (const auto& [id, file] : loopingEffects_) files.push_back(file);
    return files;
}

void NullAudioEngine::record(std::string operation, std::string argument, bool loop) {
    journal_.push_back({std::move(operation), std::move(argument), loop});
}

void NullAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    record("playBackgroundMusic", file, loop);
    music_ = file;
    musicLoops_ = loop;
    musicState_ = MusicState::Playing;
}

void NullAudioEngine::stopBackgroundMusic() {
    record("stopBackgroundMusic");
    // music_ and musicLoops_ keep the last track after a stop.
    musicState_ = MusicState::Stopped;
}

void NullAudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    // Pausing counts only while playing, so a later resume cannot start music that was stopped.
    if (musicState_ == MusicState::Playing) musicState_ = MusicState::Paused;
}

void NullAudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    if (musicState_ == MusicState::Paused) musicState_ = MusicState::Playing;
}

void NullAudioEngine::setBackgroundMusicVolume(float volume) {
    record("setBackgroundMusicVolume", volumeText(volume));
    musicVolume_ = volume;
}

AudioEngine::EffectId NullAudioEngine::playEffect(const std::string& file, bool loop) {
    record("playEffect", file, loop);
    EffectId id = nextEffect_++;
    // One-shot effects get an id too but are not kept, as nothing here would tell when they end.
    if (loop) loopingEffects_.emplace(id, file);
    return id;
}

void NullAudioEngine::stopEffect(EffectId id) {
    record("stopEffect", std::to_string(id));
    loopingEffects_.erase(id);
}

void NullAudioEngine::stopAllEffects() {
    record("stopAllEffects");
    loopingEffects_.clear();
    effectsPaused_ = false;
}

void NullAudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
    // With no looping effect there is nothing to pause, so the flag stays false.
    effectsPaused_ = !loopingEffects_.empty();
}

void NullAudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
    effectsPaused_ = false;
}

void NullAudioEngine::preloadEffect(const std::string& file) { record("preloadEffect", file); }

void NullAudioEngine::unloadEffect(const std::string& file) {
    record("unloadEffect", file);
    // Drops the loops of this file under whatever id they were started.
    std::erase_if(loopingEffects_, [&](const auto& entry) { return entry.second == file; });
}

void NullAudioEngine::setEffectsVolume(float volume) {
    record("setEffectsVolume", volumeText(volume));
    effectsVolume_ = volume;
}

}  // namespace engine
