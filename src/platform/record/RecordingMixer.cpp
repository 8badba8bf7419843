/*
 * Answers mixer calls without making a sound: loads hand out ids, plays and halts go into lists,
 * and maps hold the state of the channels. Volume and panning are set beforehand and read by
 * PlayChunk, so a recorded play carries the settings it started with. A channel stays in playing
 * until it is halted, finished by a test or cleared by Close.
 */
#include "platform/record/RecordingMixer.h"

#include "platform/api/Files.h"

namespace plat::audio {

bool RecordingMixer::Open(int) {
    isOpen = openOk;
    return openOk;
}

void RecordingMixer::Close() {
    isOpen = false;
    playing.clear();
    currentMusic = 0;
}

int RecordingMixer::LoadChunk(const std::string& path) {
    if (requireFiles && !FileExists(path)) {
        return 0;
    }
    chunkPaths.push_back(path);
    // The id is the path's index plus one, which keeps 0 free for a failed load. Loading the same
    // path twice gives two ids.
    return static_cast<int>(chunkPaths.size());
}

void RecordingMixer::FreeChunk(int) {
    ++freedChunks;
}

bool RecordingMixer::PlayChunk(int channel, int chunk) {
    if (channel < 0 || channel >= channels) {
        return false;
    }
    playing[channel] = chunk;
    // count is asked first because operator[] would insert an entry for a channel that was never
    // set.
    int vol = volumes.count(channel) ? volumes[channel] : 128;
    auto pan = pannings.count(channel) ? pannings[channel] : std::pair<int, int>{255, 255};
    plays.push_back(Play{channel, chunk, vol, pan.first, pan.second});
    return true;
}

void RecordingMixer::HaltChannel(int channel) {
    halts.push_back(channel);
    playing.erase(channel);
}

bool RecordingMixer::IsChannelPlaying(int channel) {
    return playing.count(channel) != 0;
}

void RecordingMixer::SetChannelVolume(int channel, int volume) {
    volumes[channel] = volume;
}

void RecordingMixer::SetChannelPanning(int channel, int left, int right) {
    pannings[channel] = {left, right};
}

int RecordingMixer::LoadMusic(const std::string& path) {
    if (requireFiles && !FileExists(path)) {
        return 0;
    }
    musicPaths.push_back(path);
    return static_cast<int>(musicPaths.size());
}

void RecordingMixer::FreeMusic(int) {
    ++freedMusic;
}

bool RecordingMixer::PlayMusic(int music) {
    currentMusic = music;
    musicPlays.push_back({music, musicVolume});
    return true;
}

bool RecordingMixer::IsMusicPlaying(int music) {
    return music != 0 && currentMusic == music;
}

void RecordingMixer::HaltMusic() {
    currentMusic = 0;
}

void RecordingMixer::SetMusicVolume(int volume) {
    musicVolume = volume;
}

}  // namespace plat::audio
