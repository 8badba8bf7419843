#pragma once
#include <memory>

#include "platform/emu/Gfx.h"

namespace plat::gfx {

// OpenGL on the game window.
std::unique_ptr<System> CreateGlSystem();

}  // namespace plat::gfx
