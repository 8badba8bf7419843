#pragma once
#include "platform/api/Shell.h"

namespace plat {

// The real shell on SDL2, with an OpenGL-capable window.
Shell* CreateSdlShell();

}  // namespace plat
