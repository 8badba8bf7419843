/*
 * Plays sound chunks and one music track at a time through SDL_mixer, handing out integer ids in
 * place of its pointers. Open must succeed before anything is loaded, and Close releases whatever
 * is still held. Chunks and music draw ids from one counter, and 0 stands for failure or no music.
 */
#include "platform/sdl/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <map>

namespace plat::audio {

namespace {

class SdlMixer : public Mixer {
  public:
    bool Open(int frequency) override {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false;
        }
        if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_Init(MIX_INIT_OGG);
        // Keeps the number of channels SDL_mixer reports, which ChannelCount passes on.
        channels = Mix_AllocateChannels(64);
        return true;
    }
    void Close() override {
        // Playback stops before its data is freed, and the device closes last. The id counter is
        // not reset, so ids from before a reopen find nothing.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [id, c] : chunks) {
            Mix_FreeChunk(c);
        }
        chunks.clear();
        for (auto& [id, m] : music) {
            Mix_FreeMusic(m);
        }
        music.clear();
        current = 0;
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int ChannelCount() override { return channels; }
    int LoadChunk(const std::string& path) override {
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        if (!c) {
            return 0;
        }
        // The converter leaves the samples in a buffer made for its widest step, several times
        // what they take: keep them in one of their own size.
        if (c->allocated && c->alen > 0) {
            // If this allocation fails, the larger buffer simply stays in use. SDL_malloc is
            // needed because Mix_FreeChunk later frees the samples with SDL's allocator.
            if (auto* exact = static_cast<Uint8*>(SDL_malloc(c->alen))) {
                std::memcpy(exact, c->abuf, c->alen);
                SDL_free(c->abuf);
                c->abuf = exact;
            }
        }
        chunks[++next] = c;
        return next;
    }
    void FreeChunk(int id) override {
        auto it = chunks.find(id);
        if (it != chunks.end()) {
            Mix_FreeChunk(it->second);
            chunks.erase(it);
        }
    }
    bool PlayChunk(int channel, int id) override {
        auto it = chunks.find(id);
        // Needs a definite channel: given -1, SDL_mixer picks one itself and the number it returns
        // would not match.
        return it != chunks.end() && Mix_PlayChannel(channel, it->second, 0) == channel;
    }
    void HaltChannel(int channel) override { Mix_HaltChannel(channel); }
    bool IsChannelPlaying(int channel) override { return Mix_Playing(channel) != 0; }
    void SetChannelVolume(int channel, int volume) override { Mix_Volume(channel, volume); }
    void SetChannelPanning(int channel, int left, int right) override {
        // Levels must be within 0..255, as the cast wraps: 256 would become 0, which is silence.
        Mix_SetPanning(channel, static_cast<Uint8>(left), static_cast<Uint8>(right));
    }
    int LoadMusic(const std::string& path) override {
        Mix_Music* m = Mix_LoadMUS(path.c_str());
        if (!m) {
            return 0;
        }
        music[++next] = m;
        return next;
    }
    void FreeMusic(int id) override {
        auto it = music.find(id);
        if (it != music.end()) {
            // Clears current along with the track, so IsMusicPlaying does not answer for a freed
            // id.
            if (current == id) {
                Mix_HaltMusic();
                current = 0;
            }
            Mix_FreeMusic(it->second);
            music.erase(it);
        }
    }
    bool PlayMusic(int id) override {
        auto it = music.find(id);
        if (it == music.end() || Mix_PlayMusic(it->second, 0) != 0) {
            return false;
        }
        current = id;
        return true;
    }
    // A track that ends by itself leaves current set, so SDL_mixer is asked as well.
    bool IsMusicPlaying(int id) override { return id != 0 && current == id && Mix_PlayingMusic(); }
    void HaltMusic() override {
        Mix_HaltMusic();
        current = 0;
    }
    void SetMusicVolume(int volume) override { Mix_VolumeMusic(volume); }

  private:
    std::map<int, Mix_Chunk*> chunks;
    std::map<int, Mix_Music*> music;
    int next = 0;
    int current = 0;
    int channels = 0;
};

}  // namespace

std::unique_ptr<Mixer> CreateSdlMixer() {
    return std::make_unique<SdlMixer>();
}

}  // namespace plat::audio
