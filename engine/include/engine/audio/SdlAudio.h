#pragma once
// The SDL2_mixer back end (library engine_sdl_audio): plays MP3, OGG and WAV on the sound
// device. When there is no usable device it says so in one log line and returns the silent
// back end instead, so a machine without sound runs the game unchanged.

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"

namespace engine {

// Turns a resource name into a path to open; the default looks it up in the resource search
// paths (FileUtils::fullPathForFilename).
using AudioPathResolver = std::function<std::string(const std::string& file)>;

std::unique_ptr<AudioEngine> createSdlAudioEngine(AudioPathResolver resolvePath = {});

}  // namespace engine
