/*
 * Runs a crystal on one countdown that warming and regrowth share. A hero's touch sets it in
 * OnCollide, and Update counts it down and clears the collected flag at zero. Until then a crystal
 * that is not collected changes the temperature of a hero in reach.
 */
#include "world/objects/Crystal.h"

#include <cmath>

#include "render/AnimationSheet.h"
#include "render/Sprite.h"
#include "world/PhysicsBody.h"
#include "world/PlayerState.h"
#include "world/objects/ObjectCommon.h"

Crystal::Crystal(float d) {
    depth = d;
    physics = MakeParkedBody(this, 0, false);
}

int Crystal::GetTypeId() {
    switch (sprite ? sprite->frame : -1) {
        case 0:
            return SAVE_CRYSTAL_RED;
        case 1:
            return SAVE_CRYSTAL_BLUE;
        case 2:
            return SAVE_CRYSTAL_FIRE;
        default:
            return SAVE_CRYSTAL_ICE;
    }
}

void Crystal::SetTexture(AnimationSheet* sheet) {
    objects::TakePicture("Crystal", sheet, 0, depth, physics.get(), sprite);
}

void Crystal::Spin(float dt) {
    // fmod keeps the sign of the angle, so a negative spin rate needs the extra turn below to stay
    // within 0 to 360: -10 becomes 350.
    float angle = std::fmod(orientation.angle + spinRate * dt, 360.0f);
    if (angle < 0.0f) {
        angle += 360.0f;
    }
    orientation.FromAngle(angle);
    if (sprite) {
        sprite->SetOrientation(orientation);
    }
}

bool Crystal::OnCollide(Entity* other) {
    if (!other || other->GetCategory() != kCategoryHero) {
        return false;
    }
    // A warming crystal returns before the pickup code, so another touch just sets the countdown
    // back to its full eight seconds.
    if (heatSource != 0.0f) {
        timer = kWarmingTime;
        return false;
    }
    if (collected || !gPlayerState) {
        return false;
    }
    if (fireKind != 0.0f) {
        gPlayerState->AddFireShard();
    } else {
        gPlayerState->AddIceCrystal();
    }
    collected = true;
    timer = kRegrowTime;
    return false;
}

void Crystal::Update(float dt) {
    Spin(dt);
    timer -= dt;
    if (timer <= 0.0f) {
        timer = 0.0f;
        collected = false;
        return;
    }
    if (!collected && gPlayerState && objects::Distance(gPlayerState->HeroPosition, position) < kReach) {
        gPlayerState->AddTemperature(dt * temperatureRate);
    }
}

bool Crystal::Render() {
    return !collected && PlacedObject::Render();
}
