/*
 * Sets up a world in which a test can place creatures, and records what the rules ask for.
 * CreatureTest puts its own player state, services and manager in place, sends effects to
 * RecordingEffects and samples to a list, and seeds the generator so that runs repeat. Tests then
 * add creatures, step the world and read the records. A derived fixture must run this SetUp before
 * adding a hero or creatures of its own.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeServices.h"
#include "WorldFixtures.h"
#include "base/Hooks.h"
#include "base/Random.h"
#include "base/Services.h"
#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/Sprite.h"
#include "support/StandIns.h"
#include "world/PlayerState.h"
#include "world/WorldEffects.h"
#include "world/creatures/Creature.h"

// Every effect the rules asked for, in order.
class RecordingEffects : public WorldEffects {
  public:
    // One shape serves all kinds, so some fields are reused: a score keeps its number in frame,
    // and a burst keeps its sheet name in text.
    struct Call {
        std::string kind;
        Vec3 at;
        std::string text;
        int frame = 0;
        uint32_t colour = 0;
    };
    // The text arrives as a view, so it is copied to outlive the call.
    void HeroLine(const Vec3& p, std::string_view t, int32_t f) override {
        calls.push_back({"hero", p, std::string(t), f, 0});
    }
    void CreatureLine(const Vec3& p, std::string_view t, uint32_t c) override {
        calls.push_back({"creature", p, std::string(t), 0, c});
    }
    void ScoreSprites(const Vec3& p, int k) override { calls.push_back({"score", p, "", k, 0}); }
    // The sheet name becomes a std::string and so must not be null, whereas FloatingLine accepts
    // null and records it as "bare float".
    void ParticleBurst(const Vec3& p, uint32_t c, const char* sheet, float, bool) override {
        calls.push_back({"burst", p, sheet, 0, c});
    }
    void Bubble(float, const Vec3& p) override { calls.push_back({"bubble", p, "", 0, 0}); }
    void FloatingLine(const Vec3& p, std::string_view t, float, const char* sheet, int32_t f) override {
        calls.push_back({sheet ? "float" : "bare float", p, std::string(t), f, 0});
    }

    int Count(const std::string& kind) const {
        int n = 0;
        for (const Call& c : calls) {
            n += c.kind == kind ? 1 : 0;
        }
        return n;
    }
    // Spoken lines only. Floating text, bursts and bubbles are left out, so an empty result means
    // that nobody spoke.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const Call& c : calls) {
            if (c.kind == "hero" || c.kind == "creature") {
                out.push_back(c.text);
            }
        }
        return out;
    }

    std::vector<Call> calls;
};

// A grid sheet with no texture: frames for the sprite to step through.
inline std::unique_ptr<AnimationSheet> MakeSheet(int columns, int rows, float cellW, float cellH) {
    auto sheet = std::make_unique<AnimationSheet>();
    sheet->columns = columns;
    sheet->rows = rows;
    sheet->frameCount = columns * rows;
    sheet->frames.resize(static_cast<size_t>(sheet->frameCount));
    sheet->cellWidth = cellW;
    sheet->cellHeight = cellH;
    return sheet;
}

// A built world with the player's state, the fake program, the recorded effects and sounds.
class CreatureTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        standIns.Use(player).Use(services).Use(manager);
        InstallWorldEffects(&effects);
        sounds().clear();
        // The lambda captures nothing, so the list it fills has to be static. It therefore
        // outlives each test and is cleared just before.
        gHooks.PlaySample = [](int id) { sounds().push_back(id); };
        Random::SeedWith(1234);
    }
    void TearDown() override {
        // The base part goes first, so that the check below sees only timers still registered
        // after it.
        PhysicsTest::TearDown();
        EXPECT_TRUE(SpeechCooldowns.empty()) << "a speech timer outlived its creature";
        // A failed EXPECT doesn't end the function, so this keeps a leftover timer out of the next
        // test.
        SpeechCooldowns.clear();
        gHooks = Hooks{};
        InstallWorldEffects(nullptr);
        ActiveCamera = nullptr;
    }
    static std::vector<int>& sounds() {
        static std::vector<int> played;
        return played;
    }

    // Nothing here deletes the creature: the manager frees it in a step after Kill, and the
    // pointer is dead from then on.
    Creature* AddCreature(const Vec3& at) {
        auto* c = new Creature(20.0f);
        c->SetPositionKeepHome(at);
        manager.Add(c);
        return c;
    }
    // The hero as the level load makes it, with its sheet and camera.
    Creature* AddHero(const Vec3& at) {
        Creature* hero = manager.CreatePlayer(33.0f);
        // Until this is set, the new creature reports itself as hostile.
        hero->isHero = true;
        // Only raw pointers to the sheet and camera are passed on. The fixture owns both and keeps
        // them through the test.
        hero->SetTexture(heroSheet.get());
        hero->SetCamera(&camera);
        hero->SetTurnRate(450.0f);
        hero->SetSpeed(280.0f);
        hero->SetPositionKeepHome(at);
        player.Hero = hero;
        camera.Init(800, 600);
        camera.CenterOn(at);
        ActiveCamera = &camera;
        return hero;
    }
    // One frame's worth of the rules around the fixed steps.
    void Frame(float dt, int steps = 1) {
        Step(steps);
        player.Update(dt);
        player.Update(dt);
    }

    PlayerState player;
    FakeServices services;
    StandIns standIns;
    RecordingEffects effects;
    Camera camera;
    std::unique_ptr<AnimationSheet> heroSheet = MakeSheet(8, 8, 128.0f, 128.0f);
};
