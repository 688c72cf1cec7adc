#pragma once
// Writes a short tone sequence: MP3 (LAME, 44.1 kHz mono, constant bit rate, no tags) or WAV
// (16-bit PCM), chosen by the file's extension. The same notes give the same bytes.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "ResourceItem.h"

namespace resgen {

constexpr int kSampleRate = 44100;

// The tones as 16-bit samples: each note a sine with a soft start and end (no clicks).
std::vector<std::int16_t> synthesize(const Sound& sound);

void writeSound(const std::filesystem::path& file, const Sound& sound);

}  // namespace resgen
