/*
 * Builds the ODE world, steps it, finds what to draw and holds back changes that arrive while a
 * space is being collided. The engine must be started before Init, which then publishes the world
 * and spaces in the globals that PhysicsBody::Create reads. Step and RenderNearby raise lockDepth
 * around their collision passes, and meanwhile bodies send their geom changes to the queue instead
 * of to ODE. RunDeferred empties the queue once the count is back at zero. Destroy undoes Init,
 * and the same object can then be built again.
 */
#include "world/PhysicsWorld.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/Debug.h"
#include "world/Entity.h"
#include "world/PhysicsBody.h"

dWorldID gWorldHandle = nullptr;
dSpaceID DynamicSpace = nullptr;
dSpaceID SolidSceneSpace = nullptr;
dSpaceID DecorSpace = nullptr;
PhysicsWorld* gPhysicsWorld = nullptr;

namespace {

bool engineStarted = false;
// A count instead of a flag, so a pass begun inside another does not unlock the spaces when it
// ends.
int lockDepth = 0;

constexpr int kMaxContacts = 16;

// Bounce and soft ERP, infinite friction along the first direction only.
dSurfaceParameters SurfaceOfContacts() {
    dSurfaceParameters surface{};
    surface.mode = dContactBounce | dContactSoftERP;
    surface.mu = std::numeric_limits<double>::max();
    surface.mu2 = 0;
    surface.bounce = 0.3;
    surface.bounce_vel = 0.1;
    surface.soft_erp = 0.01;
    return surface;
}

// ODE calls this for pairs whose bounding boxes overlap and no exact test follows, so an entity
// just outside the probe's sphere can be drawn too. The probe carries no entity and is skipped.
void RenderNearbyCallback(void* data, dGeomID o1, dGeomID o2) {
    int* drawn = static_cast<int*>(data);
    for (dGeomID g : {o1, o2}) {
        auto* entity = static_cast<Entity*>(dGeomGetData(g));
        if (entity && entity->Render()) {
            ++*drawn;
        }
    }
}

}  // namespace

bool StartPhysicsEngine() {
    if (engineStarted) {
        return true;
    }
    if (!dInitODE2(0)) {
        DebugPrint("Physics engine failed to start");
        return false;
    }
    if (!dAllocateODEDataForThread(dAllocateMaskAll)) {
        DebugPrint("Physics engine has no data for this thread");
        dCloseODE();
        return false;
    }
    engineStarted = true;
    return true;
}

void StopPhysicsEngine() {
    if (!engineStarted) {
        return;
    }
    // The world goes first, as its handles cannot be freed after the library closes.
    if (gPhysicsWorld) {
        gPhysicsWorld->Destroy();
    }
    dCloseODE();
    engineStarted = false;
}

bool PhysicsEngineStarted() {
    return engineStarted;
}

PhysicsWorld::~PhysicsWorld() {
    Destroy();
    if (gPhysicsWorld == this) {
        gPhysicsWorld = nullptr;
    }
}

bool PhysicsWorld::SpacesLocked() {
    return lockDepth > 0;
}

bool PhysicsWorld::Init() {
    if (active || (gPhysicsWorld && gPhysicsWorld != this && gPhysicsWorld->active)) {
        DebugPrint("PhysicsWorld::Init on a built world refused; destroy it first");
        return false;
    }
    if (!engineStarted) {
        DebugPrint("PhysicsWorld::Init before the physics engine started refused");
        return false;
    }
    dRandSetSeed(kPhysicsRandSeed);
    world = dWorldCreate();
    gWorldHandle = world;
    dWorldSetGravity(world, 0, 0, 0);
    dWorldSetContactMaxCorrectingVel(world, 100);
    dWorldSetContactSurfaceLayer(world, 0.001);

    DynamicSpace = dHashSpaceCreate(nullptr);
    // Hash cells run from 2^8 = 256 to 2^11 = 2048 units.
    dHashSpaceSetLevels(DynamicSpace, 8, 11);
    dVector3 centre = {3200, 3200, 0, 0};
    dVector3 extents = {8192, 8192, 256, 0};
    SolidSceneSpace = dQuadTreeSpaceCreate(nullptr, centre, extents, 6);
    DecorSpace = dQuadTreeSpaceCreate(nullptr, centre, extents, 6);
    contactGroup = dJointGroupCreate(0);
    // Set before the probes are made, because Create does nothing without an active current world.
    gPhysicsWorld = this;
    active = true;

    auto makeProbe = [](int kind, bool nonSolid) {
        auto* probe = new PhysicsBody;
        probe->Create(kind, nonSolid);
        probe->SetUserData(nullptr);
        probe->SetRadius(500.0f);
        probe->SetParked(true);
        return probe;
    };
    probeSolid = makeProbe(kPhysicsKindScenery, false);
    probeDynamic = makeProbe(0, false);
    probeDecor = makeProbe(0, true);
    // The probes carry no entity, so the step's collisions would only find them and stop; they
    // take part in the draw pass alone.
    SetProbesEnabled(false);
    return true;
}

void PhysicsWorld::Destroy() {
    if (!active) {
        return;
    }
    // Each probe's destructor takes it out of bodies, so what is left afterwards belongs to
    // others.
    delete probeDynamic;
    delete probeSolid;
    delete probeDecor;
    probeDynamic = probeSolid = probeDecor = nullptr;
    if (!bodies.empty()) {
        // Entities should be gone by now; free their physics here so nothing is freed twice later.
        DebugPrint("PhysicsWorld destroyed while entities still hold bodies; freeing them");
        for (PhysicsBody* b : bodies) {
            b->Release();
        }
        bodies.clear();
    }
    // Must come before the spaces go: they destroy the geoms still in them, and a queued Free
    // would then destroy its geom twice. Entries for bodies released above find null handles and
    // do nothing.
    RunDeferred();
    dJointGroupDestroy(contactGroup);
    dSpaceDestroy(DynamicSpace);
    dSpaceDestroy(SolidSceneSpace);
    dSpaceDestroy(DecorSpace);
    dWorldDestroy(world);
    contactGroup = nullptr;
    world = nullptr;
    gWorldHandle = nullptr;
    DynamicSpace = SolidSceneSpace = DecorSpace = nullptr;
    active = false;
}

// With b null the pairs come from inside a; otherwise each pair has one geom from either space.
// ODE treats a space as a geom, hence the casts.
void PhysicsWorld::Collide(dSpaceID a, dSpaceID b, dNearCallback* callback) {
    ++lockDepth;
    if (b) {
        dSpaceCollide2(reinterpret_cast<dGeomID>(a), reinterpret_cast<dGeomID>(b), nullptr, callback);
    } else {
        dSpaceCollide(a, nullptr, callback);
    }
    --lockDepth;
}

// The passes cover dynamic against dynamic and scenery against dynamic; scenery is not tested
// against itself, and decoration not at all. Queued changes are applied before the quick step, so
// it works with up-to-date bodies. Contact joints last for one step; left in the group, old
// touches would keep pushing.
void PhysicsWorld::Step(float dt) {
    if (!active) {
        return;
    }
    Collide(DynamicSpace, nullptr, &NearCallback);
    Collide(SolidSceneSpace, DynamicSpace, &NearCallback);
    RunDeferred();
    dWorldQuickStep(world, static_cast<double>(dt));
    dJointGroupEmpty(contactGroup);
}

void PhysicsWorld::NearCallback(void*, dGeomID o1, dGeomID o2) {
    PhysicsWorld* self = gPhysicsWorld;
    if (!self || !self->active) {
        return;
    }
    dBodyID b1 = dGeomGetBody(o1);
    dBodyID b2 = dGeomGetBody(o2);
    if (b1 && b2 && dAreConnectedExcluding(b1, b2, dJointTypeContact)) {
        return;
    }
    dContact contacts[kMaxContacts];
    int n = dCollide(o1, o2, kMaxContacts, &contacts[0].geom, sizeof(dContact));
    if (n == 0) {
        return;
    }
    auto* e1 = static_cast<Entity*>(dGeomGetData(o1));
    auto* e2 = static_cast<Entity*>(dGeomGetData(o2));
    if (!e1 || !e2) {
        return;
    }
    // Both sides hear of the touch, whatever the first one answers.
    bool a = e1->OnCollide(e2);
    bool b = e2->OnCollide(e1);
    // One yes is enough for a solid contact, but a joint needs a body to push: two parked geoms
    // can touch and be told of it, yet get no joint.
    if (!(a || b) || (!b1 && !b2)) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        dContact& c = contacts[i];
        c.surface = SurfaceOfContacts();
        std::memset(c.fdir1, 0, sizeof c.fdir1);
        dJointID joint = dJointCreateContact(self->world, self->contactGroup, &c);
        // A null body stands for the fixed world. A body whose PhysicsBody was destroyed during
        // OnCollide still exists here, because its Free waits in the queue.
        dJointAttach(joint, b1, b2);
    }
}

int PhysicsWorld::RenderNearby() {
    if (!active) {
        return 0;
    }
    int drawn = 0;
    SetProbesEnabled(true);
    // Locked like a collision, so geom changes made from within Render are queued until all three
    // spaces are walked.
    ++lockDepth;
    // Decoration is queued first: a sprite sheet's pictures are drawn in queue order, so a sunken
    // copy of a rock lies under every solid piece of that sheet, not only under its own.
    dSpaceCollide2(probeDecor->Geom(), reinterpret_cast<dGeomID>(DecorSpace), &drawn, &RenderNearbyCallback);
    dSpaceCollide2(probeSolid->Geom(), reinterpret_cast<dGeomID>(SolidSceneSpace), &drawn,
                   &RenderNearbyCallback);
    dSpaceCollide2(probeDynamic->Geom(), reinterpret_cast<dGeomID>(DynamicSpace), &drawn,
                   &RenderNearbyCallback);
    --lockDepth;
    SetProbesEnabled(false);
    RunDeferred();
    return drawn;
}

void PhysicsWorld::SetProbesEnabled(bool enabled) {
    for (PhysicsBody* probe : {probeSolid, probeDynamic, probeDecor}) {
        if (enabled) {
            dGeomEnable(probe->Geom());
        } else {
            dGeomDisable(probe->Geom());
        }
    }
}

void PhysicsWorld::MoveProbes(const Vec3& point) {
    if (!active) {
        return;
    }
    for (PhysicsBody* probe : {probeDynamic, probeSolid, probeDecor}) {
        probe->MoveParked(point);
    }
}

void PhysicsWorld::Defer(const Deferred& d) {
    deferred.push_back(d);
}

// True means queued, and the caller must stop; false means nothing was stored and the caller makes
// the change itself.
bool PhysicsWorld::DeferWhileLocked(PhysicsBody* target, Op op, const Vec3& v, float f, bool flag) {
    if (!SpacesLocked()) {
        return false;
    }
    Deferred d{};
    d.op = op;
    d.target = target;
    d.v = v;
    d.f = f;
    d.flag = flag;
    deferred.push_back(d);
    return true;
}

void PhysicsWorld::Forget(PhysicsBody* body) {
    bodies.erase(body);
    // Free entries have a null target and stay, so handles already given up are still destroyed.
    deferred.erase(std::remove_if(deferred.begin(), deferred.end(),
                                  [body](const Deferred& d) { return d.target == body; }),
                   deferred.end());
}

// Applies the queue in call order, which matters: an unpark followed by a position places the new
// body, while a position ahead of the unpark finds no body and is dropped. The queue is swapped
// out first, so the loop walks a list that nothing can add to.
void PhysicsWorld::RunDeferred() {
    if (lockDepth > 0 || deferred.empty()) {
        return;
    }
    std::vector<Deferred> work;
    work.swap(deferred);
    for (const Deferred& d : work) {
        switch (d.op) {
            case Op::Park:
                d.target->DoSetParked(d.flag);
                break;
            case Op::Position:
                d.target->DoSetPosition(d.v);
                break;
            case Op::Radius:
                d.target->DoSetRadius(d.f);
                break;
            case Op::MoveParked:
                d.target->DoMoveParked(d.v);
                break;
            case Op::AddToSpace:
                if (d.target->geom) {
                    dSpaceAdd(d.space, d.target->geom);
                }
                break;
            case Op::Free:
                if (d.body) {
                    dBodyDestroy(d.body);
                }
                if (d.geom) {
                    dGeomDestroy(d.geom);
                }
                break;
        }
    }
}
