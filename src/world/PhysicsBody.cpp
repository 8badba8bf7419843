/*
 * Ties a game object to one ODE body and one sphere geom, and keeps changes to them out of a
 * running collision. Create makes the pair in the current world and registers it there; the
 * destructor or the world's Destroy gives it up. Setters that affect the geom check their input,
 * then either queue the change through DeferWhileLocked or call their Do twin at once. RunDeferred
 * calls the same twins later, so they look at the handles again instead of relying on the earlier
 * check.
 */
#include "world/PhysicsBody.h"

#include <cmath>

#include "base/Debug.h"
#include "world/PhysicsWorld.h"

PhysicsBody::~PhysicsBody() {
    PhysicsWorld* owner = world;
    if (owner) {
        // Must come first: the world's set and queue hold plain pointers to this object, and a
        // later RunDeferred would call through them.
        owner->Forget(this);
    }
    if (owner && PhysicsWorld::SpacesLocked()) {
        // The geom stays in its space until the collision is over and may still be paired; its
        // owner may be gone by then, so it must no longer lead to it.
        if (geom) {
            dGeomSetData(geom, nullptr);
        }
        if (body) {
            dBodySetData(body, nullptr);
        }
        PhysicsWorld::Deferred d{};
        // The handles travel in the entry and its target stays null, so freeing them needs nothing
        // from this object once it is gone.
        d.op = PhysicsWorld::Op::Free;
        d.body = body;
        d.geom = geom;
        owner->Defer(d);
        return;
    }
    if (body) {
        dBodyDestroy(body);
    }
    if (geom) {
        dGeomDestroy(geom);
    }
}

void PhysicsBody::Create(int kind, bool nonSolid) {
    PhysicsWorld* current = gPhysicsWorld;
    if (geom) {
        DebugPrint("PhysicsBody made twice; keeping the first");
        return;
    }
    if (!current || !current->active) {
        DebugPrint("PhysicsBody made with no physics world; it stays empty");
        return;
    }
    dMassSetZero(&mass);
    body = dBodyCreate(current->world);
    dMassSetSphere(&mass, 5.0, 1.0);
    // nonSolid wins over kind: kind 3 with nonSolid true still lands in DecorSpace, which Step
    // does not collide.
    dSpaceID space = nonSolid ? DecorSpace : kind == kPhysicsKindScenery ? SolidSceneSpace : DynamicSpace;
    if (PhysicsWorld::SpacesLocked()) {
        // A space being collided cannot take a geom; it joins once the collision is over.
        geom = dCreateSphere(nullptr, 6.0);
        PhysicsWorld::Deferred d{};
        d.op = PhysicsWorld::Op::AddToSpace;
        d.target = this;
        d.space = space;
        current->Defer(d);
    } else {
        geom = dCreateSphere(space, 6.0);
    }
    dGeomSetBody(geom, body);
    dBodySetMass(body, &mass);
    dBodyEnable(body);
    world = current;
    current->bodies.insert(this);
}

void PhysicsBody::SetUserData(Entity* entity) {
    if (body) {
        dBodySetData(body, entity);
    }
    if (geom) {
        dGeomSetData(geom, entity);
    }
}

void PhysicsBody::SetParked(bool parked) {
    if (!geom) {
        return;
    }
    if (world && world->DeferWhileLocked(this, PhysicsWorld::Op::Park, Vec3(), 0.0f, parked)) {
        return;
    }
    DoSetParked(parked);
}

// Parking destroys the body and its velocity with it, while the geom stays where the body was.
// Unparking builds a new body at rest from the stored mass and the geom's position and user data.
// Asking for the present state does nothing.
void PhysicsBody::DoSetParked(bool parked) {
    if (parked) {
        if (!body) {
            return;
        }
        dBodyDestroy(body);
        body = nullptr;
        dGeomSetBody(geom, nullptr);
        return;
    }
    if (body || !geom || !world || !world->world) {
        return;
    }
    body = dBodyCreate(world->world);
    // The new body starts where the geom was parked, so unparking alone moves nothing.
    const dReal* at = dGeomGetPosition(geom);
    dBodySetPosition(body, at[0], at[1], at[2]);
    dBodySetMass(body, &mass);
    dBodyEnable(body);
    // Attached after the position is set, since a geom takes on its body's place and would
    // otherwise jump to the origin.
    dGeomSetBody(geom, body);
    dBodySetData(body, dGeomGetData(geom));
}

bool PhysicsBody::Finite(const Vec3& v, const char* what) const {
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) {
        return true;
    }
    // One report per body, whichever value was bad first; later bad values are dropped silently.
    if (!reportedBadValue) {
        reportedBadValue = true;
        DebugPrint(what);
    }
    return false;
}

void PhysicsBody::SetPosition(const Vec3& p) {
    if (!geom || !Finite(p, "PhysicsBody: a position that is not a number was ignored")) {
        return;
    }
    // A waiting unpark may give the body back before this runs, so the body is looked for then.
    if (world && world->DeferWhileLocked(this, PhysicsWorld::Op::Position, p)) {
        return;
    }
    DoSetPosition(p);
}

void PhysicsBody::DoSetPosition(const Vec3& p) {
    if (body) {
        dBodySetPosition(body, p.x, p.y, p.z);
    }
}

void PhysicsBody::GetPosition(Vec3& out) const {
    if (!body) {
        return;
    }
    const dReal* p = dBodyGetPosition(body);
    out = Vec3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
}

void PhysicsBody::GetLinearVelocity(Vec3& out) const {
    if (!body) {
        return;
    }
    const dReal* v = dBodyGetLinearVel(body);
    out = Vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

void PhysicsBody::SetLinearVelocity(const Vec3& v) {
    if (body && Finite(v, "PhysicsBody: a velocity that is not a number was ignored")) {
        dBodySetLinearVel(body, v.x, v.y, v.z);
    }
}

void PhysicsBody::AddForce(const Vec3& f) {
    if (body && Finite(f, "PhysicsBody: a force that is not a number was ignored")) {
        dBodyAddForce(body, f.x, f.y, f.z);
    }
}

void PhysicsBody::SetRadius(float r) {
    if (!geom) {
        return;
    }
    // The negated test also catches NaN, so -2, NaN and infinity all become 0.
    if (!(r >= 0.0f) || !std::isfinite(r)) {
        r = 0.0f;
    }
    if (world && world->DeferWhileLocked(this, PhysicsWorld::Op::Radius, Vec3(), r)) {
        return;
    }
    DoSetRadius(r);
}

void PhysicsBody::DoSetRadius(float r) {
    if (geom) {
        dGeomSphereSetRadius(geom, r);
    }
}

void PhysicsBody::SetMassScale(float s) {
    if (!body) {
        return;
    }
    if (!(s > 0.0f) || !std::isfinite(s)) {
        DebugPrint("PhysicsBody: a mass scale of zero or less was refused");
        return;
    }
    // Scales density, not size: 2 gives density 10 at radius 1, twice the starting mass. It counts
    // from the starting value, so two calls with 2 do not make 4. The result stays in mass for a
    // later unpark.
    dMassSetSphere(&mass, 5.0 * static_cast<double>(s), 1.0);
    dBodySetMass(body, &mass);
}

void PhysicsBody::MoveParked(const Vec3& p) {
    if (!geom || !Finite(p, "PhysicsBody: a position that is not a number was ignored")) {
        return;
    }
    if (world && world->DeferWhileLocked(this, PhysicsWorld::Op::MoveParked, p)) {
        return;
    }
    DoMoveParked(p);
}

// The choice is made when this runs: with a park queued ahead of it, the body is gone by now and
// the geom itself moves.
void PhysicsBody::DoMoveParked(const Vec3& p) {
    if (body) {
        dBodySetPosition(body, p.x, p.y, p.z);
    } else if (geom) {
        dGeomSetPosition(geom, p.x, p.y, p.z);
    }
}

// Leaves the world's set alone, because Destroy is walking it. With the pointers null, the
// destructor later finds nothing to free.
void PhysicsBody::Release() {
    if (body) {
        dBodyDestroy(body);
    }
    if (geom) {
        dGeomDestroy(geom);
    }
    body = nullptr;
    geom = nullptr;
    world = nullptr;
}

std::unique_ptr<PhysicsBody> MakeLiveBody(Entity* owner) {
    auto body = std::make_unique<PhysicsBody>();
    body->Create(0, false);
    body->SetUserData(owner);
    return body;
}

std::unique_ptr<PhysicsBody> MakeParkedBody(Entity* owner, int kind, bool nonSolid) {
    auto body = std::make_unique<PhysicsBody>();
    body->Create(kind, nonSolid);
    body->SetUserData(owner);
    // During a collision this queues behind Create's AddToSpace, so the body stays live until the
    // queue runs.
    body->SetParked(true);
    return body;
}
