/*
 * Hands out handles for samples, sample channels and streams and maps them onto the numbered
 * channels of a mixer. Each sample has a fixed row of slots: SampleGetChannel reserves one, and
 * ChannelPlay binds it to a mixer channel and notes the owner in mixerOwner. When a slot is
 * reused, its earlier handle is forgotten and calls on it fail. Nothing loads or plays before a
 * successful Init, and Free drops all handles.
 */
#include "platform/api/Audio.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/Debug.h"
#include "platform/api/Drivers.h"
#include "platform/api/Files.h"

namespace plat::audio {

namespace {

// ---- the layer ----------------------------------------------------------------------------

struct Slot {
    Handle channel = 0;
    // Stays set after the sound ends, so it may name a channel that another handle has taken
    // since; check OwnsMixerChannel before acting on it.
    int mixerChannel = -1;
    uint64_t order = 0;  // when it was handed out or started
    bool started = false;
};

struct Sample {
    int chunk = 0;
    bool overrideLongest = false;
    std::vector<Slot> slots;
};

struct Channel {
    Handle sample = 0;
    // An index into the sample's slots, which are sized once in SampleLoad, so it stays valid as
    // long as the sample does.
    size_t slot = 0;
    int volume = 100;
    int pan = 0;
};

struct Stream {
    int music = 0;
    int volume = 100;
};

class Layer {
  public:
    Mixer* mixer = nullptr;
    bool open = false;
    // One counter serves all three maps, so ChannelPlay can tell a stream from a channel by the
    // handle alone.
    Handle nextHandle = 0;
    // Not a time but a count that rises with each reservation and each start; a smaller
    // Slot::order means an earlier one.
    uint64_t clock = 0;
    std::map<Handle, Sample> samples;
    std::map<Handle, Channel> channels;
    std::map<Handle, Stream> streams;
    std::vector<Handle> mixerOwner;  // per mixer channel: the channel handle playing there

    Handle NewHandle() {
        ++nextHandle;
        // Skips 0 when the counter wraps, since 0 means no handle.
        if (nextHandle == 0) {
            ++nextHandle;
        }
        return nextHandle;
    }

    // A reserved slot is busy even before its first play, so two requests cannot be given the same
    // one. Once started, it becomes free when its sound ends or its mixer channel passes to
    // another handle.
    bool SlotBusy(const Slot& s) {
        if (s.channel == 0) {
            return false;
        }
        if (!s.started) {
            return true;  // handed out, not played yet
        }
        return s.mixerChannel >= 0 && OwnsMixerChannel(s.channel, s.mixerChannel) &&
               mixer->IsChannelPlaying(s.mixerChannel);
    }

    bool OwnsMixerChannel(Handle ch, int mc) {
        return mc >= 0 && static_cast<size_t>(mc) < mixerOwner.size() &&
               mixerOwner[static_cast<size_t>(mc)] == ch;
    }

    void ForgetChannel(Slot& s) {
        if (s.channel == 0) {
            return;
        }
        // The owner check keeps a slot with an outdated mixer channel from halting a sound that
        // belongs to another handle.
        if (s.started && OwnsMixerChannel(s.channel, s.mixerChannel)) {
            if (mixer->IsChannelPlaying(s.mixerChannel)) {
                mixer->HaltChannel(s.mixerChannel);
            }
            mixerOwner[static_cast<size_t>(s.mixerChannel)] = 0;
        }
        channels.erase(s.channel);
        s = Slot{};
    }

    int FreeMixerChannel() {
        int n = static_cast<int>(mixerOwner.size());
        for (int i = 0; i < n; ++i) {
            // A channel whose sound has ended can be taken although its last owner is still noted;
            // ChannelPlay then overwrites the owner.
            if (mixerOwner[static_cast<size_t>(i)] == 0 || !mixer->IsChannelPlaying(i)) {
                return i;
            }
        }
        return -1;
    }

    void FreeAll() {
        if (!mixer) {
            return;
        }
        // Chunks and music go back while the mixer is still open. nextHandle is left running, so
        // old handles do not match new ones right after another Init.
        if (open) {
            for (auto& [h, s] : samples) {
                mixer->FreeChunk(s.chunk);
            }
            for (auto& [h, s] : streams) {
                mixer->FreeMusic(s.music);
            }
            mixer->Close();
        }
        samples.clear();
        channels.clear();
        streams.clear();
        mixerOwner.clear();
        open = false;
    }
};

// Plays through the installed drivers' mixer; installing other drivers frees the layer first.
Layer& TheLayer() {
    static Layer layer;
    // Fetched again on each call, so the layer follows a change of installed drivers.
    layer.mixer = &CurrentDrivers().GetMixer();
    return layer;
}

// Maps 0..100 to the mixer's 0..128, rounding down: 50 gives 64 and 99 gives 126.
int ScaleVolume(int v) {
    return std::clamp(v, 0, 100) * 128 / 100;
}

}  // namespace

bool Init(int, int frequency) {
    Layer& l = TheLayer();
    if (l.open) {
        return false;
    }
    if (!l.mixer->Open(frequency)) {
        DebugOutput("No audio device; the game runs silent");
        return false;
    }
    l.open = true;
    // One owner entry per mixer channel, 0 for none; a negative count is taken as no channels.
    l.mixerOwner.assign(static_cast<size_t>(std::max(0, l.mixer->ChannelCount())), 0);
    return true;
}

void Free() {
    TheLayer().FreeAll();
}

Handle SampleLoad(const char* gamePath, int maxPlaybacks, bool overrideLongest) {
    Layer& l = TheLayer();
    if (!l.open || !gamePath || maxPlaybacks < 1) {
        return 0;
    }
    int chunk = l.mixer->LoadChunk(ResolvePath(gamePath));
    if (chunk == 0) {
        return 0;
    }
    Handle h = l.NewHandle();
    Sample& s = l.samples[h];
    s.chunk = chunk;
    s.overrideLongest = overrideLongest;
    s.slots.assign(static_cast<size_t>(std::min(maxPlaybacks, 65535)), Slot{});
    return h;
}

Handle SampleGetChannel(Handle sample, bool onlyNew) {
    Layer& l = TheLayer();
    auto it = l.samples.find(sample);
    if (!l.open || it == l.samples.end()) {
        return 0;
    }
    Sample& s = it->second;
    Slot* pick = nullptr;
    for (Slot& slot : s.slots) {
        if (!l.SlotBusy(slot)) {
            pick = &slot;
            break;
        }
    }
    if (!pick) {
        if (onlyNew || !s.overrideLongest) {
            return 0;
        }
        // The one that has played longest: the earliest started.
        for (Slot& slot : s.slots) {
            // Slots that were reserved but never played take part too, ranked by when they were
            // reserved.
            if (!pick || slot.order < pick->order) {
                pick = &slot;
            }
        }
    }
    if (!pick) {
        return 0;
    }
    // Must come before the slot is refilled: it halts any sound still playing there and erases the
    // old handle, working from the slot's old values.
    l.ForgetChannel(*pick);
    Handle h = l.NewHandle();
    pick->channel = h;
    pick->order = ++l.clock;
    l.channels[h] = Channel{sample, static_cast<size_t>(pick - s.slots.data()), 100, 0};
    return h;
}

Handle StreamCreateFile(const char* gamePath) {
    Layer& l = TheLayer();
    if (!l.open || !gamePath) {
        return 0;
    }
    int music = l.mixer->LoadMusic(ResolvePath(gamePath));
    if (music == 0) {
        return 0;
    }
    Handle h = l.NewHandle();
    l.streams[h] = Stream{music, 100};
    return h;
}

// Only stores the values; the mixer receives them when ChannelPlay next starts the sound. The
// frequency is ignored, and so is the pan of a stream.
bool ChannelSetAttributes(Handle channel, int, int volume, int pan) {
    Layer& l = TheLayer();
    if (!l.open) {
        return false;
    }
    if (auto it = l.channels.find(channel); it != l.channels.end()) {
        if (volume >= 0) {
            it->second.volume = std::min(volume, 100);
        }
        if (pan != -101) {
            it->second.pan = std::clamp(pan, -100, 100);
        }
        return true;
    }
    if (auto it = l.streams.find(channel); it != l.streams.end()) {
        if (volume >= 0) {
            it->second.volume = std::min(volume, 100);
        }
        return true;
    }
    return false;
}

bool ChannelPlay(Handle channel, bool restart) {
    Layer& l = TheLayer();
    if (!l.open) {
        return false;
    }
    if (auto it = l.streams.find(channel); it != l.streams.end()) {
        if (!restart && l.mixer->IsMusicPlaying(it->second.music)) {
            return true;
        }
        l.mixer->SetMusicVolume(ScaleVolume(it->second.volume));
        return l.mixer->PlayMusic(it->second.music);
    }
    auto it = l.channels.find(channel);
    if (it == l.channels.end()) {
        return false;
    }
    Channel& c = it->second;
    Sample& s = l.samples[c.sample];
    Slot& slot = s.slots[c.slot];
    if (slot.started && l.OwnsMixerChannel(channel, slot.mixerChannel) &&
        l.mixer->IsChannelPlaying(slot.mixerChannel)) {
        if (!restart) {
            return true;
        }
        l.mixer->HaltChannel(slot.mixerChannel);
    }
    // A handle that still owns its mixer channel plays there again, whether the sound was halted
    // above or ran out. A first play, or one whose channel was taken, needs a free channel and
    // fails if there is none.
    int mc = slot.started && l.OwnsMixerChannel(channel, slot.mixerChannel) ? slot.mixerChannel
                                                                            : l.FreeMixerChannel();
    if (mc < 0) {
        return false;
    }
    // Panning lowers only the far side: pan 50 gives left 255 * 50 / 100 = 127 and right 255.
    int left = c.pan <= 0 ? 255 : 255 * (100 - c.pan) / 100;
    int right = c.pan >= 0 ? 255 : 255 * (100 + c.pan) / 100;
    // Both every time: a panning effect stays on a mixer channel until replaced.
    l.mixer->SetChannelVolume(mc, ScaleVolume(c.volume));
    l.mixer->SetChannelPanning(mc, left, right);
    if (!l.mixer->PlayChunk(mc, s.chunk)) {
        return false;
    }
    // Noted only once the chunk has started, so a failed play does not claim the channel or mark
    // the slot as started.
    l.mixerOwner[static_cast<size_t>(mc)] = channel;
    slot.mixerChannel = mc;
    slot.started = true;
    slot.order = ++l.clock;
    return true;
}

Activity ChannelIsActive(Handle channel) {
    Layer& l = TheLayer();
    if (!l.open || channel == 0) {
        return Activity::Stopped;
    }
    if (auto it = l.streams.find(channel); it != l.streams.end()) {
        return l.mixer->IsMusicPlaying(it->second.music) ? Activity::Playing : Activity::Stopped;
    }
    auto it = l.channels.find(channel);
    if (it == l.channels.end()) {
        return Activity::Stopped;
    }
    Slot& slot = l.samples[it->second.sample].slots[it->second.slot];
    bool on = slot.started && l.OwnsMixerChannel(channel, slot.mixerChannel) &&
              l.mixer->IsChannelPlaying(slot.mixerChannel);
    return on ? Activity::Playing : Activity::Stopped;
}

}  // namespace plat::audio
