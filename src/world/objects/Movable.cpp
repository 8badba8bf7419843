/*
 * Moves a loose object between drifting, cruising, being carried and being released to a gate.
 * OnCollide only notes the hero's touch, and the next Update turns it into a pick-up if the mouse
 * is held close enough. While carried, the object is set to the hero's mouth; otherwise its
 * physics body leads and FollowBody copies the position to the sprite. A running lifetime ends in
 * Kill, and Update then does nothing more.
 */
#include "world/objects/Movable.h"

#include <cmath>

#include "render/AnimationSheet.h"
#include "render/Sprite.h"
#include "world/PhysicsBody.h"
#include "world/PlayerState.h"
#include "world/WorldMouse.h"
#include "world/objects/ObjectCommon.h"

float UseCarriedItem(Entity* item) {
    if (auto* m = dynamic_cast<Movable*>(item)) {
        m->Use();
    }
    return 0.0f;
}

Movable::Movable(float d) {
    depth = d;
    physics = MakeLiveBody(this);
}

void Movable::SetTexture(AnimationSheet* sheet) {
    objects::TakePicture("Movable", sheet, 0, depth, physics.get(), sprite);
}

void Movable::PlaceBody(const Vec3& p) {
    physics->SetPosition(p);
}

void Movable::SetVelocity(const Vec3& v) {
    if (carried || released) {
        return;
    }
    if (physics) {
        physics->SetLinearVelocity(v);
    }
    cruiseSpeed = v.Length();
}

Movable* Movable::Release(const Vec3& point) {
    if (physics) {
        physics->SetPosition(point);
        physics->SetLinearVelocity(Vec3());
    }
    carried = false;
    released = true;
    if (expires) {
        lifetime = kFadeTime;
        return nullptr;
    }
    return this;
}

bool Movable::OnCollide(Entity* other) {
    if (!other) {
        return false;
    }
    int category = other->GetCategory();
    // A carried object ignores scenery, but gates still stop it until it is released.
    if (!carried) {
        if (category == kCategoryHero) {
            heroTouched = true;
        } else if (category == kCategoryScenery) {
            return true;
        }
    }
    if (category == kCategoryGateway) {
        return !released;
    }
    return false;
}

bool Movable::StepLifetime(float dt) {
    if (lifetime > 0.0f) {
        lifetime -= dt;
        if (lifetime <= 0.0f) {
            // An expired lifetime is marked as -1, since 0 stands for no time limit and QueueFaded
            // would then leave the alpha alone.
            lifetime = -1.0f;
            Kill();
        }
    }
    return !dead;
}

void Movable::FollowBody() {
    if (!physics || !physics->OdeBody()) {
        return;
    }
    physics->GetPosition(position);
    // Keeps the object in the plane: z goes back to 0 in the body as well as in the copy.
    position.z = 0.0f;
    physics->SetPosition(position);
    if (sprite) {
        sprite->SetPosition(position);
    }
    Vec3 v;
    physics->GetLinearVelocity(v);
    if (!cruising) {
        velocity = v;
        // Drag works per call: a speed of 100 becomes 95, then 90.25.
        physics->SetLinearVelocity(Vec3(v.x * kDrag, v.y * kDrag, v.z * kDrag));
        return;
    }
    // A head-on contact can stop a cruiser dead: it keeps its last heading (or +x) instead of
    // dividing by a zero speed.
    float length = v.Length();
    if (length > 1e-6f) {
        // While cruising, velocity holds a unit heading: a body moving at (3, 4) with a cruising
        // speed of 40 is set to (24, 32).
        velocity = Vec3(v.x / length, v.y / length, v.z / length);
    } else if (!(velocity.Length() > 1e-6f)) {
        velocity = Vec3(1.0f, 0.0f, 0.0f);
    }
    physics->SetLinearVelocity(
        Vec3(velocity.x * cruiseSpeed, velocity.y * cruiseSpeed, velocity.z * cruiseSpeed));
}

void Movable::PickUp() {
    gPlayerState->Dragging = true;
    gPlayerState->DraggedItem = this;
    gPlayerState->DragCallback = UseCarriedItem;
    carried = true;
    // Counts the right button as already used, so one held during the pick-up spits nothing until
    // it is let go and pressed again.
    rightLatch = true;
    if (sprite) {
        sprite->SetScale(0.5f, 0.5f);
    }
}

bool Movable::SitInMouth() {
    objects::HeroPose pose;
    if (!objects::GetHeroPose(pose)) {
        return false;
    }
    SetPosition(pose.mouth);
    if (sprite) {
        sprite->SetOrientation(pose.orientation);
    }
    return true;
}

void Movable::Spit() {
    objects::HeroPose pose;
    if (!objects::GetHeroPose(pose)) {
        return;
    }
    gPlayerState->DragCallback = nullptr;
    SetPosition(pose.mouth);
    if (physics) {
        // Goes straight to the body, because SetVelocity ignores calls while carried is still set.
        physics->SetLinearVelocity(Vec3(pose.facing.x * kSpitSpeed, pose.facing.y * kSpitSpeed, 0.0f));
    }
    carried = false;
    if (sprite) {
        sprite->SetScale(1.0f, 1.0f);
    }
}

void Movable::Carry() {
    bool right = objects::MouseHeld(1);
    if (!right) {
        rightLatch = false;
    } else if (!rightLatch && !released) {
        Spit();
    }
    SitInMouth();
}

void Movable::Update(float dt) {
    if (!StepLifetime(dt)) {
        return;
    }
    if (!carried) {
        FollowBody();
    }
    if (heroTouched && !released && !cruising) {
        if (gPlayerState && objects::MouseHeld(0) && !gPlayerState->Dragging &&
            objects::Distance(WorldMouse, position) < kPickReach) {
            PickUp();
        }
        // A touch lasts one update, so a later click needs a new contact with the hero.
        heroTouched = false;
        return;
    }
    if (carried && gPlayerState) {
        Carry();
    }
}

void Movable::QueueFaded() {
    if (lifetime != 0.0f && released) {
        // Three seconds left gives 255 and 1.5 gives 128, so a fade that starts at kFadeTime
        // begins opaque.
        long a = std::lround(lifetime * 85.0f);
        uint32_t alpha = a < 0 ? 0u : a > 255 ? 255u : static_cast<uint32_t>(a);
        sprite->SetColor(alpha << 24 | 0x00FFFFFFu);
    }
    objects::PlaceAtDepth(*sprite, depth);
    objects::Queue(*sprite);
}

bool Movable::Render() {
    if (!sprite) {
        return false;
    }
    if (carried) {
        objects::PlaceAtDepth(*sprite, depth);
        objects::Queue(*sprite);
        return true;
    }
    if (!objects::HeroNearOnY(position)) {
        return false;
    }
    QueueFaded();
    return true;
}
