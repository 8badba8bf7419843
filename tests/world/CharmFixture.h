#pragma once
#include <cmath>
#include <vector>

#include "CreatureFixtures.h"
#include "base/Hooks.h"
#include "world/charms/CharmCasting.h"
#include "world/effects/Projectile.h"

// A creature that answers as a friend.
class FriendCreature : public Creature {
  public:
    explicit FriendCreature(float depth) : Creature(depth) {}
    int GetCategory() override { return kCategoryFriend; }
};

// The hero at (1000, 1000) facing east, warm, with the player's state and the recorded effects.
class CharmTest : public CreatureTest {
  protected:
    void SetUp() override {
        CreatureTest::SetUp();
        hero = AddHero(Vec3(1000, 1000, 0));
        player.HeroPosition = hero->position;
        player.Temperature = 200.0f;
        dialogues().clear();
        gHooks.OpenFriendDialogue = [](int conversation, Creature* who) {
            dialogues().push_back({conversation, who});
        };
    }
    struct Dialogue {
        int conversation;
        Creature* who;
    };
    static std::vector<Dialogue>& dialogues() {
        static std::vector<Dialogue> opened;
        return opened;
    }
    std::vector<Projectile*> Projectiles() const {
        std::vector<Projectile*> out;
        manager.ForEach([&](Entity* e) {
            if (auto* p = dynamic_cast<Projectile*>(e)) {
                out.push_back(p);
            }
        });
        return out;
    }
    // Every projectile gone by the next step, fade or not.
    void ClearProjectiles() {
        for (Projectile* p : Projectiles()) {
            p->Kill();
            p->fadeTimer = 0.0f;
        }
        Step();
    }
    // Ready to cast charm id from the first slot.
    void Select(int32_t charm) {
        player.CharmSlots[0] = charm;
        player.SelectedSlot = 0;
        player.CharmCooldown = 0.0f;
    }
    static bool Finite(const Vec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }

    Creature* hero = nullptr;
};
