/*
 * These tests drive SoundManager against a recording mixer, which notes each play, halt and path
 * instead of making sound. The fixture opens audio before a test and shuts it down afterwards, and
 * tests move time on by hand by telling the mixer that a channel or the music has finished.
 * Volumes, channel reuse, panning and the choice of the next track are then read back from the
 * mixer's records. Random results are made repeatable by seeding first.
 */
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/SoundManager.h"
#include "base/Random.h"
#include "platform/api/Audio.h"
#include "platform/pure/Crt.h"
#include "platform/record/RecordingMixer.h"
#include "support/ProgramFixture.h"

namespace {

namespace audio = plat::audio;

class Sound : public WithProgramObjects {
  protected:
    // A failed assertion here keeps the test body from running without a device.
    void SetUp() override { ASSERT_TRUE(InitAudio()); }
    // Some tests have already called Shutdown themselves, so a second call must do no harm.
    void TearDown() override { sound.Shutdown(); }
    audio::RecordingMixer& mixer = fakes.mixer;
    SoundManager& sound = objects.sound;
};

TEST_F(Sound, MusicPlaysAtHalfTheMusicVolume) {
    ASSERT_TRUE(sound.LoadMusic(0, MusicTrackFiles[0]));
    sound.SetMusicVolume(100);
    EXPECT_TRUE(sound.PlayMusic(0));
    ASSERT_EQ(mixer.musicPlays.size(), 1u);
    EXPECT_EQ(mixer.musicPlays[0].second, 50 * 128 / 100);

    mixer.FinishMusic();
    sound.SetMusicVolume(15);
    EXPECT_TRUE(sound.PlayMusic(0));
    // Halving rounds down before the scaling to 128: 15 becomes 7, and 7 * 128 / 100 is 8. Scaling
    // first would give 9.
    EXPECT_EQ(mixer.musicPlays[1].second, 7 * 128 / 100);

    // Volumes outside 0 to 100 are clamped, not refused.
    sound.SetMusicVolume(500);
    EXPECT_EQ(sound.musicVolume, 100);
    sound.SetSampleVolume(-4);
    EXPECT_EQ(sound.effectsVolume, 0);
    EXPECT_FALSE(sound.PlayMusic(-1));
}

TEST_F(Sound, MusicPathsKeepTheirBackslashesUntilOpened) {
    ASSERT_TRUE(sound.LoadMusic(2, MusicTrackFiles[2]));
    // Only the path handed to the mixer has its separator changed; the table entry stays as
    // written.
    EXPECT_EQ(mixer.musicPaths.back(), "Music/track3_low.ogg");
    EXPECT_STREQ(MusicTrackFiles[2], "Music\\track3_low.ogg");
}

TEST_F(Sound, UnknownOrFailedIdsPlayNothing) {
    // Makes the mixer insist on a real file, so a load from the empty folder fails.
    mixer.requireFiles = true;
    EXPECT_FALSE(sound.LoadSample(5, SoundFileTable[5].path));
    EXPECT_FALSE(sound.PlaySample(5));
    EXPECT_FALSE(sound.PlaySample(72));
    EXPECT_FALSE(sound.PlayMusic(1));
    EXPECT_FALSE(sound.IsMusicPlaying(1));
    EXPECT_TRUE(mixer.plays.empty());
    EXPECT_TRUE(mixer.musicPlays.empty());
}

TEST_F(Sound, AFourthQuickPlayReplacesTheLongestPlaying) {
    ASSERT_TRUE(sound.LoadSample(8, SoundFileTable[8].path));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(sound.PlaySample(8));
    }
    ASSERT_EQ(mixer.plays.size(), 3u);
    EXPECT_EQ(mixer.PlayingCount(), 3);
    int first = mixer.plays[0].channel;
    EXPECT_TRUE(sound.PlaySample(8));
    // Three playbacks is the limit. The fourth halts the channel of the first and takes it over,
    // so the count stays at three.
    ASSERT_EQ(mixer.halts.size(), 1u);
    EXPECT_EQ(mixer.halts[0], first);
    EXPECT_EQ(mixer.plays[3].channel, first);
    EXPECT_EQ(mixer.PlayingCount(), 3);

    // A finished playback frees its place without stopping anyone.
    mixer.FinishChannel(mixer.plays[1].channel);
    EXPECT_TRUE(sound.PlaySample(8));
    // Still the one halt from before: two were left playing, and the new playback filled the gap.
    EXPECT_EQ(mixer.halts.size(), 1u);
    EXPECT_EQ(mixer.PlayingCount(), 3);
}

TEST_F(Sound, EachPlayGetsTheEffectsVolumeAndARandomPan) {
    ASSERT_TRUE(sound.LoadSample(0, SoundFileTable[0].path));
    sound.SetSampleVolume(50);
    // Draws the expected pans, -100 to 100, then seeds again so that the plays see the same
    // sequence. This holds only while PlaySample takes one number per play, by the same formula.
    plat::Srand(7);
    int pans[2];
    for (int& p : pans) {
        p = plat::Rand() % 201 - 100;
    }
    plat::Srand(7);
    sound.PlaySample(0);
    sound.PlaySample(0);
    ASSERT_EQ(mixer.plays.size(), 2u);
    EXPECT_NE(mixer.plays[0].channel, mixer.plays[1].channel);  // both sound together
    for (int i = 0; i < 2; ++i) {
        int p = pans[i];
        // 50 percent of 128.
        EXPECT_EQ(mixer.plays[i].volume, 64);
        // A pan dims only the side it moves away from: at 40 the left gets 255 * 60 / 100 = 153
        // and the right stays at 255; at 0 both are 255.
        EXPECT_EQ(mixer.plays[i].left, p <= 0 ? 255 : 255 * (100 - p) / 100);
        EXPECT_EQ(mixer.plays[i].right, p >= 0 ? 255 : 255 * (100 + p) / 100);
    }
}

TEST_F(Sound, LoadSoundEffectsCountsTheFailures) {
    mixer.requireFiles = true;
    folder.Write("SFX_BUTTON_PRESS.wav", "x");
    // The folders and the file are lower case while the table's path is upper case, so the load
    // must find files regardless of case.
    std::filesystem::create_directories(folder.Path() / "sfx/gui/button");
    std::filesystem::rename(folder.Path() / "SFX_BUTTON_PRESS.wav",
                            folder.Path() / "sfx/gui/button/sfx_button_press.wav");
    Application app;
    // Ids 1, 6 and 7 load the same file as separate samples.
    EXPECT_EQ(app.LoadSoundEffects(), kSoundCount - 3);
    EXPECT_EQ(sound.samples.size(), 3u);
    // Sharing a file does not mean sharing a sample: each id gets a handle of its own.
    EXPECT_NE(sound.samples.at(1), sound.samples.at(6));
}

TEST_F(Sound, ShutdownForgetsEverythingAndLaterCallsFailQuietly) {
    ASSERT_TRUE(sound.LoadSample(0, SoundFileTable[0].path));
    ASSERT_TRUE(sound.LoadMusic(0, MusicTrackFiles[0]));
    sound.SetMusicVolume(30);
    sound.Shutdown();
    EXPECT_TRUE(sound.samples.empty());
    EXPECT_TRUE(sound.music.empty());
    // Shutdown also puts the volume back from 30 to its full value.
    EXPECT_EQ(sound.musicVolume, 100);
    EXPECT_FALSE(mixer.isOpen);
    EXPECT_FALSE(sound.PlaySample(0));
    EXPECT_FALSE(sound.LoadSample(0, SoundFileTable[0].path));
}

TEST_F(Sound, NoDeviceMeansSilence) {
    // SetUp has already opened the device, so it is closed first and the next opening is made to
    // fail.
    sound.Shutdown();
    mixer.openOk = false;
    EXPECT_FALSE(InitAudio());
    EXPECT_FALSE(sound.LoadSample(0, SoundFileTable[0].path));
    EXPECT_FALSE(sound.PlaySample(0));
    EXPECT_FALSE(sound.PlayMusic(0));
}

TEST_F(Sound, AStoppedTrackIsFollowedByADifferentOne) {
    for (int i = 0; i < kMusicCount; ++i) {
        ASSERT_TRUE(sound.LoadMusic(i, MusicTrackFiles[i]));
    }
    Random::SeedWith(12345);
    CurrentMusicTrack = 1;
    sound.PlayMusic(1);
    KeepMusicGoing();
    EXPECT_EQ(mixer.musicPlays.size(), 1u);  // still playing: nothing happens
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 200; ++i) {
        int before = CurrentMusicTrack;
        // Without this the track would still be playing and KeepMusicGoing would leave it alone.
        mixer.FinishMusic();
        KeepMusicGoing();
        ASSERT_NE(CurrentMusicTrack, before);
        ASSERT_TRUE(sound.IsMusicPlaying(CurrentMusicTrack));
        ++seen[CurrentMusicTrack];
    }
    // Over 200 changes each track must turn up, which rules out a mere swing between two of them.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

}  // namespace
