/*
 * Counts down in Update and, at zero, adds a Movable to the entity manager that drifts from the
 * vent at a fixed speed in a random direction.
 */
#include "world/objects/HeatVent.h"

#include <cmath>

#include "base/Random.h"
#include "render/AnimationSheet.h"
#include "render/Sprite.h"
#include "world/EntityManager.h"
#include "world/PhysicsBody.h"
#include "world/objects/Movable.h"
#include "world/objects/ObjectCommon.h"

Vec3 BubbleVelocity(int first, int second, float speed) {
    float a = static_cast<float>(first);
    float b = static_cast<float>(second);
    float length = std::sqrt(a * a + b * b);
    if (length == 0.0f) {
        return Vec3(speed, 0.0f, 0.0f);
    }
    // Draws of 30 and 40 have length 50 and, at speed 40, give x 32 and y 24: they set the
    // direction, not the speed.
    return Vec3(b / length * speed, a / length * speed, 0.0f);
}

HeatVent::HeatVent(float d) {
    depth = d;
    physics = MakeParkedBody(this, kPhysicsKindScenery, false);
}

void HeatVent::SetTexture(AnimationSheet* sheet) {
    objects::TakePicture("HeatVent", sheet, 1, depth, physics.get(), sprite);
}

void HeatVent::Emit() {
    if (!gEntityManager) {
        return;
    }
    AnimationSheet* sheet = GetSheet("Textures/icelife.png", 1, 1, false);
    auto* bubble = new Movable(20.0f);
    gEntityManager->Add(bubble);
    bubble->SetTexture(sheet);
    bubble->SetPosition(position);
    int a = Random::Range(-200, 200);
    int b = Random::Range(-200, 200);
    // SetVelocity also records the speed that a cruising Movable restores as it follows its body.
    bubble->SetVelocity(BubbleVelocity(a, b, kBubbleSpeed));
    bubble->cruising = true;
    bubble->lifetime = kBubbleLife;
}

void HeatVent::Update(float dt) {
    emitTimer -= dt;
    if (emitTimer > 0.0f) {
        return;
    }
    // Restarts in full, so one long frame gives one bubble and not several.
    emitTimer = kEmitInterval;
    Emit();
}
