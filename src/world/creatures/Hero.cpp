// The dolphin's own step: banking frames, mouth and cast runs, strokes of thrust and the drift.
#include <cmath>

#include "base/Hooks.h"
#include "base/Random.h"
#include "base/SoundId.h"
#include "platform/pure/Crt.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "world/PhysicsBody.h"
#include "world/PlayerState.h"
#include "world/WorldEffects.h"
#include "world/WorldMouse.h"
#include "world/creatures/Creature.h"

namespace {

// Frames of the hero sheet.
constexpr int kRightStraight = 0;
constexpr int kLeftStraight = 8;
constexpr int kCastFirst = 16;
constexpr int kCastHeld = 24;
constexpr int kNeutral = 33;
constexpr int kMouthFirst = 34;

constexpr float kWeakStroke = 15540.0f;
constexpr float kStrongStroke = 35330.3f;
// The stroke clock counts down from 0.18 and thrust is applied while it is below 0.1, so a steady
// swim coasts for about 0.08 seconds and then pushes for about 0.1.
constexpr float kStrokeCycle = 0.18f;
constexpr float kStrokeThrustWindow = 0.1f;
constexpr float kMinimumDrift = 15.0f;
constexpr float kHeroDrag = -30.4f;

// The 64 x 64 square at the screen centre, where the camera keeps the hero.
bool InHeroBox(int x, int y) {
    return 368 < x && x < 432 && 268 < y && y < 332;
}

Vec3 Scaled(const Vec3& v, float s) {
    return Vec3(v.x * s, v.y * s, v.z * s);
}

}  // namespace

// Pictures come first, then the body, then steering. The early returns all sit in the steering
// part, so a hero without a target still banks, animates, drifts and publishes its position.
void Creature::UpdateHero(float dt) {
    ScreenMouse mouse = ReadScreenMouse();
    int cursorX = mouse.x;
    int cursorY = mouse.y;
    bool leftHeld = mouse.leftHeld;
    PlayerState* player = gPlayerState;
    bool levelRunning = player && player->LevelRunning;
    HeroControl& control = heroControl;

    // A click on the hero: released where it sat.
    if (!leftHeld && control.lastLeftDown && control.cursorWasOnHero && gHooks.PlaySample) {
        gHooks.PlaySample(kSoundDolphin1 + Random::Range(0, 4));
    }
    control.cursorWasOnHero = InHeroBox(cursorX, cursorY);
    control.lastLeftDown = leftHeld;

    // Banking: the lag angle trails the heading and picks the bank frame.
    float h = lagAngle - orientation.angle;
    // Wraps the gap into 0 to 360; above 180 the lag angle is behind on the low side. With lag
    // angle 350 and heading 10 the gap is 340, which gives w = 360 - 340 - 5 = 15. The 5 degrees
    // are a dead zone that keeps a nearly straight course unbanked.
    if (h > 360.0f) {
        h -= 360.0f;
    } else if (h < 0.0f) {
        h += 360.0f;
    }
    // The lag angle catches up at 85 percent of the turn rate, so a sustained full-rate turn opens
    // the gap and deepens the bank. Past w = 55 it is pinned 55 degrees from the heading.
    float lag = dt * turnRate * 0.85f;
    float w = 0.0f;
    int offset = kRightStraight;
    if (h > 180.0f) {
        offset = kLeftStraight;
        w = 360.0f - h - 5.0f;
        if (w <= 0.0f) {
            w = 0.0f;
            lagAngle += lag;
        } else if (w > 55.0f) {
            lagAngle = orientation.angle - 55.0f;
            w = 55.0f;
        } else {
            lagAngle += lag;
        }
    } else {
        w = h - 5.0f;
        if (w <= 0.0f) {
            w = 0.0f;
            lagAngle -= lag;
        } else if (w > 55.0f) {
            lagAngle = orientation.angle + 55.0f;
            w = 55.0f;
        } else {
            lagAngle -= lag;
        }
    }
    // A change of 3 degrees or less keeps the current picture; without this a steady bank would
    // zero strokeTimer on every step and cut the mouth run short.
    if (std::fabs(lastBank - w) > 3.0f) {
        lastBank = w;
        if (w >= 4.4f) {
            strokeTimer = 0.0f;
            // One frame per 4.4 degrees, up to 7 and back down: w = 20 gives 5, w = 40 gives 9 and
            // so 15 - 9 = 6, and the full 55 gives 12 and so 3.
            int k = plat::RoundHalfEven(static_cast<double>(w * 0.2272727f));
            if (k > 7) {
                k = 15 - k;
            }
            ShowFrame(offset + k);
            if (k > 6 && bubbleTimer <= 0.0f) {
                LeaveBubble();
            }
        } else if (ShownFrame() < kCastFirst) {
            ShowFrame(offset);
        }
    }

    // Mouth run.
    if (strokeTimer > 0.0f) {
        float t = strokeTimer - dt;
        if (t <= 0.0f) {
            strokeTimer = 0.0f;
            ShowFrame(kNeutral);
        } else {
            strokeTimer = t;
            ShowFrame(kMouthFirst + static_cast<int>(std::trunc(29.0f * (1.0f - 2.0f * t))));
        }
    }

    // Cast run: wind-up, hold, then the release once the cast is over.
    if (busy) {
        if (attackTimer <= 0.0f) {
            attackTimer += dt;
        }
        if (attackTimer > 0.0f) {
            attackTimer += dt;
            // The wind-up runs through frames 16 to 23 in 0.15 seconds. After that the timer
            // cycles between 0.15 and 0.2 until busy clears, so the release starts from about the
            // same point however long the cast was.
            if (attackTimer > 0.15f) {
                ShowFrame(kCastHeld);
                if (attackTimer > 0.2f) {
                    if (player) {
                        player->CastingFlag = false;
                    }
                    attackTimer = 0.15f;
                }
            } else {
                ShowFrame(kCastFirst + static_cast<int>(std::trunc(attackTimer * 16.0f * 3.33f)));
            }
        }
    } else if (attackTimer > 0.0f) {
        float t = attackTimer - 2.0f * dt;
        if (t <= 0.0f) {
            attackTimer = 0.0f;
            ShowFrame(kNeutral);
        } else {
            attackTimer = t;
            ShowFrame(kCastHeld + static_cast<int>(std::trunc(16.0f * (0.5f - 3.33f * t))));
        }
    }

    if (lagAngle > 360.0f) {
        lagAngle -= 360.0f;
    } else if (lagAngle < 0.0f) {
        lagAngle += 360.0f;
    }
    if (sprite) {
        sprite->SetOrientation(orientation);
    }

    bool bodied = phys && phys->OdeBody();
    if (bodied) {
        phys->GetPosition(position);
        position.z = 0.0f;
        phys->SetPosition(position);
    }
    if (player) {
        player->HeroPosition = position;
    }
    if (RendererInstance) {
        RendererInstance->UpdateBackdrop(position, dt, dt);
    }
    if (bodied) {
        phys->GetLinearVelocity(velocity);
        velocity.z = 0.0f;
        float length = velocity.Length();
        // Caps the speed, or keeps a slow hero drifting at 15 along its facing; during a cast, or
        // when the level is not running, it may slow further. The drag is computed from the
        // corrected velocity, so it has to come after.
        if (length > kMaxCreatureSpeed) {
            velocity = Scaled(velocity, kMaxCreatureSpeed / length);
        } else if (length <= kMinimumDrift && levelRunning && !busy) {
            velocity = Scaled(facing, kMinimumDrift);
        }
        phys->SetLinearVelocity(velocity);
        phys->AddForce(Scaled(velocity, kHeroDrag));
    }

    if (moveState == MoveState::Stopped) {
        if (waypoints.empty()) {
            return;
        }
        Effects().Bubble(depth, position);
        moveState = MoveState::Turning;
        moveTarget = waypoints.front();
        waypoints.pop_front();
    }
    // Takes one waypoint per step while moving, without waiting to arrive. From a stop with three
    // queued, the first step takes two and the next step takes the third, which then stays the
    // target.
    if (moveState != MoveState::Stopped && !waypoints.empty()) {
        moveTarget = waypoints.front();
        waypoints.pop_front();
    }

    Vec3 toTarget(moveTarget.x - position.x, moveTarget.y - position.y, moveTarget.z - position.z);
    float distance = toTarget.Length();
    Vec3 dir = distance > 0.0f ? Scaled(toTarget, 1.0f / distance) : Vec3();

    if (moveState == MoveState::Turning) {
        bool aligned = false;
        SteerToward(dir, dt, turnRate, 0.9999f, true, &aligned);
        // stopOnArrival makes the hero turn without setting off: once aligned it stops if no
        // command time is left or a cast is running, and otherwise swims on.
        if (aligned && stopOnArrival) {
            stopOnArrival = false;
            if (commandTimer <= 0.0f || busy) {
                moveState = MoveState::Stopped;
                if (bodied) {
                    phys->AddForce(Scaled(velocity, -30.0f));
                }
                return;
            }
        }
        if (aligned) {
            if (bubbleTimer <= 0.0f) {
                LeaveBubble();
            }
            moveState = MoveState::Cruising;
            currentThrust = kStrongStroke;
            if (knockTimer <= 0.0f && bodied) {
                phys->SetLinearVelocity(Scaled(facing, speed));
            }
        } else {
            // Zeroing the clock puts each turning step inside the thrust window, so the weak push
            // is continuous while turning. A casting hero turns without it.
            control.strokeClock = 0.0f;
            currentThrust = kWeakStroke;
            if (busy) {
                return;
            }
        }
    }

    commandTimer -= dt;
    if (commandTimer < 0.0f) {
        commandTimer = 0.0f;
        moveState = MoveState::Stopped;
        return;
    }

    if (moveState == MoveState::Cruising) {
        int shown = ShownFrame();
        if (shown == kRightStraight || shown == kLeftStraight || shown == kNeutral) {
            ShowFrame(kMouthFirst);
            strokeTimer = 0.5f;
        }
        bubbleTimer -= dt;
        if (bubbleTimer <= 0.0f) {
            LeaveBubble();
        }
    }

    control.strokeClock -= dt;
    if (control.strokeClock < kStrokeThrustWindow) {
        if (velocity.Length() < speed && bodied) {
            phys->AddForce(Scaled(facing, currentThrust));
        }
        if (control.strokeClock < 0.0f) {
            control.strokeClock = kStrokeCycle;
        }
    }

    if (distance > 20.0f && distance <= 60.0f) {
        commandTimer = 0.0f;
        moveState = MoveState::Stopped;
    }
}
