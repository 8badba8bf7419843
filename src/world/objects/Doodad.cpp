/*
 * Draws scenery pieces and spawn points as sprites tinted by depth, and supplies the two functions
 * a level load uses to make and shape its scenery. SetTexture creates the sprite and then runs
 * SetDepth again, since a depth set earlier had no sprite to colour. Scale, mirror and frame are
 * dropped while there is no sprite, so they come after the texture. Render queues a sprite only
 * while the hero is near on the y axis.
 */
#include "world/objects/Doodad.h"

#include <algorithm>
#include <cmath>

#include "base/Debug.h"
#include "base/Random.h"
#include "render/AnimationSheet.h"
#include "render/Sprite.h"
#include "world/EntityManager.h"
#include "world/PhysicsBody.h"
#include "world/level/Level.h"
#include "world/objects/ObjectCommon.h"

// Depth 5 gives 90 and 140; from about 14.1 up both bytes are 255.
DepthTint DepthTint::Of(float depth) {
    // Clamped as a float: a negative or huge depth must not wrap into the neighbouring bytes.
    double f = static_cast<double>(depth) * 18.181818;
    // Written as a negated test so that NaN, which fails the comparison, also ends as 0 before the
    // conversion to int.
    if (!(f >= 0.0)) {
        f = 0.0;
    }
    f = std::min(f, 255.0);
    int i = static_cast<int>(f);
    DepthTint t;
    t.i = static_cast<uint8_t>(i);
    t.g = static_cast<uint8_t>(std::min(i + 50, 255));
    return t;
}

namespace {

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

int RandomFrame(const AnimationSheet& sheet) {
    return Random::Range(1, sheet.frameCount) - 1;
}

}  // namespace

Doodad::Doodad(float d, bool isSolid) : solid(isSolid) {
    SetDepth(d);
    physics = MakeParkedBody(this, kPhysicsKindScenery, !solid);
}

void Doodad::SetDepth(float d) {
    depth = d;
    if (!sprite) {
        return;
    }
    DepthTint t = DepthTint::Of(d);
    sprite->SetColor(Argb(fade ? t.i : 255u, t.i, t.g, 255u));
    objects::PlaceAtDepth(*sprite, d);
}

void Doodad::SetTexture(AnimationSheet* sheet) {
    if (!sheet) {
        DebugPrint("Doodad: its texture did not load; it is left out of the scene");
        sprite.reset();
        physics->SetRadius(0.0f);
        return;
    }
    sprite = objects::MakeSprite(sheet, 0);
    physics->SetRadius(std::min(sheet->cellWidth, sheet->cellHeight) / 3.0f);
    sprite->SetFrame(RandomFrame(*sheet), false);
    SetDepth(depth);
}

void Doodad::SetScale(float s) {
    if (!sprite) {
        return;
    }
    sprite->SetScaleRaw(s, s);
    // A mirrored record may carry a negative scale; the sphere takes its size.
    const AnimationSheet& sheet = *sprite->sheet;
    // A 96 by 60 cell at scale -2 gives a radius of 40.
    physics->SetRadius(std::min(sheet.cellWidth, sheet.cellHeight) * std::fabs(s) / 3.0f);
}

void Doodad::SetRotation(float degrees) {
    orientation.FromAngle(orientation.angle + degrees);
    if (sprite) {
        sprite->SetOrientation(orientation);
    }
}

void Doodad::SetFlipped(bool flipped) {
    if (flipped && sprite) {
        sprite->FlipHorizontal();
    }
}

void Doodad::SetFrame(int frame) {
    if (sprite) {
        sprite->SetFrame(frame, false);
    }
}

bool Doodad::Render() {
    if (!sprite || !objects::HeroNearOnY(position)) {
        return false;
    }
    objects::Queue(*sprite);
    return true;
}

SpawnPoint::SpawnPoint(float d) {
    SetDepth(d);
}

SpawnPoint::~SpawnPoint() {
    if (gEntityManager) {
        // Leaves the draw set before the sprite goes, so that no draw pass finds a spawn point
        // already taken apart.
        gEntityManager->RemoveFromDrawSet(this);
    }
    sprite.reset();
}

void SpawnPoint::SetDepth(float d) {
    depth = d;
    if (!sprite) {
        return;
    }
    DepthTint t = DepthTint::Of(d);
    // The alpha follows the depth for every spawn point, while a doodad does this only when faded.
    sprite->SetColor(Argb(t.i, t.i, t.g, 255u));
    objects::PlaceAtDepth(*sprite, d);
}

void SpawnPoint::SetTexture(AnimationSheet* sheet) {
    if (!sheet) {
        DebugPrint("SpawnPoint: its texture did not load; it stays unmarked");
        return;
    }
    sprite = objects::MakeSprite(sheet, 0);
    sprite->SetFrame(RandomFrame(*sheet), false);
    SetDepth(depth);
    if (gEntityManager) {
        // A spawn point makes no physics body, so it is entered in the draw set directly.
        gEntityManager->AddToDrawSet(this);
    }
}

void SpawnPoint::SetPosition(const Vec3& p) {
    position = p;
    if (sprite) {
        sprite->SetPosition(p);
    }
}

bool SpawnPoint::Render() {
    if (!sprite || !objects::HeroNearOnY(position)) {
        return false;
    }
    objects::Queue(*sprite);
    return true;
}

namespace {

Entity* MakeSceneryDoodad(float depth, bool solid, AnimationSheet* sheet) {
    Doodad* d = gEntityManager->SpawnDoodad(depth, solid);
    if (d) {
        d->SetTexture(sheet);
    }
    return d;
}

// The entity must be a doodad from MakeSceneryDoodad, because the cast is unchecked. Shape it
// once: SetRotation adds to the current angle, so a second pass would turn it further.
void ShapeSceneryDoodad(Entity* entity, const SceneryShape& shape) {
    auto* d = static_cast<Doodad*>(entity);
    d->SetPosition(shape.position);
    d->SetRotation(shape.turn);
    d->SetScale(shape.scale);
    d->SetFlipped(shape.mirror);
    d->SetFade(shape.fade);
    if (shape.fade) {
        d->SetDepth(d->depth);  // the tint again, now with the faded alpha
    }
    // A negative frame keeps the random one that SetTexture picked.
    if (shape.frame >= 0) {
        d->SetFrame(shape.frame);
    }
}

}  // namespace

SceneryMaker DoodadSceneryMaker() {
    return SceneryMaker{&MakeSceneryDoodad, &ShapeSceneryDoodad};
}
