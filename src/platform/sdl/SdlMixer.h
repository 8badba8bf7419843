#pragma once
#include <memory>

#include "platform/api/Audio.h"

namespace plat::audio {

// The mixer on SDL_mixer.
std::unique_ptr<Mixer> CreateSdlMixer();

}  // namespace plat::audio
