/*
 * Watches a circle in the level and runs a list of callbacks when one of its tests passes.
 * Collision calls leave touch marks that the next Update reads and clears, so the touch tests
 * depend on OnCollide running between updates. Update gathers the built-in tests chosen by flags
 * and the added conditions into one decision, then RunActions calls the actions and closes the
 * zone's quest. A level-end action marks the zone, pauses the game and passes on its exit request,
 * after which the zone does not fire again.
 */
#include "world/objects/TriggerZone.h"

#include <algorithm>
#include <cmath>

#include "base/Hooks.h"
#include "base/Random.h"
#include "base/Services.h"
#include "render/AnimationSheet.h"
#include "render/Sprite.h"
#include "world/EntityManager.h"
#include "world/PhysicsBody.h"
#include "world/PlayerState.h"
#include "world/WorldMouse.h"
#include "world/objects/ObjectCommon.h"

namespace {

constexpr int kEnterCursor = 1;
constexpr int kNormalCursor = 2;

}  // namespace

TriggerZone::TriggerZone(bool once, float periodScale) : oneShot(once) {
    depth = kDepth;
    // A draw of 100 with periodScale 2 gives a period of 2.0. The random part means that zones
    // made with the same scale need not test in step.
    period = static_cast<float>(Random::Range(80, 120)) * periodScale * 0.01f;
    if (gEntityManager) {
        // The draw set is given this zone's bare address, so the destructor has to take it out
        // again.
        gEntityManager->AddToDrawSet(this);
    }
}

TriggerZone::~TriggerZone() {
    physics.reset();
    conditions.clear();
    sprite.reset();
    if (gEntityManager) {
        gEntityManager->RemoveFromDrawSet(this);
    }
}

void TriggerZone::SetFlags(int bits, float value) {
    // Bits add up over calls, but value serves one test per call: the hero distance comes first,
    // then the countdown, and the sphere is made only when bits holds neither. Tests that each
    // need a value are set in separate calls.
    flags |= bits;
    if (bits & kZoneHeroNear) {
        heroDistance = value;
    } else if (bits & kZoneCountdown) {
        countdownTotal = value;
    } else if (bits <= kZoneCreatureLeaves && !physics) {
        physics = MakeLiveBody(this);
        physics->SetPosition(position);
        physics->SetRadius(radius);
        physics->SetParked(true);
    }
}

void TriggerZone::SetRadius(float r) {
    // NaN fails the comparison and infinity fails isfinite, so both become 0, as does -5.
    radius = r >= 0.0f && std::isfinite(r) ? r : 0.0f;
    if (physics) {
        physics->SetRadius(radius);
    }
}

void TriggerZone::SetTexture(AnimationSheet* sheet) {
    sprite = objects::MakeSprite(sheet, 0);
    if (sprite) {
        objects::PlaceAtDepth(*sprite, depth);
    }
}

void TriggerZone::SetPosition(const Vec3& p) {
    position = p;
    // The zone's ODE body is always parked: what moves is its record's geom.
    if (physics) {
        physics->MoveParked(p);
    }
}

void TriggerZone::AddCondition(ZoneCallback callback, float threshold) {
    // Each condition has its own heap block because callbacks are given the address of its
    // threshold, which must not move when the vector grows.
    conditions.push_back(std::make_unique<Condition>(Condition{callback, threshold, false}));
}

void TriggerZone::AddAction(ZoneCallback callback, void* data) {
    actions.push_back(Action{callback, data});
}

void TriggerZone::AddLevelEndAction(LevelExitRequest request) {
    // The action keeps a raw pointer to the request. Growth of the vector moves the unique_ptrs,
    // not the requests, so pointers handed out earlier stay good as long as the zone lives.
    exitRequests.push_back(std::make_unique<LevelExitRequest>(std::move(request)));
    AddAction(LevelEndAction, exitRequests.back().get());
}

const LevelExitRequest* TriggerZone::ExitRequest() const {
    return exitRequests.empty() ? nullptr : exitRequests.front().get();
}

bool TriggerZone::FirstThreshold(float& out) const {
    if (conditions.empty()) {
        return false;
    }
    out = conditions.front()->threshold;
    return true;
}

bool TriggerZone::OnCollide(Entity* other) {
    if (dead || !other) {
        return false;
    }
    int category = other->GetCategory();
    if (category == kCategoryHero) {
        heroTouching = true;
        touchedNow = true;
    } else if (category == kCategoryHostile) {
        // When several hostile creatures touch the zone in one pass, the last one reported gives
        // the id.
        touchingCreatureId = other->id;
        touchedNow = true;
    }
    return false;
}

void TriggerZone::Update(float dt) {
    if (dead) {
        return;
    }
    if (sprite) {
        spinAngle += 365.0f * dt;
        if (spinAngle > 360.0f) {
            spinAngle = 0.0f;
        }
        Orientation o;
        o.FromAngle(spinAngle);
        sprite->SetOrientation(o);
    }
    bool fired = false;
    // The countdown starts at 0, so the periodic tests run at the first update and then once per
    // period.
    countdown -= dt;

    bool cursorInside = objects::Distance(WorldMouse, position) < radius;
    if (cursorInside) {
        if (gPlayerState) {
            gPlayerState->SetHoverInfo("Water Gate", 1.0f, true, false);
        }
        if (gServices) {
            gServices->SetCursor(kEnterCursor);
        }
    }
    if (countdown <= 0.0f) {
        countdown = period;
        if (flags & kZoneCountdown) {
            // With a period of 1 and a total of 2.5, the tests leave 1.5, then 0.5, then fire at
            // the third. The total then rests at 0, so the test passes again at each later period.
            countdownTotal -= period;
            if (countdownTotal <= 0.0f) {
                countdownTotal = 0.0f;
                fired = true;
            }
        }
        if ((flags & kZoneHeroNear) && gPlayerState) {
            float dx = gPlayerState->HeroPosition.x - position.x;
            float dy = gPlayerState->HeroPosition.y - position.y;
            if (std::sqrt(dx * dx + dy * dy) < heroDistance) {
                fired = true;
            }
        }
    }
    // A touch that lasts has touchedBefore set from the step before, so only its first step fires.
    if (touchedNow && !touchedBefore && touchingCreatureId >= 0 && (flags & kZoneCreatureEnters)) {
        fired = true;
    }
    bool leftHeld = objects::MouseHeld(0);
    if (cursorInside && heroTouching && (flags & kZoneClicked) && leftWasHeld && !leftHeld) {
        fired = true;
    }
    // The mark moves on before it is cleared; the other way round touchedBefore would be false at
    // every step and a lasting touch would fire each time.
    touchedBefore = touchedNow;
    touchedNow = false;

    bool conditionHeld = false;
    for (const auto& c : conditions) {
        if (!c->callback) {
            continue;
        }
        const bool holds = c->callback(this, touchingCreatureId, &c->threshold) > 0.0f;
        // A condition counts only after it has once failed. With a growth threshold of 2, a hero
        // of size 3 leaves it unarmed, while one of size 1 arms it and fires it on reaching 2.
        if (!c->armed) {
            c->armed = !holds;
        } else if (holds) {
            conditionHeld = true;
            break;
        }
    }
    // Nothing fires while the game is paused: the steps left in the frame in which a zone paused
    // it must not build a second exit panel over the first.
    const bool paused = gServices && gServices->IsPaused();
    if ((conditionHeld || fired) && !paused && !exitOffered) {
        RunActions();
        if (oneShot) {
            dead = true;
        }
    }
    // Cleared only after RunActions, which passes touchingCreatureId to the actions.
    heroTouching = false;
    touchingCreatureId = -1;
    leftWasHeld = leftHeld;
}

void TriggerZone::RunActions() {
    // An action must not add another to the same zone from here: push_back may reallocate the
    // vector under this loop.
    for (const Action& a : actions) {
        if (a.callback) {
            a.callback(this, touchingCreatureId, a.data);
        }
    }
    CompleteQuest();
}

// Takes the zone's quest off the log and records it as completed. Once the entry is gone a second
// firing finds nothing and leaves the log alone; an id of 0 means the zone has no quest.
void TriggerZone::CompleteQuest() {
    if (questId == 0 || !gPlayerState) {
        return;
    }
    PlayerState& ps = *gPlayerState;
    // The count comes from the save file: never search or shift past the log.
    int count = std::clamp<int>(ps.QuestCount, 0, kMaxQuests);
    int found = -1;
    for (int i = 0; i < count; ++i) {
        if (ps.Quests[i].Id == questId) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        return;
    }
    // Closes the gap and keeps the order: ids 4, 7, 9 with 7 completed become 4, 9, 9, and the
    // lowered count leaves the last copy outside the log.
    for (int i = found; i + 1 < count; ++i) {
        ps.Quests[i] = ps.Quests[i + 1];
    }
    ps.RecordCompletedQuest(questId);
    ps.QuestCount = count - 1;
}

bool TriggerZone::Render() {
    if (!sprite) {
        return false;
    }
    // SetPosition leaves the sprite alone, so it is brought along here, even when the hero is too
    // far away for it to be drawn.
    sprite->SetPosition(position);
    if (!objects::HeroNearOnY(position)) {
        return false;
    }
    objects::Queue(*sprite);
    return true;
}

// data is the threshold inside the zone's own condition. Without a player state the answer is 0,
// which also arms the condition.
float LevelEndGrowthCondition(TriggerZone*, int, void* data) {
    const float* threshold = static_cast<const float*>(data);
    return gPlayerState && threshold && gPlayerState->Size >= *threshold ? 1.0f : 0.0f;
}

float LevelEndEatsCondition(TriggerZone*, int, void* data) {
    const float* threshold = static_cast<const float*>(data);
    return gPlayerState && threshold && gPlayerState->MealsEaten >= *threshold ? 1.0f : 0.0f;
}

float LevelEndAction(TriggerZone* zone, int, void* data) {
    const auto* request = static_cast<const LevelExitRequest*>(data);
    if (zone) {
        // Set on the zone first, so that its later updates do not run the actions again once the
        // game is unpaused.
        zone->exitOffered = true;
    }
    if (gServices) {
        gServices->SetCursor(kNormalCursor);
        gServices->Pause();
    }
    if (request && gHooks.RequestLevelExit) {
        gHooks.RequestLevelExit(*request);
    }
    return 0.0f;
}
