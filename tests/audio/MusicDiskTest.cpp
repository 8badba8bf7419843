/*
 * Two tests run the sound code on the "sdl" drivers with real files in a temporary folder. The
 * first encodes short tones as music, sends SDL's output to a raw file through environment
 * variables, steps KeepMusicGoing until the track has changed a few times, then measures the
 * recorded samples. The second loads a mix of broken, missing and good files twice over and
 * compares the captured debug lines with an exact list. In both, InitAudio has to come before a
 * load can succeed, and Shutdown ends the use of the device.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/SoundManager.h"
#include "base/Random.h"
#include "platform/api/Audio.h"
#include "platform/api/Clock.h"
#include "platform/api/Debug.h"
#include "support/ProgramFixture.h"

namespace {

// A mono sine tone as an Ogg Vorbis file.
std::string OggTone(double hz, double seconds) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    EXPECT_EQ(vorbis_encode_init_vbr(&vi, 1, 44100, 0.3f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    // The 7 is the serial number of the only logical stream in the file, so its value does not
    // matter.
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    std::string out;
    // Moves finished pages from the stream into out. Pageout yields a page only once enough data
    // has gathered, while flush also forces out a partly filled one.
    auto drain = [&](bool flush) {
        ogg_page og;
        while (flush ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            out.append(reinterpret_cast<const char*>(og.header), static_cast<size_t>(og.header_len));
            out.append(reinterpret_cast<const char*>(og.body), static_cast<size_t>(og.body_len));
        }
    };
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    // Vorbis in Ogg needs audio to start on a fresh page, so the three header packets are flushed
    // before the first block is encoded.
    drain(true);
    int total = static_cast<int>(seconds * 44100);
    for (int at = 0; at <= total; at += 1024) {
        // The last block may be short: 0.2 seconds are 8820 samples, so the block at 8192 holds
        // 628.
        int n = std::min(1024, total - at);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i) {
                // The phase comes from at + i, not i alone, so the sine runs on without a click
                // between blocks. Its peak is half of full scale.
                buf[0][i] = static_cast<float>(0.5 * std::sin(2 * M_PI * hz * (at + i) / 44100.0));
            }
        }
        vorbis_analysis_wrote(&vd, std::max(n, 0));
        // One write may complete no block or several, and each block may release packets late,
        // hence the nested loops.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                drain(false);
            }
        }
        if (n <= 0) {
            break;
        }
    }
    drain(true);
    // Taken down in reverse order of setup, since the block refers to the dsp state and that to
    // the info.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

TEST(MusicOnDisk, TracksSoundAndAnEndedTrackIsFollowedByAnother) {
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "Music");
    const double tones[3] = {330.0, 440.0, 550.0};
    for (int i = 0; i < 3; ++i) {
        folder.Write("Music/track" + std::to_string(i + 1) + "_low.ogg", OggTone(tones[i], 0.2));
    }
    std::string raw = (folder.Path() / "out.raw").string();
    // The disk driver writes into this test's folder: the tests after it get their driver back.
    struct EnvironmentKept {
        // Copied into a string because setenv may invalidate the pointer from getenv.
        std::string driver = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
        ~EnvironmentKept() {
            if (driver.empty()) {
                unsetenv("SDL_AUDIODRIVER");
            } else {
                setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
            }
            unsetenv("SDL_DISKAUDIOFILE");
        }
    } kept;
    // Both variables must be set before InitAudio opens the device. As kept is declared ahead of
    // drivers and objects, it is destroyed after them and the settings hold for their whole life.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);

    plat::Drivers drivers("sdl");
    ProgramObjects objects(drivers);
    SoundManager& sound = objects.sound;
    ASSERT_TRUE(InitAudio());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(sound.LoadMusic(i, MusicTrackFiles[i]));
    }
    // A fixed seed makes the starting track the same in every run.
    Random::SeedWith(4242);
    CurrentMusicTrack = Random::Range(0, 2);
    ASSERT_TRUE(sound.PlayMusic(CurrentMusicTrack));

    std::vector<int> played{CurrentMusicTrack};
    // Stops after three changes of track, or after 300 sleeps of 10 ms, about three seconds, so
    // that a stuck track cannot hang the test.
    for (int frame = 0; frame < 300 && played.size() < 4; ++frame) {
        KeepMusicGoing();
        if (CurrentMusicTrack != played.back()) {
            played.push_back(CurrentMusicTrack);
        }
        plat::SleepMilliseconds(10);
    }
    // Closes the device before its output file is read.
    sound.Shutdown();

    ASSERT_GE(played.size(), 3u) << "the tracks did not end and restart";
    for (size_t i = 1; i < played.size(); ++i) {
        EXPECT_NE(played[i], played[i - 1]);
    }

    std::string pcm = folder.Read("out.raw");
    ASSERT_GT(pcm.size(), 44100u);
    // The output is 16-bit signed: find the loudest sample.
    int loudest = 0;
    // Testing i + 1 skips an odd last byte and, unlike size() - 1, cannot wrap around on an empty
    // string.
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        // Low byte first. The casts to uint8_t stop a negative char from spreading its sign over
        // the high byte: 0x00 0xF0 gives 0xF000, which is -4096 and counts as a loudness of 4096.
        int16_t v =
            static_cast<int16_t>(static_cast<uint8_t>(pcm[i]) | static_cast<uint8_t>(pcm[i + 1]) << 8);
        loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    }
    EXPECT_GT(loudest, 2000) << "the music came out silent";
}

TEST(SoundFiles, EachMissingOrUndecodableFileIsNamedInOneDebugLine) {
    TempFolder folder;
    // Present but not decodable, as is track1 below; the button press sound and track2 are never
    // written, so both kinds of failure occur.
    folder.Write("SFX/GUI/BUTTON/SFX_BUTTON_OVER.wav", "RIFF but nothing after it");
    folder.Write("Music/track1_low.ogg", "OggS and then noise");
    folder.Write("Music/track3_low.ogg", OggTone(440.0, 0.1));
    std::vector<std::string> lines;
    plat::CaptureDebugOutput(&lines);
    // A failed assertion leaves the test early: the lines must not outlive their capture.
    struct CaptureEnds {
        ~CaptureEnds() { plat::CaptureDebugOutput(nullptr); }
    } captureEnds;
    {
        plat::Drivers drivers("sdl");
        ProgramObjects objects(drivers);
        SoundManager& sound = objects.sound;
        // No device yet: every load fails, and none of them is the file's fault.
        EXPECT_FALSE(sound.LoadSample(0, SoundFileTable[0].path));
        // The failure without a device must also not mark the file as reported, since the same
        // path is expected in the list below.
        EXPECT_TRUE(lines.empty());
        ASSERT_TRUE(InitAudio());
        // The second round repeats each failure to show that it is not reported again: twelve
        // failed loads leave four lines.
        for (int round = 0; round < 2; ++round) {
            EXPECT_FALSE(sound.LoadSample(0, SoundFileTable[0].path));
            // Three ids play the same missing file.
            for (int id : {1, 6, 7}) {
                EXPECT_FALSE(sound.LoadSample(id, SoundFileTable[id].path));
            }
            EXPECT_FALSE(sound.LoadMusic(0, MusicTrackFiles[0]));
            EXPECT_FALSE(sound.LoadMusic(1, MusicTrackFiles[1]));
            EXPECT_TRUE(sound.LoadMusic(2, MusicTrackFiles[2]));
        }
        sound.Shutdown();
    }
    plat::CaptureDebugOutput(nullptr);
    // In order of first failure. Music names keep the backslash of their table entry.
    const std::vector<std::string> expected = {
        "Sound \"SFX/GUI/BUTTON/SFX_BUTTON_OVER.wav\" could not be decoded; the game plays on without it",
        "Sound \"SFX/GUI/BUTTON/SFX_BUTTON_PRESS.wav\" is missing; the game plays on without it",
        "Music \"Music\\track1_low.ogg\" could not be decoded; the game plays on without it",
        "Music \"Music\\track2_low.ogg\" is missing; the game plays on without it",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
