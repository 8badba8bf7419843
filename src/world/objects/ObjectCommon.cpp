/*
 * Gives the level objects shared helpers for pictures, drawing, sound and the hero's pose. A
 * picture's path runs from a sheet through MakeSprite and PlaceAtDepth to Queue, which hands the
 * renderer's batch a bare pointer while the caller goes on owning the sprite. Nothing is
 * remembered between calls: the hero, the renderer and the sound hook are read from globals each
 * time, and a missing one turns the call into a quiet no-op or a false.
 */
#include "world/objects/ObjectCommon.h"

#include <cmath>

#include <string>

#include "base/Debug.h"
#include "base/Hooks.h"
#include "base/Services.h"
#include "render/AnimationSheet.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/SpriteBatch.h"
#include "world/PhysicsBody.h"
#include "world/PlayerState.h"
#include "world/WorldEffects.h"
#include "world/creatures/Creature.h"

namespace objects {

// Without a player state the hero counts as standing at y = 0. The limit is strict: exactly
// kDrawReach away is already too far.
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

// A cell of 60 by 80 gives 50, the radius of the circle through its four corners.
float HalfDiagonal(const AnimationSheet& sheet) {
    float w = sheet.cellWidth;
    float h = sheet.cellHeight;
    return std::sqrt(w * w + h * h) * 0.5f;
}

bool TakePicture(const char* who, AnimationSheet* sheet, int frame, float depth, PhysicsBody* physics,
                 std::unique_ptr<Sprite>& sprite) {
    if (!sheet) {
        DebugPrint((std::string(who) + ": its texture did not load; it stays unseen").c_str());
        return false;
    }
    sprite = MakeSprite(sheet, frame);
    if (physics) {
        physics->SetRadius(HalfDiagonal(*sheet));
    }
    // Depth comes last because MakeSprite has just replaced the old sprite with one at the origin.
    PlaceAtDepth(*sprite, depth);
    return true;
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
    Creature* hero = gPlayerState ? gPlayerState->Hero : nullptr;
    if (!hero) {
        return false;
    }
    // The mouth is a little short of the nose: 0.48 of the drawn body's width ahead.
    float k = 0.0f;
    // Without a sprite or a sheet k stays 0 and the mouth falls on the hero's own position. A cell
    // 100 wide at scale 0.5 gives k = 24.
    if (const Sprite* body = hero->GetSprite(); body && body->sheet) {
        k = body->sheet->cellWidth * body->scale[0] * 0.48f;
    }
    const Vec3& f = hero->GetFacing();
    const Vec3& p = gPlayerState->HeroPosition;
    out.mouth = Vec3(p.x + f.x * k, p.y + f.y * k, p.z + f.z * k);
    out.facing = f;
    out.orientation = hero->orientation;
    return true;
}

void HeroSays(std::string_view text, int bubbleFrame, bool forced) {
    HeroSay(text, bubbleFrame, forced);
}

void ParticleBurst(const Vec3& position, uint32_t colour, const char* sheetPath, float life, bool friendly) {
    Effects().ParticleBurst(position, colour, sheetPath, life, friendly);
}

float Distance(const Vec3& a, const Vec3& b) {
    Vec3 d(a.x - b.x, a.y - b.y, a.z - b.z);
    return d.Length();
}

}  // namespace objects
