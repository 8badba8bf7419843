#pragma once
#include <ode/ode.h>

#include <unordered_set>
#include <vector>

#include "base/VecMath.h"

class PhysicsBody;

// The program-wide handles every PhysicsBody is made in; null while no world is built.
extern dWorldID gWorldHandle;
extern dSpaceID DynamicSpace;
extern dSpaceID SolidSceneSpace;
extern dSpaceID DecorSpace;

// Starts the engine once (library and per-thread data); the shutdown stops it.
bool StartPhysicsEngine();
void StopPhysicsEngine();
bool PhysicsEngineStarted();

// The ODE world, its contact group, the three spaces and the probes that find what to draw.
class PhysicsWorld {
  public:
    PhysicsWorld() = default;
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Refused (false) when this or another world is active, or the engine is not started.
    bool Init();
    void Destroy();

    // One fixed step after the entity update: both collisions, the quick step, the joints emptied.
    void Step(float dt);
    // Asks every entity the probes touch to draw itself; returns how many drew.
    int RenderNearby();
    void MoveProbes(const Vec3& point);

    static void NearCallback(void* data, dGeomID o1, dGeomID o2);

    // While a space is being collided no geom may change; such changes wait until it is over.
    static bool SpacesLocked();

    bool IsActive() const { return active; }
    size_t LiveBodyCount() const { return bodies.size(); }

    dWorldID world = nullptr;
    dJointGroupID contactGroup = nullptr;
    bool active = false;
    PhysicsBody* probeSolid = nullptr;
    PhysicsBody* probeDynamic = nullptr;
    PhysicsBody* probeDecor = nullptr;

  private:
    friend class PhysicsBody;

    enum class Op { Park, Position, Radius, MoveParked, AddToSpace, Free };
    struct Deferred {
        Op op;
        PhysicsBody* target;
        Vec3 v;
        float f;
        bool flag;
        dBodyID body;
        dGeomID geom;
        dSpaceID space;
    };

    void Defer(const Deferred& d);
    // Queues a change of target while the spaces are locked; false when it may be made now.
    bool DeferWhileLocked(PhysicsBody* target, Op op, const Vec3& v, float f = 0.0f, bool flag = false);
    void Forget(PhysicsBody* body);
    void RunDeferred();
    void Collide(dSpaceID a, dSpaceID b, dNearCallback* callback);
    void SetProbesEnabled(bool enabled);

    std::unordered_set<PhysicsBody*> bodies;
    std::vector<Deferred> deferred;
};

// The program's world (the near callback and new bodies use it); Init also points it at the
// world being built, and a world clears it when it goes away.
extern PhysicsWorld* gPhysicsWorld;

// The seed of the engine's own generator, set at every Init so a scene steps the same way twice.
constexpr unsigned long kPhysicsRandSeed = 0;
