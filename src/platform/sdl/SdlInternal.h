#pragma once
// Platform-internal: shared between the SDL-based services of the layer. Never included above
// src/platform.
#include <SDL.h>

#include <functional>

namespace plat::sdl {

SDL_Window* MainWindow();

// Services that need raw events (mouse wheel, text, joystick hot-plug) observe them here; the
// shell calls every observer for every event it pumps, before translating it.
using EventObserver = std::function<void(const SDL_Event&)>;
int AddEventObserver(EventObserver observer);
void RemoveEventObserver(int id);

// Called once per pumped batch of events, for work such as animating the cursor.
using PumpHook = std::function<void()>;
int AddPumpHook(PumpHook hook);
void RemovePumpHook(int id);

}  // namespace plat::sdl
