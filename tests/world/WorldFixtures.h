/*
 * Gives world tests a ball entity with its own physics body and a fixture that runs engine, world
 * and entity manager together. A test adds balls, calls Step, then reads the counters and flags
 * the overrides have changed.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "world/Entity.h"
#include "world/EntityManager.h"
#include "world/PhysicsBody.h"
#include "world/PhysicsWorld.h"

// A sphere entity whose answers and counts the tests set and read.
class Ball : public Entity {
  public:
    // kind 3 puts it in the solid scene; nonSolid in the decoration space.
    explicit Ball(int category = kCategoryHostile, int kind = 0, bool nonSolid = false) : category(category) {
        phys = std::make_unique<PhysicsBody>();
        phys->Create(kind, nonSolid);
        // The body keeps a raw pointer to this ball, so the ball must stay at one address while
        // the body is in use.
        phys->SetUserData(this);
    }

    int GetCategory() override { return category; }
    bool OnCollide(Entity* other) override {
        ++touches;
        lastOther = other;
        return answer;
    }
    void Update(float dt) override {
        ++updates;
        // Copied before the hook runs, so onUpdate sees the body's current place.
        phys->GetPosition(position);
        if (onUpdate) {
            onUpdate(*this, dt);
        }
    }
    bool Render() override {
        ++renders;
        return drawAnswer;
    }
    Vec3* GetPosition() override { return &position; }
    void Kill() override { dead = true; }
    bool IsDead() override { return dead; }

    void Place(const Vec3& p) {
        position = p;
        if (phys->IsParked()) {
            phys->MoveParked(p);
        } else {
            phys->SetPosition(p);
        }
    }

    int category;
    std::unique_ptr<PhysicsBody> phys;
    Vec3 position;
    bool answer = false;
    bool drawAnswer = true;
    bool dead = false;
    int touches = 0;
    int updates = 0;
    int renders = 0;
    Entity* lastOther = nullptr;
    // A plain function pointer takes a lambda only if it captures nothing.
    void (*onUpdate)(Ball&, float) = nullptr;
};

// A running engine and a built world for each test.
class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(StartPhysicsEngine());
        ASSERT_TRUE(world.Init());
    }
    void TearDown() override {
        // Balls own their bodies, so they go before the world, and the world before the engine.
        manager.DeleteAll();
        world.Destroy();
        StopPhysicsEngine();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Entities update before the world moves, so a position copied in Ball::Update is the
            // one from before this step.
            manager.Update(0.016666f);
            world.Step(0.016666f);
        }
    }
    Ball* AddBall(const Vec3& at, int category = kCategoryHostile, int kind = 0, bool nonSolid = false) {
        auto* ball = new Ball(category, kind, nonSolid);
        ball->Place(at);
        manager.Add(ball);
        return ball;
    }

    PhysicsWorld world;
    EntityManager manager;
};
