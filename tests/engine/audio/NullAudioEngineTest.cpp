/*
 * Checks the audio engine that makes no sound but keeps track of the music, the looping effects
 * and the volumes. Calls that act are also written to a journal, even when they change nothing,
 * while queries leave no entry. The first two tests read the state step by step and then compare
 * the whole journal, so adding or moving a call in them means changing the expected list too. The
 * last test covers the shared engine, which is a silent one until another is installed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/NullAudioEngine.h"

namespace {

using engine::AudioEngine;
using engine::NullAudioEngine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(NullAudioEngine, MusicStatesAcrossBackgroundForegroundAndReplay) {
    NullAudioEngine audio;
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();  // nothing paused: harmless
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    audio.playBackgroundMusic("sound/welcome.mp3", true);
    // One track is held at a time. The replacement needs no stop call, and none shows up in the
    // journal.
    audio.playBackgroundMusic("sound/bgSound.mp3", true);  // replaces the welcome music
    EXPECT_EQ(audio.backgroundMusic(), "sound/bgSound.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    audio.pauseBackgroundMusic();  // to the background
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    audio.resumeBackgroundMusic();  // back, music on
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    audio.stopBackgroundMusic();  // music switched off: the track stays loaded
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.backgroundMusic(), "sound/bgSound.mp3");
    audio.resumeBackgroundMusic();  // a stopped track does not resume
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Pausing acts on playing music only. If it marked a stopped track as paused, a later resume
    // would start music that had been switched off.
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPaused()) << "pausing stopped music leaves it stopped";

    audio.playBackgroundMusic("sound/bgSound.mp3", true);  // switched on again: from the start
    audio.setBackgroundMusicVolume(0.5f);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.5f);

    // Calls without effect are listed as well: the first resume, with nothing loaded, and the
    // resume and pause that follow the stop. Volumes are written with two decimals.
    EXPECT_THAT(audio.journalLines(),
                ElementsAre("resumeBackgroundMusic", "playBackgroundMusic sound/welcome.mp3 loop",
                            "playBackgroundMusic sound/bgSound.mp3 loop", "pauseBackgroundMusic",
                            "resumeBackgroundMusic", "stopBackgroundMusic", "resumeBackgroundMusic",
                            "pauseBackgroundMusic", "playBackgroundMusic sound/bgSound.mp3 loop",
                            "setBackgroundMusicVolume 0.50"));
}

TEST(NullAudioEngine, LoopedEffectsRunUntilStoppedOneShotsEndAtOnce) {
    NullAudioEngine audio;
    // A one-shot gets a nonzero handle of its own, but counts as over at once and does not enter
    // the list of looping effects.
    auto click = audio.playEffect("sound/click.mp3");
    auto print = audio.playEffect("sound/print.mp3", true);
    auto hum = audio.playEffect("sound/hum.mp3", true);
    EXPECT_NE(click, 0u);
    EXPECT_NE(print, click);
    EXPECT_NE(hum, print);
    EXPECT_THAT(audio.loopingEffects(), ElementsAre("sound/print.mp3", "sound/hum.mp3"));

    audio.stopEffect(hum);
    audio.stopEffect(click);  // already over: harmless
    EXPECT_THAT(audio.loopingEffects(), ElementsAre("sound/print.mp3"));

    audio.pauseAllEffects();
    EXPECT_TRUE(audio.areEffectsPaused());
    audio.resumeAllEffects();
    audio.resumeAllEffects();  // nothing paused: harmless
    EXPECT_FALSE(audio.areEffectsPaused());

    audio.stopAllEffects();
    EXPECT_THAT(audio.loopingEffects(), IsEmpty());

    audio.preloadEffect("sound/getCard.mp3");
    // Looped so that there is a running copy for unloadEffect to stop; a one-shot would not show
    // in the list anyway.
    audio.playEffect("sound/getCard.mp3", true);
    audio.unloadEffect("sound/getCard.mp3");  // stops its running copies
    EXPECT_THAT(audio.loopingEffects(), IsEmpty());
    audio.setEffectsVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.25f);

    // The engine chooses the handles, so the expected stop lines are built from the returned
    // values.
    EXPECT_THAT(audio.journalLines(),
                ElementsAre("playEffect sound/click.mp3", "playEffect sound/print.mp3 loop",
                            "playEffect sound/hum.mp3 loop", "stopEffect " + std::to_string(hum),
                            "stopEffect " + std::to_string(click), "pauseAllEffects", "resumeAllEffects",
                            "resumeAllEffects", "stopAllEffects", "preloadEffect sound/getCard.mp3",
                            "playEffect sound/getCard.mp3 loop", "unloadEffect sound/getCard.mp3",
                            "setEffectsVolume 0.25"));
    // Entry 1 is the looped print effect. An entry keeps its argument and loop flag apart, so they
    // can be checked without parsing the text line.
    EXPECT_EQ(audio.journal()[1].argument, "sound/print.mp3");
    EXPECT_TRUE(audio.journal()[1].loop);
}

TEST(NullAudioEngine, TheSharedEngineIsSilentUntilOneIsInstalled) {
    auto* silent = dynamic_cast<NullAudioEngine*>(&AudioEngine::shared());
    ASSERT_NE(silent, nullptr);
    silent->playEffect("sound/click.mp3");
    // Exactly one entry means that the shared engine must not have been used earlier in the same
    // process.
    EXPECT_EQ(silent->journal().size(), 1u);

    // Null does not leave the program without an engine: the next call to shared gives a silent
    // one with an empty journal.
    AudioEngine::setShared(nullptr);  // a fresh silent engine
    auto* fresh = dynamic_cast<NullAudioEngine*>(&AudioEngine::shared());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->journal().empty());
}

}  // namespace
