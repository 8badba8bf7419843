#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "base/SoundId.h"
#include "platform/api/Audio.h"

constexpr int kMusicCount = 3;

struct SoundFile {
    SoundId id;
    const char* path;
};
extern const SoundFile SoundFileTable[kSoundCount];
extern const char* const MusicTrackFiles[kMusicCount];

// Sound effects by id and the music tracks, over the audio layer. Every audio call of the game
// goes through here.
class SoundManager {
  public:
    SoundManager();
    ~SoundManager() = default;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Forgets every handle (the layer owns them) and sets both volumes to 100.
    void Clear();
    // Frees the audio layer, then forgets.
    void Shutdown();
    void SetSampleVolume(int v);
    void SetMusicVolume(int v);
    bool LoadMusic(int id, const char* path);
    bool LoadSample(int id, const char* path);
    bool PlaySample(int id);
    bool PlayMusic(int id);
    bool IsMusicPlaying(int id) const;

    std::map<int, plat::audio::Handle> music;
    std::map<int, plat::audio::Handle> samples;
    int32_t effectsVolume = 100;
    int32_t musicVolume = 100;

  private:
    static plat::audio::Handle Lookup(const std::map<int, plat::audio::Handle>& m, int id);
    // One debug line for each file that fails to load while there is sound at all.
    void ReportFailure(const char* kind, const char* path);

    std::set<std::string> reportedFailures;
};

// Starts the default audio device at 44,100 Hz; true on success.
bool InitAudio();

// When the current track has stopped, starts a different random one.
void KeepMusicGoing();

extern SoundManager* gSound;
extern int CurrentMusicTrack;
