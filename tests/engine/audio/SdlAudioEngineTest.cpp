/*
 * Runs the SDL audio engine on SDL's dummy driver, so real files are loaded and decoded without
 * sound hardware. The fixture writes its own WAV and MP3 files into a scratch directory and points
 * the shared FileUtils there, which is how names such as sound/tone.wav are found. Each test then
 * picks a driver through open and works through the general AudioEngine interface. The tests cover
 * music states, effect handles, files that cannot be played, and the fallback to the silent engine
 * when no device opens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/NullAudioEngine.h"
#include "engine/audio/SdlAudio.h"
#include "engine/base/Log.h"
#include "engine/support/FileUtils.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioEngine;

// Writes a 16-bit mono WAV file holding `seconds` of a 440 Hz tone.
void writeTone(const fs::path& path, double seconds) {
    const uint32_t rate = 22050;
    const auto samples = static_cast<uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the bytes in the machine's own order. WAV fields are little-endian, so
    // the file is right on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of headers plus 2 per
    // sample. Half a second is 11025 samples, so 22050 data bytes and a size of 22086.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second, here 44100, followed by bytes per sample and bits per sample. The three
    // must agree with the rate and the mono 16-bit format.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    // A step of 0.125 radians at 22050 samples a second gives about 439 Hz. The cast goes through
    // int16_t because converting a negative double straight to an unsigned type is undefined.
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.125))));
}

// Writes `frames` MPEG-1 layer III frames of silence (128 kbit/s, 44.1 kHz, 417 bytes each:
// a header and all-zero side information and data), about 26 ms per frame.
void writeSilentMp3(const fs::path& path, int frames) {
    std::ofstream out(path, std::ios::binary);
    const char header[4] = {'\xFF', '\xFB', '\x90', '\x64'};
    // A frame is 144 * 128000 / 44100 bytes, cut to 417, with the 4 header bytes included. A wrong
    // length would put the next header where the decoder does not expect it.
    const std::string rest(417 - 4, '\0');
    for (int i = 0; i < frames; ++i) out.write(header, 4).write(rest.data(), rest.size());
}

// The resource search path is a scratch directory holding a tone, silent MP3 music and a file
// that is not sound.
class SdlAudioEngineTest : public ::testing::Test {
protected:
    SdlAudioEngineTest() {
        // The process id keeps test programs running at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("gx-sdl-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir / "sound");
        writeTone(dir / "sound/tone.wav", 0.5);
        writeSilentMp3(dir / "sound/bgSound.mp3", 40);
        std::ofstream(dir / "sound/broken.mp3") << "this is not a sound";
        engine::FileUtils::resetForTests(dir.string());
        engine::FileUtils::shared().addSearchPath(dir.string());
    }
    ~SdlAudioEngineTest() override {
        // FileUtils outlives the fixture, so it is pointed elsewhere before the scratch directory
        // goes.
        engine::FileUtils::resetForTests(fs::temp_directory_path().string());
        fs::remove_all(dir);
    }

    std::unique_ptr<AudioEngine> open(const char* driver) {
        // SDL reads this variable when it opens audio, so it has to be set before the engine is
        // created. It stays set for the process, which is why each test names its driver.
        setenv("SDL_AUDIODRIVER", driver, 1);
        return engine::createSdlAudioEngine();  // names resolve through the search paths
    }

    fs::path dir;
};

TEST_F(SdlAudioEngineTest, PlaysPausesAndReplaysMusicOnTheDevice) {
    auto audio = open("dummy");
    // When no device opens, the factory returns the silent engine. Without this check the test
    // could run on that one and say nothing about SDL.
    ASSERT_EQ(dynamic_cast<engine::NullAudioEngine*>(audio.get()), nullptr) << "the dummy device did not open";

    audio->playBackgroundMusic("sound/tone.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("sound/bgSound.mp3", true);  // replaces the tone
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();  // stopped, not paused: stays silent
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("sound/bgSound.mp3", true);  // kept loaded, plays again
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    engine::LogCapture log;
    audio->playBackgroundMusic("sound/none.mp3", true);  // logged and ignored: the tone goes on
    EXPECT_TRUE(log.contains("cannot play music sound/none.mp3"));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->setBackgroundMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
}

TEST_F(SdlAudioEngineTest, EffectsPlayStopAndUnloadAndBadFilesAreLoggedOnce) {
    auto audio = open("dummy");
    ASSERT_EQ(dynamic_cast<engine::NullAudioEngine*>(audio.get()), nullptr);

    audio->preloadEffect("sound/tone.wav");
    // Looped, because the tone lasts only half a second and the copies should still be running
    // when they are stopped. Two plays of one file get separate handles.
    auto first = audio->playEffect("sound/tone.wav", true);
    auto second = audio->playEffect("sound/tone.wav", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    audio->stopEffect(first);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->resumeAllEffects();
    audio->stopAllEffects();
    audio->playEffect("sound/tone.wav", true);
    audio->unloadEffect("sound/tone.wav");  // halts the running copy before freeing
    EXPECT_NE(audio->playEffect("sound/bgSound.mp3"), 0u) << "MP3 effects decode";
    audio->setEffectsVolume(0.25f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.25f);

    // Capturing starts after the successful calls, so the line count below covers the failures
    // alone.
    engine::LogCapture log;
    EXPECT_EQ(audio->playEffect("sound/missing.mp3"), 0u);
    EXPECT_EQ(audio->playEffect("sound/missing.mp3"), 0u);
    EXPECT_EQ(audio->playEffect("sound/broken.mp3"), 0u);
    // Three failed plays give two lines: the second try of missing.mp3 is not logged again. A
    // missing file and one that cannot be decoded both return handle 0.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("cannot load effect sound/missing.mp3"));
    EXPECT_TRUE(log.contains("cannot load effect sound/broken.mp3"));
}

TEST_F(SdlAudioEngineTest, WithoutADeviceItFallsBackToSilenceWithOneLogLine) {
    // The capture must exist before the engine is opened, since the line is written during
    // creation.
    engine::LogCapture log;
    auto audio = open("no-such-driver");
    // The caller gets a working silent engine instead of null, so it can go on making the same
    // calls.
    EXPECT_NE(dynamic_cast<engine::NullAudioEngine*>(audio.get()), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("sound is off"));
    audio->playEffect("sound/tone.wav");  // still usable
}

}  // namespace
