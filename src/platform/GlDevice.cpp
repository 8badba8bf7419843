#include "platform/Gfx.h"

namespace plat::gfx {

// The OpenGL system arrives with the window's context; until then no device can be made.
std::unique_ptr<System> CreateGlSystem() { return nullptr; }

}  // namespace plat::gfx
