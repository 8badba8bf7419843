/*
 * Moves a shot at constant speed, deals its hits and fades it out, and holds the two freezes a
 * shot can leave on a creature. Update reads the velocity the physics left on the body, keeps its
 * heading and writes it back at full speed, so a bounce turns a shot without slowing it. OnCollide
 * and an expired life both end in Kill, which starts the fade that Render draws and IsDead waits
 * for. The freezes run in phases that share one state slot: 0 saves, 1 applies, 2 restores.
 */
#include "world/effects/Projectile.h"

#include <algorithm>
#include <cmath>

#include "base/Hooks.h"
#include "base/Random.h"
#include "render/AnimationSheet.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/SpriteBatch.h"
#include "world/PhysicsBody.h"
#include "world/PlayerState.h"
#include "world/creatures/Creature.h"

namespace {

constexpr float kRadiusPerDiagonal = 0.2857143f;
constexpr float kDrawRange = 450.0f;
// Below this a vector has no direction worth dividing by.
constexpr float kNoDirection = 1e-6f;

// A negative id means no sound, which is what both sound fields start as.
void Play(int32_t id) {
    if (id >= 0 && gHooks.PlaySample) {
        gHooks.PlaySample(id);
    }
}

// The clamp matters because a life just past its end gives a negative alpha: -0.01 s gives -20,
// drawn as 0.
uint32_t WhiteWithAlpha(int alpha) {
    return (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24) | 0x00FFFFFFu;
}

// Degrees from +x towards -y: (1, 0) gives 90 - 90 = 0, while (0, 1) gives 0 - 90 = -90, wrapped
// to 270.
float HeadingOf(const Vec3& d) {
    float heading = std::atan2(d.x, d.y) * 57.29578f - 90.0f;
    if (heading > 360.0f) {
        heading -= 360.0f;
    } else if (heading < 0.0f) {
        heading += 360.0f;
    }
    return heading;
}

}  // namespace

Projectile::Projectile(float layer, bool hostileToHero) : hostile(hostileToHero) {
    depth = layer;
    bool doubled = Random::Range(1, 10) == 1;
    // A roll of 9 does 9 damage, or 18 when doubled.
    damage = static_cast<float>(Random::Range(5, 12)) * (doubled ? 2.0f : 1.0f);
    phys = MakeLiveBody(this);
}

Projectile::~Projectile() {
    sprite.reset();
    // Inside a collision the physics frees the sphere once the pass is over.
    phys.reset();
}

void Projectile::SetTexture(AnimationSheet* sheet) {
    if (!sheet) {
        return;
    }
    sprite = CreateSprite(Vec3(position.x, position.y, 0.0f), sheet);
    sprite->SetFrame(0, false);
    if (phys) {
        // A cell of 30 by 40 has a diagonal of 50, so the sphere's radius is about 14.3.
        phys->SetRadius(
            std::sqrt(sheet->cellWidth * sheet->cellWidth + sheet->cellHeight * sheet->cellHeight) *
            kRadiusPerDiagonal);
    }
    sprite->position.z = depth;
    sprite->ApplyDepth();
}

void Projectile::TurnSpriteTo(const Vec3& d) {
    if (sprite) {
        Orientation o;
        o.FromAngle(HeadingOf(d));
        sprite->SetOrientation(o);
    }
}

void Projectile::SetDirection(const Vec3& d) {
    float length = d.Length();
    // Written as a negation so that a NaN length is refused too; it would otherwise spread into
    // the direction and the body's velocity.
    if (!(length > kNoDirection) || !std::isfinite(length)) {
        return;
    }
    direction = Vec3(d.x / length, d.y / length, d.z / length);
    if (phys && phys->OdeBody()) {
        phys->SetLinearVelocity(Vec3(direction.x * speed, direction.y * speed, direction.z * speed));
    }
    TurnSpriteTo(direction);
    // Remembered so that Update turns the sprite again only after a change of heading, and has a
    // heading to fall back on if the body stops.
    lastDirection = direction;
}

void Projectile::MakeStatic() {
    solidOnHit = true;
    // From here on SetPosition changes only the drawn position; the collider stays where it is
    // parked below.
    isStatic = true;
    if (!phys) {
        return;
    }
    phys->SetPosition(position);
    // Parking destroys the ODE body and leaves the record without one, so nothing frees it twice.
    phys->SetParked(true);
    phys->MoveParked(position);
}

void Projectile::SetPosition(const Vec3& p) {
    position = p;
    if (phys && !isStatic) {
        phys->SetPosition(p);
    }
}

void Projectile::Kill() {
    // Update calls this on each step once life is below zero, so restarting the timer here would
    // keep the fade from ending. With a fadeTime of 0 the projectile is dead at once.
    if (!fading) {
        fading = true;
        fadeTimer = fadeTime;
    }
}

void Projectile::Update(float dt) {
    if (fading) {
        fadeTimer -= dt;
    }
    bool bodied = phys && phys->OdeBody();
    if (!isStatic && bodied) {
        phys->GetPosition(position);
        // Flight is kept in the z = 0 plane: any drift the physics adds is removed from the
        // position here and from the velocity below.
        position.z = 0.0f;
        phys->SetPosition(position);
    }
    if (speed > 0.0f && bodied) {
        Vec3 v;
        phys->GetLinearVelocity(v);
        v.z = 0.0f;
        float length = v.Length();
        // A body left at (300, -100) by a bounce has length 316, so its heading is (0.949, -0.316)
        // and at speed 415.3 it goes on at about (394, -131).
        if (length > kNoDirection && std::isfinite(length)) {
            velocity = Vec3(v.x / length, v.y / length, 0.0f);
            if (velocity.x != lastDirection.x || velocity.y != lastDirection.y ||
                velocity.z != lastDirection.z) {
                lastDirection = velocity;
                TurnSpriteTo(velocity);
            }
        } else {
            // Stopped dead (a head-on contact): go on the way it last went.
            velocity = lastDirection;
        }
        phys->SetLinearVelocity(Vec3(velocity.x * speed, velocity.y * speed, velocity.z * speed));
    }
    life -= dt;
    if (life < 0.0f) {
        Kill();
    }
}

bool Projectile::Render() {
    if (fading && fadeTime == 0.0f) {
        return false;
    }
    // Only the vertical distance to the hero counts; without a player state it is 0 and the sprite
    // is drawn.
    float heroY = gPlayerState ? gPlayerState->HeroPosition.y : position.y;
    if (!sprite || std::fabs(heroY - position.y) >= kDrawRange) {
        return false;
    }
    sprite->SetPosition(position);
    sprite->position.z = depth;
    sprite->ApplyDepth();
    // Dims over the last eighth of a second: 0.125 s left gives 250, 0.05 s gives 100. A running
    // fade overrides this colour below.
    if (life < 0.125f) {
        sprite->SetColor(WhiteWithAlpha(static_cast<int>(std::trunc(life * 2000.0f))));
    }
    if (fading) {
        if (fadeTimer <= 0.0f) {
            return false;
        }
        sprite->SetColor(WhiteWithAlpha(static_cast<int>(std::trunc(fadeTimer / fadeTime * 255.0f))));
    }
    if (RendererInstance && RendererInstance->GetSpriteBatch()) {
        RendererInstance->GetSpriteBatch()->AddSorted(sprite.get());
    }
    return true;
}

bool Projectile::IsTarget(int category) const {
    if (hostile) {
        return category == kCategoryHero || category == kCategoryFriend;
    }
    return category == kCategoryHostile || category == kCategoryFoodFish;
}

bool Projectile::OnCollide(Entity* other) {
    // A fading projectile hits nothing more, so one that stops on its first hit does its damage
    // once.
    if (fading || !other) {
        return false;
    }
    int category = other->GetCategory();
    if (IsTarget(category)) {
        if (stopsOnHit) {
            Play(hitSound);
            Kill();
        }
        // Null for a target that is not a Creature. The hero's damage goes through gPlayerState
        // and does not need the cast.
        auto* creature = dynamic_cast<Creature*>(other);
        if (hostile && category == kCategoryHero) {
            if (gPlayerState) {
                // The sign of the heat is the element of the hit.
                int element = heat > 0.0f ? 1 : heat < 0.0f ? -1 : 0;
                // Health is changed by a signed amount, so damage 8 is passed as -8. A heat of -2
                // makes the hit element -1 and also lowers the temperature by 2.
                gPlayerState->ChangeHealth(-std::fabs(damage), position, element);
                if (heat != 0.0f) {
                    gPlayerState->AddTemperature(heat);
                }
            }
        } else if (creature && category != kCategoryFoodFish) {
            creature->TakeDamage(damage);
            if (!hostile && gPlayerState) {
                gPlayerState->LastTarget = creature;
            }
        }
        if (statusEffect && creature) {
            creature->ApplyStatusEffect(statusEffect);
        }
        return solidOnHit;
    }
    if (category == kCategoryScenery) {
        // A shot that does not stop on hits is treated at rock like a bouncing one: it lives on
        // and the contact counts as solid.
        if (stopsOnHit && !bouncesOffWalls) {
            Play(wallSound);
            Kill();
            return false;
        }
        return true;
    }
    return solidToOthers;
}

namespace {

// What phase 2 must put back on the creature.
struct FreezeState : StatusState {
    float speed = 0.0f;
    uint32_t colour = 0xFFFFFFFFu;
};

void Tint(Creature* creature, uint32_t colour) {
    if (Sprite* s = creature->GetSprite()) {
        s->SetColor(colour);
    }
}

float Freeze(Creature* creature, std::unique_ptr<StatusState>* slot, int32_t phase, float dt, float factor) {
    if (!creature || !slot) {
        return 0.0f;
    }
    if (phase == 0) {
        auto state = std::make_unique<FreezeState>();
        state->speed = creature->speed;
        if (const Sprite* s = creature->GetSprite()) {
            // The first vertex stands for the colour of the whole sprite.
            state->colour = s->GetVertices()[0].colour;
        }
        *slot = std::move(state);
        Tint(creature, kFrozenTint);
        return 3.0f;
    }
    // Fails on an empty slot or another effect's state, so phases 1 and 2 do nothing unless phase
    // 0 has run.
    auto* state = dynamic_cast<FreezeState*>(slot->get());
    if (!state) {
        return 0.0f;
    }
    if (phase == 1) {
        // Worked out from the saved speed, not the current one, so repeated steps do not compound:
        // 100 at factor 0.45 stays at 45.
        creature->speed = state->speed * factor;
        Tint(creature, kFrozenTint);
        if (creature->isHero) {
            if (gPlayerState) {
                // Scaled by dt to 5 health and 1 degree of temperature a second; a step of 0.02 s
                // takes 0.1 and 0.02.
                gPlayerState->ChangeHealth(-5.0f * dt, creature->position, -1);
                gPlayerState->AddTemperature(-dt);
            }
        } else if (creature->GetCategory() == kCategoryHostile) {
            creature->TakeDamage(-5.0f * dt);
        }
    } else if (phase == 2) {
        // Restore first, reset last: state points into the slot and dies with it.
        creature->speed = state->speed;
        Tint(creature, state->colour);
        slot->reset();
    }
    return 0.0f;
}

}  // namespace

float FreezeIceBreath(Creature* creature, int, std::unique_ptr<StatusState>* slot, int32_t phase, float dt) {
    return Freeze(creature, slot, phase, dt, 0.45f);
}

float FreezeIceShard(Creature* creature, int, std::unique_ptr<StatusState>* slot, int32_t phase, float dt) {
    // The milder of the two: a speed of 100 drops to 65, against 45 for the breath.
    return Freeze(creature, slot, phase, dt, 0.65f);
}
