/*
 * Holds one shared pointer to the effects in use, which starts at an object that does nothing, so
 * callers can ask for effects before an installation.
 */
#include "world/WorldEffects.h"

namespace {

class SilentEffects : public WorldEffects {
  public:
    void HeroLine(const Vec3&, std::string_view, int32_t) override {}
    void CreatureLine(const Vec3&, std::string_view, uint32_t) override {}
    void ScoreSprites(const Vec3&, int) override {}
    void ParticleBurst(const Vec3&, uint32_t, const char*, float, bool) override {}
    void Bubble(float, const Vec3&) override {}
    void FloatingLine(const Vec3&, std::string_view, float, const char*, int32_t) override {}
};

SilentEffects silent;
WorldEffects* installed = &silent;

}  // namespace

WorldEffects& Effects() {
    return *installed;
}

void InstallWorldEffects(WorldEffects* effects) {
    // Not owned: the object must outlive its installation, or be replaced first.
    installed = effects ? effects : &silent;
}
