#pragma once
#include <cstdint>
#include <string>

// Sound effects and streamed music. Handles are non-zero; 0 is invalid and every call accepts it
// and simply fails, so ids that never loaded play nothing. With no audio device every call
// fails quietly and the game runs silent.
namespace plat::audio {

using Handle = uint32_t;
enum class Activity { Stopped = 0, Playing = 1, Stalled = 2, Paused = 3 };

// The mixer under the audio layer: chunks on numbered channels and one music stream at a time.
// Ids are positive; 0 means failure.
class Mixer {
  public:
    virtual ~Mixer() = default;
    virtual bool Open(int frequency) = 0;
    virtual void Close() = 0;
    virtual int ChannelCount() = 0;
    virtual int LoadChunk(const std::string& path) = 0;
    virtual void FreeChunk(int chunk) = 0;
    virtual bool PlayChunk(int channel, int chunk) = 0;
    virtual void HaltChannel(int channel) = 0;
    virtual bool IsChannelPlaying(int channel) = 0;
    // Volume 0..128; panning 0..255 per side.
    virtual void SetChannelVolume(int channel, int volume) = 0;
    virtual void SetChannelPanning(int channel, int left, int right) = 0;
    virtual int LoadMusic(const std::string& path) = 0;
    virtual void FreeMusic(int music) = 0;
    // Plays once from the beginning.
    virtual bool PlayMusic(int music) = 0;
    virtual bool IsMusicPlaying(int music) = 0;
    virtual void HaltMusic() = 0;
    virtual void SetMusicVolume(int volume) = 0;
};

// Starts the device; false when it cannot be opened or is open already.
bool Init(int device, int frequency);
// Stops everything and forgets every handle.
void Free();
// maxPlaybacks simultaneous playbacks; with overrideLongest a further request stops the one
// that has played longest and reuses it.
Handle SampleLoad(const char* gamePath, int maxPlaybacks, bool overrideLongest);
Handle SampleGetChannel(Handle sample, bool onlyNew);
Handle StreamCreateFile(const char* gamePath);
// freq -1 keeps it; volume 0..100 (-1 keeps); pan -100..100 (-101 keeps).
bool ChannelSetAttributes(Handle channel, int freq, int volume, int pan);
bool ChannelPlay(Handle channel, bool restart);
Activity ChannelIsActive(Handle channel);

// The layer plays through the installed drivers' mixer (platform/api/Drivers.h).

}  // namespace plat::audio
