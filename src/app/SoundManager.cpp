/*
 * Keeps audio handles in two maps, one for effects and one for music, and plays them by id at the
 * manager's own volumes. Handles enter the maps through the load methods, so loading has to come
 * before playing. LoadSoundEffects fills the effects from the file table, and KeepMusicGoing
 * replaces the current track once it is no longer playing.
 */
#include "app/SoundManager.h"

#include <algorithm>

#include "app/Application.h"
#include "base/Random.h"
#include "platform/emu/Crt.h"

namespace audio = plat::audio;

SoundManager* gSound = nullptr;
int CurrentMusicTrack = 0;

const char* const MusicTrackFiles[kMusicCount] = {
    "Music\\track1_low.ogg",
    "Music\\track2_low.ogg",
    "Music\\track3_low.ogg",
};

// The position in this table is the sound id, so moving an entry changes what PlaySample plays for
// it. A file may stand under several ids, as SFX_VICTORY1 does under 2 and 3, and is then loaded
// once for each.
const char* const SoundFileTable[kSoundCount] = {
    "SFX/GUI/BUTTON/SFX_BUTTON_OVER.wav",
    "SFX/GUI/BUTTON/SFX_BUTTON_PRESS.wav",
    "SFX/GUI/SFX_VICTORY1.wav",
    "SFX/GUI/SFX_VICTORY1.wav",
    "SFX/GUI/SFX_VICTORY2.wav",
    "SFX/GUI/SFX_VICTORY3.wav",
    "SFX/GUI/BUTTON/SFX_BUTTON_PRESS.wav",
    "SFX/GUI/BUTTON/SFX_BUTTON_PRESS.wav",
    "SFX/GAME/FISH/SFX_EAT_FISH1.wav",
    "SFX/GAME/FISH/SFX_EAT_FISH2.wav",
    "SFX/GAME/FISH/SFX_EAT_FISH3.wav",
    "SFX/GAME/FISH/SFX_COMBO1.wav",
    "SFX/GAME/FISH/SFX_COMBO2.wav",
    "SFX/GAME/FISH/SFX_COMBO3.wav",
    "SFX/GAME/WATER/SFX_GLIDEWATER_LOOP.wav",
    "SFX/GAME/WATER/SFX_SPLASH.wav",
    "SFX/GAME/WATER/SFX_BLOWBUBBLES_LOOP.wav",
    "SFX/GAME/WATER/SFX_BUBBLEPOP_LOOP.wav",
    "SFX/GAME/WATER/SFX_ROCKWATER.wav",
    "SFX/GAME/WATER/SFX_AMBIENT_WATER_LOOP.wav",
    "SFX/GAME/WATER/SFX_STEAMHISS.wav",
    "SFX/GAME/PICKUP/SFX_CHATBUBBLE.wav",
    "SFX/GAME/PICKUP/SFX_TREASURE.wav",
    "SFX/GAME/PICKUP/SFX_POWERUP.wav",
    "SFX/GAME/CREATURE/SFX_PENGUIN1.wav",
    "SFX/GAME/CREATURE/SFX_PENGUIN2.wav",
    "SFX/GAME/CREATURE/SFX_PENGUIN3.wav",
    "SFX/GAME/CREATURE/SFX_PENGUIN4.wav",
    "SFX/GAME/CREATURE/SFX_PENGUIN5.wav",
    "SFX/GAME/CREATURE/SFX_MANTA.wav",
    "SFX/GAME/CREATURE/SFX_TURTLE1.wav",
    "SFX/GAME/CREATURE/SFX_TURTLE2.wav",
    "SFX/GAME/CREATURE/SFX_LOBSTER1.wav",
    "SFX/GAME/CREATURE/SFX_LOBSTER2.wav",
    "SFX/GAME/CREATURE/SFX_LOBSTER3.wav",
    "SFX/GAME/CREATURE/SFX_WHALE.wav",
    "SFX/GAME/CREATURE/SFX_JELLY1.wav",
    "SFX/GAME/CREATURE/SFX_JELLY2.wav",
    "SFX/GAME/CREATURE/SFX_SQUID1.wav",
    "SFX/GAME/CREATURE/SFX_SQUID2.wav",
    "SFX/GAME/CREATURE/SFX_BEAR1.wav",
    "SFX/GAME/CREATURE/SFX_BEAR2.wav",
    "SFX/GAME/CREATURE/SFX_BEAR3.wav",
    "SFX/GAME/CREATURE/SFX_CLAM_SHUT.wav",
    "SFX/GAME/CREATURE/SFX_CLAM_OPEN.wav",
    "SFX/GAME/CREATURE/SFX_EEL1.wav",
    "SFX/GAME/CREATURE/SFX_EEL2.wav",
    "SFX/GAME/CREATURE/SFX_DOLPHIN1.wav",
    "SFX/GAME/CREATURE/SFX_DOLPHIN2.wav",
    "SFX/GAME/CREATURE/SFX_DOLPHIN3.wav",
    "SFX/GAME/CREATURE/SFX_DOLPHIN4.wav",
    "SFX/GAME/CREATURE/SFX_DOLPHIN5.wav",
    "SFX/GAME/WEAPON/SFX_ICE_FLESH.wav",
    "SFX/GAME/WEAPON/SFX_ICE_ROCK.wav",
    "SFX/GAME/WEAPON/SFX_FIRE_FLESH.wav",
    "SFX/GAME/WEAPON/SFX_FIRE_ROCK.wav",
    "SFX/GAME/WEAPON/SFX_ICE_FORM.wav",
    "SFX/GAME/WEAPON/SFX_FIRE_BREATH.wav",
    "SFX/GAME/WEAPON/SFX_ICE_BREATH.wav",
    "SFX/GAME/WEAPON/SFX_ELECTRIC1.wav",
    "SFX/GAME/WEAPON/SFX_ELECTRIC2.wav",
    "SFX/GAME/WEAPON/SFX_ELECTRIC3.wav",
    "SFX/GAME/WEAPON/SFX_EXPLOSION1.wav",
    "SFX/GAME/WEAPON/SFX_EXPLOSION2.wav",
    "SFX/GAME/WEAPON/SFX_EXPLOSION3.wav",
    "SFX/GAME/WEAPON/SFX_EXPLOSION4.wav",
    "SFX/GAME/WEAPON/SFX_MAGIC_EXPLOSION.wav",
    "SFX/GAME/WEAPON/SFX_GUIOLOTINE.wav",
    "SFX/GAME/WEAPON/SFX_NOSE_BUTT.wav",
    "SFX/GAME/WEAPON/SFX_ROCKS.wav",
    "SFX/GAME/WEAPON/SFX_WATER_WHOOSH.wav",
    "SFX/GAME/WEAPON/SFX_ICICLE_R.wav",
};

SoundManager::SoundManager() {
    Clear();
}

void SoundManager::Clear() {
    music.clear();
    samples.clear();
    effectsVolume = 100;
    musicVolume = 100;
}

// Clear also puts both volumes back to 100, so the player's settings must be applied again if
// sound is restarted. Until new loads, every lookup gives 0.
void SoundManager::Shutdown() {
    audio::Free();
    Clear();
}

// Out-of-range values are pulled in: 130 is stored as 100 and -5 as 0. The value is only stored
// here, and PlaySample reads it at the next play.
void SoundManager::SetSampleVolume(int v) {
    effectsVolume = std::clamp(v, 0, 100);
}

void SoundManager::SetMusicVolume(int v) {
    musicVolume = std::clamp(v, 0, 100);
}

// A failed load leaves an earlier handle for the same id in place, while a successful one replaces
// it.
bool SoundManager::LoadMusic(int id, const char* path) {
    audio::Handle h = audio::StreamCreateFile(path);
    if (h == 0) {
        return false;
    }
    music[id] = h;
    return true;
}

bool SoundManager::LoadSample(int id, const char* path) {
    audio::Handle h = audio::SampleLoad(path, 3, true);
    if (h == 0) {
        return false;
    }
    samples[id] = h;
    return true;
}

// Uses find because indexing the map would add an entry for an unknown id. The 0 returned then is
// the same value the loaders take as failure.
audio::Handle SoundManager::Lookup(const std::map<int, audio::Handle>& m, int id) {
    auto it = m.find(id);
    return it == m.end() ? 0 : it->second;
}

// An id that was not loaded is not stopped here: handle 0 goes on to the audio layer, and the
// result is whatever its play call reports.
bool SoundManager::PlaySample(int id) {
    audio::Handle channel = audio::SampleGetChannel(Lookup(samples, id), false);
    // The last argument is drawn anew for each play: with a non-negative Rand, a remainder of 0
    // gives -100 and 200 gives 100.
    audio::ChannelSetAttributes(channel, -1, effectsVolume, plat::Rand() % 201 - 100);
    return audio::ChannelPlay(channel, false);
}

bool SoundManager::PlayMusic(int id) {
    if (id < 0) {
        return false;
    }
    audio::Handle stream = Lookup(music, id);
    // Music gets half its setting, in whole numbers: 100 becomes 50, 75 becomes 37 and 1 becomes
    // 0.
    audio::ChannelSetAttributes(stream, -1, musicVolume / 2, -101);
    return audio::ChannelPlay(stream, false);
}

bool SoundManager::IsMusicPlaying(int id) const {
    return audio::ChannelIsActive(Lookup(music, id)) == audio::Activity::Playing;
}

bool InitAudio() {
    return audio::Init(-1, 44100);
}

// Returns how many ids failed; one bad file does not stop the rest. Without a sound manager each
// id counts as failed, which gives 72.
int Application::LoadSoundEffects() {
    int failed = 0;
    for (int id = 0; id < kSoundCount; ++id) {
        if (!gSound || !gSound->LoadSample(id, SoundFileTable[id])) {
            ++failed;
        }
    }
    return failed;
}

void KeepMusicGoing() {
    if (!gSound || gSound->IsMusicPlaying(CurrentMusicTrack)) {
        return;
    }
    int next = CurrentMusicTrack;
    // An unseeded generator draws the same number for ever; the cap keeps the frame going.
    for (int draws = 0; next == CurrentMusicTrack && draws < 64; ++draws) {
        next = Random::Range(0, kMusicCount - 1);
    }
    // Reached with the same track only when all 64 draws repeated it. The next one in order is
    // taken, wrapping at the end: track 2 leads to (2 + 1) % 3 = 0.
    if (next == CurrentMusicTrack) {
        next = (CurrentMusicTrack + 1) % kMusicCount;
    }
    // The new track is recorded whether or not it starts. If it does not play, the next call finds
    // it silent and picks another.
    CurrentMusicTrack = next;
    gSound->PlayMusic(next);
}
