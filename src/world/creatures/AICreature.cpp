/*
 * Runs a creature's step: the base update, then path bookkeeping, then Think. RequestPath hands
 * the navigation graph pointers to this creature's own point buffer and status, and a later Update
 * reads the answer there: -1 is no answer yet, 0 is no path, and above 0 is the number of points.
 * Because of those pointers the destructor must withdraw a request that is still out. FleeSearch
 * and WanderDraw pick random walkable goals and feed them to RequestPath. The elite and level
 * methods change health, looks and charms, outside that cycle.
 */
#include "world/creatures/AICreature.h"

#include <algorithm>
#include <cmath>

#include "base/Hooks.h"
#include "base/Random.h"
#include "render/Sprite.h"
#include "world/ItemGenerator.h"
#include "world/NavGraph.h"
#include "world/PlayerState.h"
#include "world/charms/CharmCasting.h"

namespace {

// Farther out than any level reaches, and well inside what a float holds as a whole number.
constexpr float kCellLimit = 8388608.0f;
constexpr int kMaxPathPoints = 9;
constexpr float kStaleDistance = 200.0f;
constexpr int kFleeCandidates = 22;
constexpr int kFleeRedraws = 256;
constexpr int kWanderDraws = 21;

// Without a navigation graph nothing is walkable, so fleeing and wandering find no goal.
bool Walkable(int x, int y) {
    return gNavGraph && gNavGraph->IsWalkable(x, y);
}

}  // namespace

// Gives the low corner of the 128 unit cell that holds p. On false cx and cy are left as they
// were.
bool CellOf(const Vec3& p, int& cx, int& cy) {
    // Tested before the conversion, since casting NaN or a float too large for an int is
    // undefined.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) >= kCellLimit ||
        std::fabs(p.y) >= kCellLimit) {
        return false;
    }
    // Rounds first, then clears the low seven bits: 300 gives 256, and 127.6 becomes 128 rather
    // than falling into cell 0. Negative values go down, so -1 gives -128.
    cx = static_cast<int>(std::nearbyint(p.x)) & ~127;
    cy = static_cast<int>(std::nearbyint(p.y)) & ~127;
    return true;
}

// NaN, zero and negative ranges give 0. The cap is applied before the cast, so infinity gives
// 32767 instead of an undefined conversion.
int ClampRange(float range) {
    if (!(range > 0.0f)) {
        return 0;
    }
    return range >= 32767.0f ? 32767 : static_cast<int>(range);
}

float ClampResistance(float r) {
    if (!(r > 0.0f)) {
        return 0.0f;
    }
    return std::min(r, 1.0f);
}

// The sum of the two axis distances, not the straight line: a hero 30 across and 40 up is 70 away,
// not 50. Ranges compared with it must be meant that way.
float HeroDistance(const Vec3& p) {
    const Vec3 h = gPlayerState ? gPlayerState->HeroPosition : Vec3();
    return std::fabs(h.x - p.x) + std::fabs(h.y - p.y);
}

Vec3 TowardHero(const Vec3& p) {
    const Vec3 h = gPlayerState ? gPlayerState->HeroPosition : Vec3();
    Vec3 d(h.x - p.x, h.y - p.y, h.z - p.z);
    float length = d.Length();
    // At the hero's very position there is no direction, and dividing would give NaN.
    if (!(length > 0.0f)) {
        return Vec3();
    }
    return Vec3(d.x / length, d.y / length, d.z / length);
}

void PlayCreatureSound(int id) {
    if (gHooks.PlaySample) {
        gHooks.PlaySample(id);
    }
}

AICreature::AICreature(float d) : Creature(d) {}

AICreature::~AICreature() {
    // Only a request still out is withdrawn, and by its requester: an answered request's id may
    // already belong to another creature.
    if (requestLive && gNavGraph) {
        gNavGraph->Paths().Withdraw(&pathStatus);
    }
    requestLive = false;
    pathSlot = nullptr;
}

// Touching the hero or a hostile creature only sets the knock timer and a flag; the next Update
// that handles paths reads the flag and clears it.
bool AICreature::OnCollide(Entity* other) {
    if (!other) {
        return false;
    }
    int category = other->GetCategory();
    if (category == kCategoryHero || category == kCategoryHostile) {
        knockTimer = 0.2f;
        contactNow = true;
        return true;
    }
    if (category == kCategoryScenery) {
        return Creature::OnCollide(other);
    }
    return false;
}

void AICreature::Update(float dt) {
    Creature::Update(dt);
    int cx = 0;
    int cy = 0;
    bool inCell = CellOf(position, cx, cy);
    bool cellWalkable = inCell && Walkable(cx, cy);
    // Kept from the last good step, so a creature pushed onto a blocked cell still has a valid
    // start for its next path.
    if (cellWalkable) {
        lastWalkableCell[0] = cx;
        lastWalkableCell[1] = cy;
    }
    // Such a creature thinks at once; its contact flags and path answers are left unread.
    if (skipPaths) {
        Think(dt);
        return;
    }
    // True on the first step after a contact ends: touched in steps 1 to 3, the creature asks
    // again for its old goal in step 4, not while it is still being pushed.
    if (!contactNow && contactLastStep) {
        repathRequested = true;
    }
    contactLastStep = contactNow;
    contactNow = false;
    if (repathRequested) {
        // Drops an answer that has arrived but not been read, since RequestPath sets the status
        // back to -1. Think is skipped for this step.
        RequestPath(pathGoal.x, pathGoal.y, pathGoal.z);
        repathRequested = false;
        return;
    }
    if (pathStatus > 0) {
        requestLive = false;
        // The count comes from outside, so it is held to the size of the buffer before it is used
        // as an index limit.
        pathPointCount = std::min(pathStatus, static_cast<int>(pathPoints.size()));
        pathPending = false;
        pathStatus = -1;
        waypoints.clear();
        bool taken = true;
        // The creature may have moved while the path was sought. The path is dropped only when its
        // first point is over 200 away on both axes: from cell (256, 0) a start at (512, 0) is
        // kept, one at (512, 256) is not. Off walkable ground the test is left out.
        if (pathPointCount > 0 && cellWalkable) {
            const Vec3& p0 = pathPoints[0];
            taken = std::fabs(static_cast<float>(cx) - p0.x) <= kStaleDistance ||
                    std::fabs(static_cast<float>(cy) - p0.y) <= kStaleDistance;
        }
        if (taken && pathPointCount > 0) {
            moveState = MoveState::Turning;
            // The first point becomes the target directly; only the later ones are queued as
            // waypoints.
            moveTarget = pathPoints[0];
            for (int i = 1; i < pathPointCount; ++i) {
                AddWaypoint(pathPoints[static_cast<size_t>(i)]);
            }
        } else {
            moveState = MoveState::Stopped;
        }
    } else if (pathStatus == 0) {
        requestLive = false;
        pathStatus = -1;
        pathPending = false;
        moveState = MoveState::Stopped;
    }
    Think(dt);
}

void AICreature::RequestPath(float x, float y, float z) {
    pathGoal = Vec3(x, y, z);
    pathPointCount = 0;
    // Set before the request goes out, so an answer written during the call is not overwritten.
    pathStatus = -1;
    pathPending = true;
    if (!gNavGraph) {
        return;
    }
    // Starts from the last walkable cell and not from the position, which may be on blocked
    // ground.
    Vec3 from(static_cast<float>(lastWalkableCell[0]), static_cast<float>(lastWalkableCell[1]), 0.0f);
    pathSlot = gNavGraph->Paths().RequestPath(from, pathGoal, &pathPoints, kMaxPathPoints, &pathStatus);
    requestLive = true;
}

void AICreature::ResetAI() {
    // An answer that has arrived ends the request. One still out keeps requestLive set, so the
    // destructor can withdraw it.
    if (pathStatus >= 0) {
        requestLive = false;
    }
    pathPending = false;
    pathPointCount = 0;
    pathStatus = -1;
    waypoints.clear();
    moveState = MoveState::Stopped;
}

void AICreature::SetResistances(float cold, float heat) {
    coldResistance = ClampResistance(cold);
    heatResistance = ClampResistance(heat);
}

void AICreature::SetLevel(int l) {
    ScaleForLevel(l);
}

// The factor is 1 at level 3, 0.9 at level 1 and 1.35 at level 10. It multiplies the current
// maxHealth, so repeated calls compound: 100 set to level 10 twice gives 182.25.
void AICreature::ScaleForLevel(int l) {
    level = l;
    maxHealth = maxHealth * (0.85f + 0.05f * static_cast<float>(l));
    // A living creature is refilled; a dead one stays dead.
    if (health > 0.0f) {
        health = maxHealth;
    }
}

// A charm without a cast function gives 0, the same as a cast that made nothing.
float AICreature::CastAt(Entity* target) {
    CastFunction cast = CastFunctionOf(attackCharm);
    if (!cast) {
        return 0.0f;
    }
    return cast(this, target, 0);
}

namespace {

// One creature type's elite variant. Names, and tints under rule 1, are read with the same index,
// so their order must match. A tintRule other than 0 or 1 leaves the colour alone.
struct EliteRow {
    int typeId;
    float scale;
    float healthLow, healthHigh;
    const char* names[4];
    int nameCount;
    // 0: tints drawn as 0xFF96FF96, 0xFFFF9696 or none; 1: one tint per name.
    int tintRule;
    uint32_t tints[3];
    float coldLow, coldHigh;  // both 0: unchanged
    float heatLow, heatHigh;
};

const EliteRow kEliteRows[] = {
    {SAVE_PENGUIN1,
     0.8f,
     1.5f,
     2.2f,
     {"Penguin Mage", "Ice Follower", "Emperor Mage", "Frozen Peckster"},
     4,
     -1,
     {},
     0.2f,
     0.7f,
     0.0f,
     0.0f},
    {SAVE_DTURTLE,
     1.3f,
     2.0f,
     3.2f,
     {"Tunnel Borer", "Ancient Turtle", "Grand Turtle", "Old Sea Moss"},
     4,
     0,
     {},
     0.2f,
     0.3f,
     0.4f,
     0.7f},
    {SAVE_MANTA,
     1.3f,
     1.5f,
     2.2f,
     {"Far Caller", "Grumbling Eddie", "Flat Wing"},
     3,
     0,
     {},
     0.4f,
     0.7f,
     0.2f,
     0.3f},
    {SAVE_LOBSTER,
     0.9f,
     1.5f,
     2.2f,
     {"Fire Scavenger", "Burning Claws", "Flaming Shellback"},
     3,
     0,
     {},
     0.1f,
     0.2f,
     0.4f,
     0.7f},
    {SAVE_BEAR,
     1.2f,
     2.5f,
     3.5f,
     {"Tribal Leader", "Ice Wanderer", "Fire Rager"},
     3,
     1,
     {0xFFB36432u, 0xFF9696FFu, 0xFFDC4A10u},
     0.4f,
     0.7f,
     0.1f,
     0.2f},
    {SAVE_JELLY,
     1.3f,
     1.5f,
     1.9f,
     {"Rogue Stinger", "Frozen Tentacles", "Flying Shocker"},
     3,
     1,
     {0xFF96FF96u, 0xFF9696FFu, 0xFFFFFFDCu},
     0.5f,
     0.8f,
     0.0f,
     0.0f},
};

}  // namespace

void AICreature::TryBecomeElite() {
    if (noElite) {
        return;
    }
    if (Random::Range(0, 16) != 0) {
        return;
    }
    // Set before the row is looked up, so a type without a row still counts as elite but keeps its
    // name, size and health.
    elite = true;
    int type = GetTypeId();
    const EliteRow* row = nullptr;
    for (const EliteRow& r : kEliteRows) {
        if (r.typeId == type) {
            row = &r;
        }
    }
    if (!row) {
        return;
    }
    SetScale(row->scale);
    // A maximum of 100 with the range 1.5 to 2.2 becomes 150 to 220. It builds on the current
    // maximum, including earlier level scaling.
    maxHealth *= RandomFloat(row->healthLow, row->healthHigh);
    int pick = Random::Range(0, row->nameCount - 1);
    name = row->names[pick];
    if (row->tintRule == 0) {
        int t = Random::Range(0, 2);
        if (t < 2 && sprite) {
            sprite->SetColor(t == 0 ? 0xFF96FF96u : 0xFFFF9696u);
        }
    } else if (row->tintRule == 1 && sprite) {
        sprite->SetColor(row->tints[pick]);
    }
    if (row->coldHigh > 0.0f) {
        coldResistance = RandomFloat(row->coldLow, row->coldHigh);
    }
    if (row->heatHigh > 0.0f) {
        heatResistance = RandomFloat(row->heatLow, row->heatHigh);
    }
    // Index 2 is the third name in the bear row, so reordering those names would give the charm to
    // another one.
    if (type == SAVE_BEAR && pick == 2) {
        attackCharm = FIRE_BALL;
    }
    if (type == SAVE_JELLY) {
        static const int32_t kJellyCharms[3] = {ICE_SHARD, ICE_BREATH, STATIC_DISCHARGE};
        // Parallel to the jelly row's names: the first gets ICE_SHARD, the second ICE_BREATH, the
        // third STATIC_DISCHARGE. A fourth name would read past this array.
        attackCharm = kJellyCharms[pick];
    }
    health = maxHealth;
}

// Looks for a walkable goal within range on the side away from the hero. The old path is dropped
// first, so the creature stands still even when the search fails.
bool AICreature::FleeSearch(int range) {
    ResetAI();
    int mx = 0;
    int my = 0;
    // Serves only as a check that the position converts to int; the cell is replaced by the
    // rounded position below.
    if (!CellOf(position, mx, my)) {
        return false;
    }
    mx = static_cast<int>(std::nearbyint(position.x));
    my = static_cast<int>(std::nearbyint(position.y));
    Vec3 toward = TowardHero(position);
    for (int failures = 0; failures < kFleeCandidates; ++failures) {
        int ox = 0;
        int oy = 0;
        // Offsets toward the hero's side are drawn again; bounded, after which the last is taken.
        for (int redraw = 0; redraw < kFleeRedraws; ++redraw) {
            ox = Random::Range(-range, range);
            oy = Random::Range(-range, range);
            float length = std::sqrt(static_cast<float>(ox) * ox + static_cast<float>(oy) * oy);
            // The sign of the dot product tells the side. With the hero toward (1, 0), the offset
            // (30, 40) gives 0.6 and is drawn again, while (-30, 40) gives -0.6 and is kept. A
            // zero offset is accepted before it could divide by zero.
            if (length == 0.0f || (ox * toward.x + oy * toward.y) / length <= 0.0f) {
                break;
            }
        }
        int x = mx + ox;
        int y = my + oy;
        if (Walkable(x, y)) {
            RequestPath(static_cast<float>(x), static_cast<float>(y), 0.0f);
            return true;
        }
    }
    return false;
}

// Draws goals in a square around home: with home x 1000 and range 200, x lies from 800 to 1200.
// Unlike FleeSearch it leaves the current path alone until a goal is found. After a failure lastX
// and lastY hold the last rejected draw.
bool AICreature::WanderDraw(const Vec3& home, int range, int& lastX, int& lastY) {
    int hx = 0;
    int hy = 0;
    // An unusable home leaves the centre at 0, 0.
    if (CellOf(home, hx, hy)) {
        hx = static_cast<int>(home.x);
        hy = static_cast<int>(home.y);
    }
    for (int i = 0; i < kWanderDraws; ++i) {
        lastX = Random::Range(hx - range, hx + range);
        lastY = Random::Range(hy - range, hy + range);
        if (Walkable(lastX, lastY)) {
            RequestPath(static_cast<float>(lastX), static_cast<float>(lastY), 0.0f);
            return true;
        }
    }
    return false;
}
