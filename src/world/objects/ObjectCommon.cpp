#include "world/objects/ObjectCommon.h"

#include <cmath>

#include "base/Hooks.h"
#include "base/Services.h"
#include "render/AnimationSheet.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/SpriteBatch.h"
#include "world/PlayerState.h"

namespace objects {

bool HeroNearOnY(const Vec3& p) {
    float heroY = gPlayerState ? gPlayerState->HeroPosition.y : 0.0f;
    return std::fabs(heroY - p.y) < kDrawReach;
}

std::unique_ptr<Sprite> MakeSprite(AnimationSheet* sheet, int frame) {
    if (!sheet) {
        return nullptr;
    }
    std::unique_ptr<Sprite> sprite = CreateSprite(Vec3(0.0f, 0.0f, 0.0f), sheet);
    sprite->SetFrame(frame, false);
    return sprite;
}

void PlaceAtDepth(Sprite& sprite, float depth) {
    sprite.position.z = depth;
    sprite.ApplyDepth();
}

float HalfDiagonal(const AnimationSheet& sheet) {
    float w = sheet.cellWidth;
    float h = sheet.cellHeight;
    return std::sqrt(w * w + h * h) * 0.5f;
}

void Queue(Sprite& sprite) {
    if (RendererInstance && RendererInstance->GetSpriteBatch()) {
        RendererInstance->GetSpriteBatch()->AddSorted(&sprite);
    }
}

void PlaySample(int id) {
    if (gHooks.PlaySample) {
        gHooks.PlaySample(id);
    }
}

bool MouseHeld(int button) {
    return gServices && gServices->IsMouseButtonHeld(button);
}

bool GetHeroPose(HeroPose& out) {
    (void)out;
    return false;
}

void HeroSays(std::string_view text, int bubbleFrame, bool forced) {
    (void)text;
    (void)bubbleFrame;
    (void)forced;
}

void ParticleBurst(const Vec3& position, uint32_t colour, const char* sheetPath, float life, bool friendly) {
    (void)position;
    (void)colour;
    (void)sheetPath;
    (void)life;
    (void)friendly;
}

float Distance(const Vec3& a, const Vec3& b) {
    Vec3 d(a.x - b.x, a.y - b.y, a.z - b.z);
    return d.Length();
}

}  // namespace objects
