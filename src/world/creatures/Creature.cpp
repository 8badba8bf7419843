/*
 * Moves, steers, animates and draws a creature, and keeps its speech, damage and status effects.
 * Update counts the timers down, hands the hero to UpdateHero, and for the others animates, reads
 * the physics body back, steers toward moveTarget and applies velocity and forces. MoveTo and
 * ForceMoveTo only set the target and state that a later Update acts on. Render sets
 * drawnThisFrame, and the next Update animates and leaves bubbles only when it is set. Speech
 * timers live in the creatures but are counted down through a shared set of pointers.
 */
#include "world/creatures/Creature.h"

#include <cmath>

#include "base/Hooks.h"
#include "base/Random.h"
#include "base/SoundId.h"
#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/SpriteBatch.h"
#include "world/PhysicsBody.h"
#include "world/PlayerState.h"
#include "world/WorldEffects.h"

// Holds raw pointers into living creatures, which TickSpeechCooldowns writes through, so a
// creature must take its own out before it dies.
std::set<float*> SpeechCooldowns;

namespace {

// The steering compares this with the cosine of the angle to the target: 0.9999 is within about
// 0.8 degrees, and with the snap margin taken off, 0.9699 is within about 14.
constexpr float kAlignedThreshold = 0.9999f;
constexpr float kSnapMargin = 0.03f;
constexpr float kSnapTurnRate = 60.0f;
constexpr float kBubbleSpacing = 0.15f;
// Two sevenths: a cell of 30 by 40 has a diagonal of 50 and gets a radius of about 14.3.
constexpr float kRadiusPerDiagonal = 0.2857143f;
constexpr float kDrawRange = 450.0f;

bool IsZero(const Vec3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

Vec3 Scaled(const Vec3& v, float s) {
    return Vec3(v.x * s, v.y * s, v.z * s);
}

// Which way to turn toward a direction given in the creature's own frame.
float SideOf(const Vec3& local) {
    return local.y < 0.0f ? 1.0f : -1.0f;
}

}  // namespace

Creature::Creature(float d) {
    depth = d;
    orientation.FromAngle(0.0f);
    // Points into this same object, so a memberwise copy would go on watching the first creature's
    // health.
    triggerHealth = &health;
    phys = MakeLiveBody(this);
}

Creature::~Creature() {
    sprite.reset();
    phys.reset();
    // A forced line registers the timer even at zero, so it is always taken out.
    UnregisterSpeechCooldown();
    waypoints.clear();
}

void Creature::UnregisterSpeechCooldown() {
    SpeechCooldowns.erase(&speechCooldown);
}

void TickSpeechCooldowns(float dt) {
    for (auto it = SpeechCooldowns.begin(); it != SpeechCooldowns.end();) {
        **it -= dt;
        if (**it <= 0.0f) {
            // erase returns the next entry, so the iterator is not advanced again. The timer
            // itself stays at or just below zero, which the speech tests read as ready.
            it = SpeechCooldowns.erase(it);
        } else {
            ++it;
        }
    }
}

// A line that comes while the last one's timer runs is dropped, not queued.
void Creature::Say(std::string_view text, uint32_t colour) {
    if (speechCooldown > 0.0f) {
        return;
    }
    speechCooldown = 2.5f;
    SpeechCooldowns.insert(&speechCooldown);
    Effects().CreatureLine(position, text, colour);
}

void HeroSay(std::string_view text, int32_t bubbleFrame, bool forced) {
    Creature* hero = gPlayerState ? gPlayerState->Hero : nullptr;
    if (!hero) {
        return;
    }
    if (hero->speechCooldown > 0.0f && !forced) {
        return;
    }
    if (!forced) {
        hero->speechCooldown = 2.8f;
    }
    // A forced line leaves the timer as it was, perhaps at zero; the next tick then just removes
    // the entry. Inserting a pointer already in the set does nothing.
    SpeechCooldowns.insert(&hero->speechCooldown);
    Effects().HeroLine(hero->position, text, bubbleFrame);
    if (gHooks.PlaySample) {
        gHooks.PlaySample(kSoundChatBubble);
    }
}

// True only when the creature was heading into scenery. Either kind of contact sets knockTimer,
// and while it runs Update does not overwrite the body's velocity with the swimming speed.
bool Creature::OnCollide(Entity* other) {
    if (!other) {
        return false;
    }
    int category = other->GetCategory();
    if (category == kCategoryScenery) {
        const Vec3* at = other->GetPosition();
        // At rest there is no heading, and a wall at the very centre has no side: no contact.
        if (!at || IsZero(velocity)) {
            return false;
        }
        Vec3 d(at->x - position.x, at->y - position.y, at->z - position.z);
        if (IsZero(d)) {
            return false;
        }
        d.Normalize();
        // A copy, so the real velocity keeps its length.
        Vec3 v = velocity;
        v.Normalize();
        // Only the sign matters: moving along +x with the wall's centre at +x gives 1 and a
        // contact, while moving away gives -1 and none.
        if (d.x * v.x + d.y * v.y + d.z * v.z > 0.0f) {
            knockTimer = 0.5f;
            return true;
        }
        return false;
    }
    if (category == kCategoryHostile) {
        knockTimer = 0.15f;
    }
    return false;
}

void Creature::ReadBody() {
    if (!phys || !phys->OdeBody()) {
        return;
    }
    phys->GetPosition(position);
    position.z = 0.0f;
    // The flattened position goes back into the body, or the body would keep any drift out of the
    // plane.
    phys->SetPosition(position);
    phys->GetLinearVelocity(velocity);
    velocity.z = 0.0f;
    float length = velocity.Length();
    if (length > kMaxCreatureSpeed) {
        // Scaling the whole vector keeps the heading. Only the field is capped here; Update writes
        // it to the body afterwards.
        velocity = Scaled(velocity, kMaxCreatureSpeed / length);
    }
}

void Creature::LeaveBubble() {
    bubbleTimer = kBubbleSpacing;
    Effects().Bubble(depth, position);
}

void Creature::Update(float dt) {
    bubbleTimer -= dt;
    castSoundTimer -= dt;
    TickStatusEffects(statusEffects, dt);
    UpdateTriggers(dt);
    knockTimer -= dt;
    // The hero shares the timers, effects and triggers above, and nothing below.
    if (isHero) {
        UpdateHero(dt);
        return;
    }
    Animate(dt);
    if (sprite) {
        sprite->SetOrientation(orientation);
    }

    // Without a body the creature still turns and changes state, but no velocity or force is
    // applied.
    bool bodied = phys && phys->OdeBody();
    ReadBody();
    if (camera) {
        camera->CenterOn(position);
    }
    if (bodied) {
        phys->SetLinearVelocity(velocity);
        // Drag grows with speed, by a factor from 9.22 up to 13.22 when extraDrag is 1. The
        // extraDrag used here is the one left by an earlier step, since this step sets it further
        // down.
        phys->AddForce(Scaled(velocity, -9.22f - 4.0f * extraDrag));
    }

    if (moveState == MoveState::Stopped) {
        if (waypoints.empty()) {
            // With nowhere to go the step ends here, so the flag is cleared here as well as at the
            // end.
            drawnThisFrame = false;
            return;
        }
        moveTarget = waypoints.front();
        waypoints.pop_front();
        moveState = MoveState::Turning;
    }

    Vec3 toTarget(moveTarget.x - position.x, moveTarget.y - position.y, moveTarget.z - position.z);
    float distance = toTarget.Length();
    // A target at the very position gives no direction; the steering then turns on the spot.
    Vec3 dir = distance > 0.0f ? Scaled(toTarget, 1.0f / distance) : Vec3();

    if (SteerToward(dir, dt, turnRate, kAlignedThreshold, true, nullptr)) {
        // With stopOnArrival set the creature only turns on the spot: it stops once aligned and is
        // never given speed or thrust.
        if (stopOnArrival) {
            moveState = MoveState::Stopped;
            stopOnArrival = false;
            return;
        }
        currentThrust = thrust;
        speedCapFactor = 1.0f;
        extraDrag = 0.0f;
        // The state test leaves a bubble when cruising begins, not on each cruising step; the
        // turning branch does the same.
        if (drawnThisFrame && moveState != MoveState::Cruising && bubbleTimer <= 0.0f) {
            LeaveBubble();
        }
        moveState = MoveState::Cruising;
        // Until the knock runs out the body keeps the velocity the collision gave it.
        if (knockTimer <= 0.0f && bodied) {
            phys->SetLinearVelocity(Scaled(facing, speed));
        }
    } else {
        if (stopOnArrival) {
            moveState = MoveState::Turning;
            return;
        }
        if (!swimsWhileTurning) {
            if (bodied) {
                phys->AddForce(Scaled(velocity, -30.0f));
            }
            extraDrag = 1.0f;
        } else if (knockTimer <= 0.0f && bodied) {
            phys->SetLinearVelocity(Scaled(facing, speed));
        }
        speedCapFactor = 0.1f;
        if (drawnThisFrame && moveState != MoveState::Turning && bubbleTimer <= 0.0f) {
            LeaveBubble();
        }
        moveState = MoveState::Turning;
    }

    // These bands override the cap and drag chosen by the steering. At 50 the cap is 0.3 and the
    // drag 0.5; at 30 both tests pass and the second wins with 0.1 and 1. At 20 or nearer neither
    // applies.
    if (distance > 20.0f && distance <= 60.0f) {
        speedCapFactor = 0.3f;
        extraDrag = 0.5f;
    }
    if (distance > 20.0f && distance <= 40.0f) {
        speedCapFactor = 0.1f;
        extraDrag = 1.0f;
        // Within 40 a waypoint counts as reached, so the path moves on early, and without another
        // waypoint the creature stops short of the target.
        if (!waypoints.empty()) {
            moveTarget = waypoints.front();
            waypoints.pop_front();
        } else {
            moveState = MoveState::Stopped;
        }
    }

    if ((moveState == MoveState::Cruising || swimsWhileTurning) &&
        speed * speedCapFactor > velocity.Length() && bodied) {
        // Thrust is added only below the capped speed: with speed 100 and a factor of 0.3, only
        // under 30. The velocity compared is the one read from the body earlier in this step.
        phys->AddForce(Scaled(facing, currentThrust));
    }
    drawnThisFrame = false;
}

// Turns one step toward dir, a unit vector or zero, and returns true when already aligned or when
// this step swung past it. aligned may be null; it is only ever set to true, so the caller must
// clear it first.
bool Creature::SteerToward(const Vec3& dir, float dt, float rate, float threshold, bool snap, bool* aligned) {
    float step = rate;
    if (IsZero(dir)) {
        // No direction: never aligned, and the turn goes the negative way.
        orientation.RotateBy(step * dt * -1.0f);
        facing = orientation.ApplyToVector(Vec3(1.0f, 0.0f, 0.0f));
        facing.Normalize();
        return false;
    }
    // In the creature's own frame x is the cosine of the angle to dir and the sign of y tells its
    // side.
    Vec3 local = orientation.TransformVector(dir);
    if (threshold < local.x && local.x <= 1.0f) {
        if (aligned) {
            *aligned = true;
        }
        return true;
    }
    if (snap && threshold - kSnapMargin < local.x && local.x <= 1.0f) {
        if (aligned) {
            *aligned = true;
        }
        // Close to the goal the turn speeds up for this step, and aligned is set even if the
        // return value is still false.
        step = kSnapTurnRate;
    }
    float side = SideOf(local);
    orientation.RotateBy(step * dt * side);
    facing = orientation.ApplyToVector(Vec3(1.0f, 0.0f, 0.0f));
    facing.Normalize();
    Vec3 after = orientation.TransformVector(dir);
    // A changed side means the turn crossed the direction. Counting that as done keeps a fast turn
    // from swinging back and forth over a narrow threshold.
    return SideOf(after) != side;
}

// The alignment test of SteerToward without the turning. With a threshold of 0.9999, a cosine of
// 0.98 passes only when snap is set.
bool Creature::Faces(const Vec3& dir, float threshold, bool snap) const {
    if (IsZero(dir)) {
        return false;
    }
    Vec3 local = orientation.TransformVector(dir);
    if (local.x > 1.0f) {
        return false;
    }
    return threshold < local.x || (snap && threshold - kSnapMargin < local.x);
}

void Creature::MoveTo(const Vec3& p) {
    if (busy) {
        return;
    }
    // While this is positive, ForceMoveTo is refused unless the creature is busy.
    commandTimer = 3.7f;
    waypoints.clear();
    moveTarget = p;
    moveState = MoveState::Turning;
}

void Creature::ForceMoveTo(const Vec3& p) {
    if (!(commandTimer <= 0.0f || busy)) {
        return;
    }
    // Makes Update turn the creature toward p and then stop, rather than swim there.
    stopOnArrival = true;
    waypoints.clear();
    moveTarget = p;
    moveState = MoveState::Turning;
}

int Creature::ShownFrame() const {
    return sprite ? sprite->frame : -1;
}

void Creature::ShowFrame(int frame) {
    if (sprite) {
        sprite->SetFrame(frame, false);
    }
}

void Creature::Animate(float dt) {
    // Off screen the animation timers stand still, so a run resumes where it left off. Idle,
    // stroke and attack are handled in that order, and the last to show a frame wins.
    if (!drawnThisFrame || !sprite) {
        return;
    }
    // The part of a half-second run within its current quarter.
    auto quarter = [](float t) { return t > 0.25f ? t - 0.25f : t; };

    // Idling starts only from the rest frame, so it does not cut into another run.
    if (moveState == MoveState::Stopped && idleTimer <= 0.0f && ShownFrame() == restFrame) {
        ShowFrame(idleFirst);
        idleTimer = 0.5f;
    }
    if (idleTimer > 0.0f) {
        float t = idleTimer - dt * idleRate;
        idleTimer = t;
        if (t <= 0.0f) {
            idleTimer = 0.0f;
            ShowFrame(restFrame);
        } else if (t <= 0.5f) {
            // The timer falls from 0.5; the first half plays forward and the second runs back down
            // to rest. With idleCount 5, t = 0.375 gives e = 0.125 and idleFirst + 2, and t =
            // 0.125 gives restFrame + 3.
            float e = quarter(t);
            if (t <= 0.25f) {
                ShowFrame(restFrame + 1 + static_cast<int>(std::trunc((idleCount - 1) * 4.0f * e)));
            } else {
                ShowFrame(idleFirst + static_cast<int>(std::trunc((1.0f - 4.0f * e) * idleCount)));
            }
        }
    }
    if (strokeFirst != -1 && strokeTimer > 0.0f) {
        float t = strokeTimer - dt * strokeRate;
        strokeTimer = t;
        if (t <= 0.0f) {
            strokeTimer = 0.0f;
            ShowFrame(restFrame);
        } else {
            float e = quarter(t);
            if (t <= 0.25f) {
                ShowFrame(strokeSecond + static_cast<int>(std::trunc(strokeCount * 4.0f * e)));
            } else {
                ShowFrame(strokeFirst + static_cast<int>(std::trunc((1.0f - 4.0f * e) * strokeCount)));
            }
        }
    }
    if (attackFirst != -1) {
        if (busy) {
            if (attackTimer <= 0.0f) {
                // Lifts the timer above zero so that the block below begins the run in this same
                // step.
                attackTimer += dt * attackRate;
            }
            if (attackTimer > 0.0f) {
                float t = attackTimer + dt * attackRate;
                if (t > 0.5f) {
                    // A held attack parks on its last frame with the timer at 0.5, and the branch
                    // for a creature no longer busy counts it back to rest.
                    if (attackHold) {
                        attackTimer = 0.5f;
                        ShowFrame(attackSecond + attackCount - 1);
                    } else {
                        attackTimer = 0.0f;
                        ShowFrame(restFrame);
                    }
                    // Ending the run releases the creature, and MoveTo accepts orders again.
                    busy = false;
                } else {
                    attackTimer = t;
                    // With attackCount 6, t = 0.25 gives 2.5, cut to attackFirst + 2.
                    ShowFrame(attackFirst + static_cast<int>(std::trunc(2.0f * t * (attackCount - 1))));
                }
            }
        } else if (attackHold && attackTimer > 0.0f) {
            float t = attackTimer - dt * attackRate;
            attackTimer = t;
            if (t <= 0.0f) {
                attackTimer = 0.0f;
                ShowFrame(restFrame);
            } else {
                ShowFrame(attackSecond + static_cast<int>(std::trunc((attackCount - 1) * t)));
            }
        }
    }
    // Comes last so that it sees the frame the runs above ended on; a cruising creature back at
    // rest begins its next stroke at once.
    if (moveState == MoveState::Cruising && restFrame != -1 && ShownFrame() == restFrame) {
        ShowFrame(strokeSecond);
        strokeTimer = 0.5f;
    }
}

// The fourth callback argument is the phase: 0 starts and returns the duration, 1 runs each step,
// 2 ends and undoes. The final step calls 2 instead of 1. A callback must not erase its own entry,
// which would invalidate the iterator.
void Creature::TickStatusEffects(std::map<StatusEffectCallback, StatusEffect>& effects, float dt) {
    for (auto it = effects.begin(); it != effects.end();) {
        StatusEffectCallback callback = it->first;
        StatusEffect& effect = it->second;
        effect.remaining -= dt;
        if (effect.remaining <= 0.0f) {
            callback(this, 0, &effect.state, 2, dt);
            it = effects.erase(it);
        } else {
            callback(this, 0, &effect.state, 1, dt);
            ++it;
        }
    }
}

void Creature::ApplyStatusEffect(StatusEffectCallback callback) {
    if (!callback) {
        return;
    }
    auto it = statusEffects.find(callback);
    if (it == statusEffects.end()) {
        // The entry is made before the callback runs, because the callback writes its state into
        // it. With one entry per callback, a second application renews the effect rather than
        // stacking it.
        StatusEffect& effect = statusEffects[callback];
        effect.remaining = callback(this, 0, &effect.state, 0, 0.0f);
        return;
    }
    // The old state puts back what it changed before the effect starts again from there.
    callback(this, 0, &it->second.state, 2, 0.0f);
    it->second.remaining = callback(this, 0, &it->second.state, 0, 0.0f);
}

void Creature::TakeDamage(float amount) {
    // The sign picks the resistance, cold for negative and heat for the rest, and value is the
    // loss in health. An amount of -10 against a cold resistance of 0.7 gives 3.
    float value = amount < 0.0f ? (1.0f - coldResistance) * -amount : amount * (1.0f - heatResistance);
    int r = Random::Range(0, 4);
    // Only a resistance above 0.65 can shrug off a whole hit, and then only on a roll of 0: in
    // that example 3.5 exceeds 3. The hit is dropped even when the speech timer silences the word.
    if (r == 0 && std::fabs(amount * 0.35f) > value) {
        Say("Resisted", 0xFFFFFFFFu);
        return;
    }
    health -= value;
}

void Creature::SetTexture(AnimationSheet* sheet) {
    if (!sheet) {
        return;
    }
    // This is a new sprite, so a scale set on the old one is gone, and SetScale does nothing until
    // a sheet has been given.
    sprite = CreateSprite(Vec3(0.0f, 0.0f, 0.0f), sheet);
    sprite->SetFrame(0, false);
    if (phys) {
        phys->SetRadius(
            std::sqrt(sheet->cellWidth * sheet->cellWidth + sheet->cellHeight * sheet->cellHeight) *
            kRadiusPerDiagonal);
    }
    sprite->position.z = depth;
    sprite->ApplyDepth();
}

void Creature::SetScale(float s) {
    if (!sprite) {
        return;
    }
    sprite->SetScale(s, s);
    if (phys && sprite->sheet) {
        // The sphere follows the sheet's cell, never the scale; a resize waits out a collision.
        float w = sprite->sheet->cellWidth;
        float h = sprite->sheet->cellHeight;
        phys->SetRadius(kRadiusPerDiagonal * std::sqrt(w * w + h * h));
    }
}

void Creature::SetPositionKeepHome(const Vec3& p) {
    position = p;
    if (phys) {
        // The body must move too, or the next ReadBody would put the old position back.
        phys->SetPosition(p);
    }
}

bool Creature::DrawBody() {
    if (!sprite) {
        return false;
    }
    // Without a player state the distance is zero and the creature is drawn. Only the vertical
    // distance to the hero counts.
    float heroY = gPlayerState ? gPlayerState->HeroPosition.y : position.y;
    if (std::fabs(heroY - position.y) >= kDrawRange) {
        return false;
    }
    sprite->SetPosition(position);
    // The draw depth replaces the world z, so it is set after SetPosition and before ApplyDepth.
    sprite->position.z = depth;
    sprite->ApplyDepth();
    if (RendererInstance && RendererInstance->GetSpriteBatch()) {
        RendererInstance->GetSpriteBatch()->AddSorted(sprite.get());
    }
    return true;
}

bool Creature::Render() {
    // The hero is refused here, so this path never sets its drawnThisFrame.
    if (isHero || !DrawBody()) {
        return false;
    }
    drawnThisFrame = true;
    return true;
}
