#pragma once
#include "world/WorldEffects.h"

// The effects as the game shows them: speech bubbles and score sprites as floating texts,
// bursts of sparks and swimming bubbles, all in the program's EntityManager.
class GameEffects : public WorldEffects {
  public:
    void HeroLine(const Vec3& heroPosition, std::string_view text, int32_t bubbleFrame) override;
    void CreatureLine(const Vec3& position, std::string_view text, uint32_t colour) override;
    void ScoreSprites(const Vec3& point, int k) override;
    void ParticleBurst(const Vec3& position, uint32_t colour, const char* sheetPath, float life,
                       bool friendly) override;
    void Bubble(float depth, const Vec3& position) override;
    void FloatingLine(const Vec3& position, std::string_view text, float life, const char* sheetPath,
                      int32_t frame) override;
};

constexpr const char* kBubbleCloudSheet = "Textures/gui/bubblecloud.png";
constexpr const char* kScoreSheet = "Textures/score_composite.png";
