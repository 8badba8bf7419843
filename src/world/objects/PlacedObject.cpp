/*
 * Draws, moves and tears down an object that stands at one point, keeping its sphere and sprite in
 * step with position.
 */
#include "world/objects/PlacedObject.h"

#include "render/Sprite.h"
#include "world/PhysicsBody.h"
#include "world/objects/ObjectCommon.h"

PlacedObject::~PlacedObject() {
    sprite.reset();
    physics.reset();
}

bool PlacedObject::Render() {
    if (!sprite || !objects::HeroNearOnY(position)) {
        return false;
    }
    // Applied again at each draw, so a changed depth shows the next time the object is drawn.
    objects::PlaceAtDepth(*sprite, depth);
    objects::Queue(*sprite);
    return true;
}

void PlacedObject::SetPosition(const Vec3& p) {
    position = p;
    if (physics) {
        PlaceBody(p);
    }
    if (sprite) {
        sprite->SetPosition(p);
    }
}

// Needs physics to be set; SetPosition tests it before calling.
void PlacedObject::PlaceBody(const Vec3& p) {
    physics->MoveParked(p);
}
