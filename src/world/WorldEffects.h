#pragma once
#include <cstdint>
#include <string_view>

#include "base/VecMath.h"

// The light effects that creatures and the player's rules leave in the world: speech bubbles,
// score sprites, the level-up burst and swimming bubbles. The rules decide when; this decides
// what appears. Until an implementation is installed nothing appears.
class WorldEffects {
  public:
    virtual ~WorldEffects() = default;

    // The hero's speech bubble above position, on the given frame of the bubble sheet.
    virtual void HeroLine(const Vec3& heroPosition, std::string_view text, int32_t bubbleFrame) = 0;
    // A creature's speech bubble above position, tinted.
    virtual void CreatureLine(const Vec3& position, std::string_view text, uint32_t colour) = 0;
    // The two score sprites of a meal at point, showing combo frame k (0..7).
    virtual void ScoreSprites(const Vec3& point, int k) = 0;
    // Eight sparks flying out from position.
    virtual void ParticleBurst(const Vec3& position, uint32_t colour, const char* sheetPath, float life,
                               bool friendly) = 0;
    // An air bubble left at position, drawn at depth.
    virtual void Bubble(float depth, const Vec3& position) = 0;
    // A rising, fading text living life seconds at position, on a frame of the sheet turned half
    // round, or bare when sheetPath is null.
    virtual void FloatingLine(const Vec3& position, std::string_view text, float life, const char* sheetPath,
                              int32_t frame) = 0;
};

// The installed effects; never null (an installation of null puts back the silent ones).
WorldEffects& Effects();
void InstallWorldEffects(WorldEffects* effects);
