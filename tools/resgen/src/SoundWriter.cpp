/*
 * Synthesizes a note list into 16-bit mono samples and stores them as MP3 or WAV. The samples are
 * made first, then an encoder builds the whole file in memory, and only then is the output opened.
 * An encoding error or an unknown extension therefore throws before the target file is touched.
 */
#include "SoundWriter.h"

#include <lame/lame.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace resgen {
namespace {

void writeFile(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state, so this check reports it too.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::vector<unsigned char> encodeMp3(const std::vector<std::int16_t>& samples) {
  struct LameCloser {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
  };
  // The deleter closes the encoder on the throwing paths as well.
  std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
  if (!lame) throw std::runtime_error("LAME did not start");
  lame_set_num_channels(lame.get(), 1);
  lame_set_in_samplerate(lame.get(), kSampleRate);
  lame_set_out_samplerate(lame.get(), kSampleRate);
  lame_set_mode(lame.get(), MONO);
  lame_set_brate(lame.get(), 64);
  lame_set_quality(lame.get(), 5);
  // The tag frame would need filling in after encoding; leaving it out lets the bytes be written
  // in one go.
  lame_set_bWriteVbrTag(lame.get(), 0);
  lame_set_write_id3tag_automatic(lame.get(), 0);
  if (lame_init_params(lame.get()) < 0) throw std::runtime_error("LAME rejected its settings");

  // The worst case LAME documents: 1.25 × samples + 7200 bytes.
  std::vector<unsigned char> out(samples.size() * 5 / 4 + 7200);
  // The call takes a left and a right buffer; with one input channel the same samples serve for
  // both.
  const int written = lame_encode_buffer(lame.get(), samples.data(), samples.data(), static_cast<int>(samples.size()),
                                         out.data(), static_cast<int>(out.size()));
  if (written < 0) throw std::runtime_error("LAME failed to encode");
  // The encoder holds back samples until a frame is full, so the rest must be flushed, straight
  // after the bytes already written.
  const int flushed = lame_encode_flush(lame.get(), out.data() + written, static_cast<int>(out.size()) - written);
  if (flushed < 0) throw std::runtime_error("LAME failed to flush");
  out.resize(static_cast<std::size_t>(written + flushed));
  return out;
}

std::vector<unsigned char> encodeWav(const std::vector<std::int16_t>& samples) {
  std::vector<unsigned char> out;
  auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
  // Emits the low byte first whatever the host's byte order, as WAV requires.
  auto le = [&](std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) out.push_back(static_cast<unsigned char>(v >> (8 * k)));
  };
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
  text("RIFF"), le(36 + dataBytes, 4), text("WAVE");
  // In order: chunk length, PCM format, one channel, sample rate, bytes per second, bytes per
  // sample frame, bits per sample.
  text("fmt "), le(16, 4), le(1, 2), le(1, 2), le(kSampleRate, 4), le(kSampleRate * 2, 4), le(2, 2), le(16, 2);
  text("data"), le(dataBytes, 4);
  for (std::int16_t s : samples) le(static_cast<std::uint16_t>(s), 2);
  return out;
}

}  // namespace

std::vector<std::int16_t> synthesize(const Sound& sound) {
  const auto perNote = static_cast<std::size_t>(std::lround(sound.noteSeconds * kSampleRate));
  // A 0.1 s note has 4410 samples and fades over 220. The quarter limit keeps the two ramps of a
  // very short note from overlapping.
  const std::size_t fade = std::min<std::size_t>(perNote / 4, kSampleRate / 200);  // 5 ms at most
  std::vector<std::int16_t> samples;
  samples.reserve(perNote * sound.notes.size());
  for (double frequency : sound.notes) {
    for (std::size_t k = 0; k < perNote; ++k) {
      double envelope = 1.0;
      // With under 4 samples fade is 0, and neither condition holds, so nothing divides by zero.
      if (k < fade) envelope = double(k) / double(fade);
      if (perNote - k <= fade) envelope = double(perNote - k) / double(fade);
      const double value = std::sin(2 * std::numbers::pi * frequency * double(k) / kSampleRate);
      // The peak of 9000 stays well inside the 16-bit range.
      samples.push_back(static_cast<std::int16_t>(std::lround(value * envelope * 9000)));
    }
  }
  return samples;
}

void writeSound(const std::filesystem::path& file, const Sound& sound) {
  const std::vector<std::int16_t> samples = synthesize(sound);
  // The comparison is case-sensitive: ".MP3" ends in the exception.
  if (file.extension() == ".mp3") {
    writeFile(file, encodeMp3(samples));
  } else if (file.extension() == ".wav") {
    writeFile(file, encodeWav(samples));
  } else {
    throw std::runtime_error("no sound encoder for " + file.string());
  }
}

}  // namespace resgen
