#pragma once
#include <ode/ode.h>

#include <memory>

#include "base/VecMath.h"

class Entity;
class PhysicsWorld;

// Which space Create puts the sphere in: 3 (scenery) means the solid scene, anything else the
// dynamic space; a non-solid sphere always goes to the decoration space.
constexpr int kPhysicsKindScenery = 3;

// One ODE body with its sphere geom and mass. A parked body has no ODE body: its geom stays in its
// space as a static collider. Every operation that needs a body does nothing while parked.
class PhysicsBody {
  public:
    PhysicsBody() = default;
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    // Makes a live body of density 5 and radius 1 with a sphere geom of radius 6 in the current world.
    void Create(int kind, bool nonSolid);
    void SetUserData(Entity* entity);
    void SetParked(bool parked);
    void SetPosition(const Vec3& p);
    void GetPosition(Vec3& out) const;
    void GetLinearVelocity(Vec3& out) const;
    void SetLinearVelocity(const Vec3& v);
    void AddForce(const Vec3& f);
    void SetRadius(float r);
    void SetMassScale(float s);
    // Moves a parked geom (or the live body) to p without giving it a body of its own.
    void MoveParked(const Vec3& p);

    bool IsParked() const { return geom != nullptr && body == nullptr; }
    dBodyID OdeBody() const { return body; }
    dGeomID Geom() const { return geom; }
    const dMass& Mass() const { return mass; }

  private:
    friend class PhysicsWorld;

    // The ODE calls behind the operations that the space lock may defer.
    void DoSetParked(bool parked);
    void DoSetPosition(const Vec3& p);
    void DoSetRadius(float r);
    void DoMoveParked(const Vec3& p);
    // Frees the ODE objects and leaves the record empty (the world going away first).
    void Release();
    bool Finite(const Vec3& v, const char* what) const;

    dBodyID body = nullptr;
    dGeomID geom = nullptr;
    dMass mass{};
    PhysicsWorld* world = nullptr;
    mutable bool reportedBadValue = false;
};

// A live body for an object that moves (kind 0, solid), the owner its user data.
std::unique_ptr<PhysicsBody> MakeLiveBody(Entity* owner);
// A sphere for an object that stays where it is put: parked at once, the owner its user data.
std::unique_ptr<PhysicsBody> MakeParkedBody(Entity* owner, int kind, bool nonSolid);
