/*
 * Maps the game's ids to audio-layer handles, loads effects and music into those maps and plays
 * them at the stored volumes. InitAudio has to come before the loads, since it opens the device
 * and sets the flag that lets ReportFailure speak. LoadSoundEffects then walks SoundFileTable,
 * while KeepMusicGoing, on repeated calls, changes tracks through gSound and CurrentMusicTrack.
 * Shutdown frees the layer that owns the handles and then drops them here.
 */
#include "app/SoundManager.h"

#include <algorithm>

#include "app/Application.h"
#include "base/Debug.h"
#include "base/IdTable.h"
#include "base/Random.h"
#include "platform/pure/Crt.h"

namespace audio = plat::audio;

namespace {

// Without a device every load fails; that is said once, by the audio layer.
bool audioOpen = false;

}  // namespace

SoundManager* gSound = nullptr;
int CurrentMusicTrack = 0;

const char* const MusicTrackFiles[kMusicCount] = {
    "Music\\track1_low.ogg",
    "Music\\track2_low.ogg",
    "Music\\track3_low.ogg",
};

// Several ids may share one file, as the three button-press ids do; each still gets its own load
// and its own entry in samples. The extern declaration in the header gives this constexpr table
// external linkage.
constexpr SoundFile SoundFileTable[kSoundCount] = {
    {kSoundButtonOver, "SFX/GUI/BUTTON/SFX_BUTTON_OVER.wav"},
    {kSoundButtonPress, "SFX/GUI/BUTTON/SFX_BUTTON_PRESS.wav"},
    {kSoundVictory1, "SFX/GUI/SFX_VICTORY1.wav"},
    {kSoundVictory1B, "SFX/GUI/SFX_VICTORY1.wav"},
    {kSoundVictory2, "SFX/GUI/SFX_VICTORY2.wav"},
    {kSoundVictory3, "SFX/GUI/SFX_VICTORY3.wav"},
    {kSoundButtonPressB, "SFX/GUI/BUTTON/SFX_BUTTON_PRESS.wav"},
    {kSoundButtonPressC, "SFX/GUI/BUTTON/SFX_BUTTON_PRESS.wav"},
    {kSoundEatFish1, "SFX/GAME/FISH/SFX_EAT_FISH1.wav"},
    {kSoundEatFish2, "SFX/GAME/FISH/SFX_EAT_FISH2.wav"},
    {kSoundEatFish3, "SFX/GAME/FISH/SFX_EAT_FISH3.wav"},
    {kSoundCombo1, "SFX/GAME/FISH/SFX_COMBO1.wav"},
    {kSoundCombo2, "SFX/GAME/FISH/SFX_COMBO2.wav"},
    {kSoundCombo3, "SFX/GAME/FISH/SFX_COMBO3.wav"},
    {kSoundGlideWaterLoop, "SFX/GAME/WATER/SFX_GLIDEWATER_LOOP.wav"},
    {kSoundSplash, "SFX/GAME/WATER/SFX_SPLASH.wav"},
    {kSoundBlowBubblesLoop, "SFX/GAME/WATER/SFX_BLOWBUBBLES_LOOP.wav"},
    {kSoundBubblePopLoop, "SFX/GAME/WATER/SFX_BUBBLEPOP_LOOP.wav"},
    {kSoundRockWater, "SFX/GAME/WATER/SFX_ROCKWATER.wav"},
    {kSoundAmbientWaterLoop, "SFX/GAME/WATER/SFX_AMBIENT_WATER_LOOP.wav"},
    {kSoundSteamHiss, "SFX/GAME/WATER/SFX_STEAMHISS.wav"},
    {kSoundChatBubble, "SFX/GAME/PICKUP/SFX_CHATBUBBLE.wav"},
    {kSoundTreasure, "SFX/GAME/PICKUP/SFX_TREASURE.wav"},
    {kSoundPowerUp, "SFX/GAME/PICKUP/SFX_POWERUP.wav"},
    {kSoundPenguin1, "SFX/GAME/CREATURE/SFX_PENGUIN1.wav"},
    {kSoundPenguin2, "SFX/GAME/CREATURE/SFX_PENGUIN2.wav"},
    {kSoundPenguin3, "SFX/GAME/CREATURE/SFX_PENGUIN3.wav"},
    {kSoundPenguin4, "SFX/GAME/CREATURE/SFX_PENGUIN4.wav"},
    {kSoundPenguin5, "SFX/GAME/CREATURE/SFX_PENGUIN5.wav"},
    {kSoundManta, "SFX/GAME/CREATURE/SFX_MANTA.wav"},
    {kSoundTurtle1, "SFX/GAME/CREATURE/SFX_TURTLE1.wav"},
    {kSoundTurtle2, "SFX/GAME/CREATURE/SFX_TURTLE2.wav"},
    {kSoundLobster1, "SFX/GAME/CREATURE/SFX_LOBSTER1.wav"},
    {kSoundLobster2, "SFX/GAME/CREATURE/SFX_LOBSTER2.wav"},
    {kSoundLobster3, "SFX/GAME/CREATURE/SFX_LOBSTER3.wav"},
    {kSoundWhale, "SFX/GAME/CREATURE/SFX_WHALE.wav"},
    {kSoundJelly1, "SFX/GAME/CREATURE/SFX_JELLY1.wav"},
    {kSoundJelly2, "SFX/GAME/CREATURE/SFX_JELLY2.wav"},
    {kSoundSquid1, "SFX/GAME/CREATURE/SFX_SQUID1.wav"},
    {kSoundSquid2, "SFX/GAME/CREATURE/SFX_SQUID2.wav"},
    {kSoundBear1, "SFX/GAME/CREATURE/SFX_BEAR1.wav"},
    {kSoundBear2, "SFX/GAME/CREATURE/SFX_BEAR2.wav"},
    {kSoundBear3, "SFX/GAME/CREATURE/SFX_BEAR3.wav"},
    {kSoundClamShut, "SFX/GAME/CREATURE/SFX_CLAM_SHUT.wav"},
    {kSoundClamOpen, "SFX/GAME/CREATURE/SFX_CLAM_OPEN.wav"},
    {kSoundEel1, "SFX/GAME/CREATURE/SFX_EEL1.wav"},
    {kSoundEel2, "SFX/GAME/CREATURE/SFX_EEL2.wav"},
    {kSoundDolphin1, "SFX/GAME/CREATURE/SFX_DOLPHIN1.wav"},
    {kSoundDolphin2, "SFX/GAME/CREATURE/SFX_DOLPHIN2.wav"},
    {kSoundDolphin3, "SFX/GAME/CREATURE/SFX_DOLPHIN3.wav"},
    {kSoundDolphin4, "SFX/GAME/CREATURE/SFX_DOLPHIN4.wav"},
    {kSoundDolphin5, "SFX/GAME/CREATURE/SFX_DOLPHIN5.wav"},
    {kSoundIceFlesh, "SFX/GAME/WEAPON/SFX_ICE_FLESH.wav"},
    {kSoundIceRock, "SFX/GAME/WEAPON/SFX_ICE_ROCK.wav"},
    {kSoundFireFlesh, "SFX/GAME/WEAPON/SFX_FIRE_FLESH.wav"},
    {kSoundFireRock, "SFX/GAME/WEAPON/SFX_FIRE_ROCK.wav"},
    {kSoundIceForm, "SFX/GAME/WEAPON/SFX_ICE_FORM.wav"},
    {kSoundFireBreath, "SFX/GAME/WEAPON/SFX_FIRE_BREATH.wav"},
    {kSoundIceBreath, "SFX/GAME/WEAPON/SFX_ICE_BREATH.wav"},
    {kSoundElectric1, "SFX/GAME/WEAPON/SFX_ELECTRIC1.wav"},
    {kSoundElectric2, "SFX/GAME/WEAPON/SFX_ELECTRIC2.wav"},
    {kSoundElectric3, "SFX/GAME/WEAPON/SFX_ELECTRIC3.wav"},
    {kSoundExplosion1, "SFX/GAME/WEAPON/SFX_EXPLOSION1.wav"},
    {kSoundExplosion2, "SFX/GAME/WEAPON/SFX_EXPLOSION2.wav"},
    {kSoundExplosion3, "SFX/GAME/WEAPON/SFX_EXPLOSION3.wav"},
    {kSoundExplosion4, "SFX/GAME/WEAPON/SFX_EXPLOSION4.wav"},
    {kSoundMagicExplosion, "SFX/GAME/WEAPON/SFX_MAGIC_EXPLOSION.wav"},
    {kSoundGuiolotine, "SFX/GAME/WEAPON/SFX_GUIOLOTINE.wav"},
    {kSoundNoseButt, "SFX/GAME/WEAPON/SFX_NOSE_BUTT.wav"},
    {kSoundRocks, "SFX/GAME/WEAPON/SFX_ROCKS.wav"},
    {kSoundWaterWhoosh, "SFX/GAME/WEAPON/SFX_WATER_WHOOSH.wav"},
    {kSoundIcicleR, "SFX/GAME/WEAPON/SFX_ICICLE_R.wav"},
};
// Catches a missing row as well as a misplaced one: a short table is zero-filled at the end, and
// an id of 0 there does not match its index.
static_assert(RowsInIdOrder(SoundFileTable));

SoundManager::SoundManager() {
    Clear();
}

// Leaves reportedFailures alone, so a file reported once stays quiet even when it fails again
// after a Shutdown and a new InitAudio.
void SoundManager::Clear() {
    music.clear();
    samples.clear();
    effectsVolume = 100;
    musicVolume = 100;
}

void SoundManager::Shutdown() {
    audio::Free();
    audioOpen = false;
    Clear();
}

// Only stores the clamped value, so 130 becomes 100 and -5 becomes 0. PlaySample reads it at the
// next play; a sound already running is not touched here.
void SoundManager::SetSampleVolume(int v) {
    effectsVolume = std::clamp(v, 0, 100);
}

void SoundManager::SetMusicVolume(int v) {
    musicVolume = std::clamp(v, 0, 100);
}

// The order of the tests matters: insert runs last, so a failure while audio is closed does not
// use up the path's single report. The null test also has to come before insert, which builds a
// std::string from the pointer.
void SoundManager::ReportFailure(const char* kind, const char* path) {
    if (!audioOpen || !path || !reportedFailures.insert(path).second) {
        return;
    }
    ReportUnloadedFile(kind, path, "the game plays on without it");
}

// A failed load leaves the map as it was, so an earlier handle under the same id stays in use.
bool SoundManager::LoadMusic(int id, const char* path) {
    audio::Handle h = audio::StreamCreateFile(path);
    if (h == 0) {
        ReportFailure("Music", path);
        return false;
    }
    music[id] = h;
    return true;
}

bool SoundManager::LoadSample(int id, const char* path) {
    audio::Handle h = audio::SampleLoad(path, 3, true);
    if (h == 0) {
        ReportFailure("Sound", path);
        return false;
    }
    samples[id] = h;
    return true;
}

// Uses find rather than operator[], which would add an entry for each unknown id and could not be
// used on a const map. The result 0 is the same value the loaders treat as failure.
audio::Handle SoundManager::Lookup(const std::map<int, audio::Handle>& m, int id) {
    auto it = m.find(id);
    return it == m.end() ? 0 : it->second;
}

// Fetches a channel from the sample on each call and sets its attributes before it starts. An id
// that never loaded goes to the audio layer as handle 0.
bool SoundManager::PlaySample(int id) {
    audio::Handle channel = audio::SampleGetChannel(Lookup(samples, id), false);
    // The remainder runs from 0 to 200, so the last argument falls between -100 and 100: a draw of
    // 250 gives 49, then -51.
    audio::ChannelSetAttributes(channel, -1, effectsVolume, plat::Rand() % 201 - 100);
    return audio::ChannelPlay(channel, false);
}

bool SoundManager::PlayMusic(int id) {
    if (id < 0) {
        return false;
    }
    audio::Handle stream = Lookup(music, id);
    // Music gets half its stored volume, rounded down: 100 plays at 50 and 75 at 37. The -101 lies
    // just outside the range PlaySample draws from.
    audio::ChannelSetAttributes(stream, -1, musicVolume / 2, -101);
    return audio::ChannelPlay(stream, false);
}

bool SoundManager::IsMusicPlaying(int id) const {
    return audio::ChannelIsActive(Lookup(music, id)) == audio::Activity::Playing;
}

bool InitAudio() {
    audioOpen = audio::Init(-1, 44100);
    return audioOpen;
}

// Goes on after a failure so that one bad file does not cost the rest. Without a gSound every row
// counts as failed and the result is kSoundCount.
int Application::LoadSoundEffects() {
    int failed = 0;
    for (const SoundFile& sound : SoundFileTable) {
        if (!gSound || !gSound->LoadSample(sound.id, sound.path)) {
            ++failed;
        }
    }
    return failed;
}

// Meant to be called again and again: it returns at once while the current track plays. With
// CurrentMusicTrack at 0 and nothing playing, the track chosen is never 0.
void KeepMusicGoing() {
    if (!gSound || gSound->IsMusicPlaying(CurrentMusicTrack)) {
        return;
    }
    int next = CurrentMusicTrack;
    // An unseeded generator draws the same number for ever; the cap keeps the frame going.
    for (int draws = 0; next == CurrentMusicTrack && draws < 64; ++draws) {
        next = Random::Range(0, kMusicCount - 1);
    }
    // Reached with an unchanged number only when all 64 draws repeated it. Stepping on with
    // wrap-around still gives a different track: 2 becomes (2 + 1) % 3 = 0.
    if (next == CurrentMusicTrack) {
        next = (CurrentMusicTrack + 1) % kMusicCount;
    }
    // Stored whether or not PlayMusic succeeds, so after a track that will not start the next call
    // moves on to another one.
    CurrentMusicTrack = next;
    gSound->PlayMusic(next);
}
