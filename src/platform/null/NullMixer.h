/*
 * Answers the whole audio interface without touching a device: opening fails, loading returns 0,
 * and requests to play return false, while the remaining calls do nothing.
 */
#pragma once
#include <string>

#include "platform/api/Audio.h"

namespace plat::audio {

// No device to open: the game runs silent.
class NullMixer : public audio::Mixer {
  public:
    bool Open(int) override { return false; }
    void Close() override {}
    int ChannelCount() override { return 0; }
    int LoadChunk(const std::string&) override { return 0; }
    void FreeChunk(int) override {}
    bool PlayChunk(int, int) override { return false; }
    void HaltChannel(int) override {}
    // False at once, so a loop that waits for a sound to finish ends straight away.
    bool IsChannelPlaying(int) override { return false; }
    void SetChannelVolume(int, int) override {}
    void SetChannelPanning(int, int, int) override {}
    int LoadMusic(const std::string&) override { return 0; }
    void FreeMusic(int) override {}
    bool PlayMusic(int) override { return false; }
    bool IsMusicPlaying(int) override { return false; }
    void HaltMusic() override {}
    void SetMusicVolume(int) override {}
};

}  // namespace plat::audio
