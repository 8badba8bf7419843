#pragma once
#include <array>
#include <vector>

#include "world/charms/CharmTable.h"

class Application;
class AnimationSheet;
class Renderer;
class ScreenQuad;

// Icon texture slots by charm id, -1 where the file did not load.
extern std::array<int, kCharmCount> CharmIconTextures;

// Input set-up is tried at most this many times, this far apart, with window events pumped
// between tries.
constexpr int kInputSetUpTries = 20;
constexpr int kInputSetUpPauseMs = 100;

void LoadCharmIcons();
// The device states every pass starts from.
void SetFixedRenderStates(Renderer& renderer);
// False when input could not be set up at all; the game then runs without it.
bool SetUpInput(Application& app);
// The loading picture over the backdrop, presented through the renderer's normal pacing.
void ShowLoadingProgress(Renderer& renderer, ScreenQuad& loadingScreen);
// Cursors, textures and sheets, in the order that fixes the drawing order.
void PreloadStartUpAssets(Renderer& renderer, ScreenQuad& loadingScreen);
