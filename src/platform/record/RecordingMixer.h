#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/api/Audio.h"

namespace plat::audio {

// A mixer that plays nothing and writes down what it was asked. Channels keep playing until a
// test finishes them.
class RecordingMixer : public Mixer {
  public:
    bool Open(int frequency) override;
    void Close() override;
    int ChannelCount() override { return channels; }
    int LoadChunk(const std::string& path) override;
    void FreeChunk(int chunk) override;
    bool PlayChunk(int channel, int chunk) override;
    void HaltChannel(int channel) override;
    bool IsChannelPlaying(int channel) override;
    void SetChannelVolume(int channel, int volume) override;
    void SetChannelPanning(int channel, int left, int right) override;
    int LoadMusic(const std::string& path) override;
    void FreeMusic(int music) override;
    bool PlayMusic(int music) override;
    bool IsMusicPlaying(int music) override;
    void HaltMusic() override;
    void SetMusicVolume(int volume) override;

    void FinishChannel(int channel) { playing.erase(channel); }
    void FinishMusic() { currentMusic = 0; }
    int PlayingCount() const { return static_cast<int>(playing.size()); }

    struct Play {
        int channel, chunk, volume, left, right;
    };
    bool openOk = true;
    bool isOpen = false;
    int channels = 16;
    bool requireFiles = false;            // when set, a load fails unless the file exists
    std::vector<std::string> chunkPaths;  // by chunk id - 1
    std::vector<std::string> musicPaths;  // by music id - 1
    std::vector<Play> plays;
    std::vector<int> halts;
    std::vector<std::pair<int, int>> musicPlays;  // music id, volume
    std::map<int, int> playing;                   // channel -> chunk
    std::map<int, int> volumes;
    std::map<int, std::pair<int, int>> pannings;
    int currentMusic = 0;
    int musicVolume = 128;
    int freedChunks = 0, freedMusic = 0;
};

}  // namespace plat::audio
