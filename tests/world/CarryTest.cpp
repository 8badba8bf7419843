/*
 * Steps a small world with a hero in it and checks what becomes of the things he takes in his
 * mouth: carried, spat out, stored, or kept there when a bubble shuts a gate. It also checks the
 * loot and the rewards of a defeat. The tests act by setting WorldMouse and the button flags in
 * `services` and then calling Step, so a press or release counts only once a step has seen it.
 * What is carried shows in the object's own flag and in the player's drag fields, and these two
 * can differ. Cheers and bursts are read back from the recording effects.
 */
#include <cmath>

#include "CreatureFixtures.h"
#include "ObjectsFixture.h"
#include "render/Sprite.h"
#include "world/objects/Gateway.h"
#include "world/objects/Loot.h"
#include "world/objects/Movable.h"
#include "world/objects/TreasureChest.h"

namespace {

// The hero as the level load makes it, among the objects.
class CarryTest : public ObjectsTest {
  protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        // The recorder belongs to the fixture, so TearDown has to uninstall it before it is
        // destroyed.
        InstallWorldEffects(&effects);
        hero = manager.CreatePlayer(33.0f);
        hero->isHero = true;
        hero->SetTexture(Sheet(8, 8, 128, 128));
        hero->SetTurnRate(450.0f);
        hero->SetSpeed(280.0f);
        hero->SetPositionKeepHome(Vec3(0, 0, 0));
        player.Hero = hero;
        player.HeroPosition = Vec3(0, 0, 0);
    }
    void TearDown() override {
        ObjectsTest::TearDown();
        // The registry is keyed by the addresses of creatures' cooldown fields. Left filled, it
        // would carry pointers to dead creatures into the next test.
        SpeechCooldowns.clear();
        InstallWorldEffects(nullptr);
    }
    Movable* Loose(const Vec3& at) {
        auto* m = new Movable(20.0f);
        manager.Add(m);
        m->SetTexture(Sheet(1, 1, 20, 20));
        m->SetPosition(at);
        return m;
    }
    // Left button down on the object until the hero has taken it.
    void PickUp(Movable& m) {
        // The object must lie within the hero's reach; the tests put it 40 to 50 units from him.
        // The button goes up without a step, so the release is first seen by the caller's next
        // Step.
        WorldMouse = m.position;
        services.left = true;
        Step(2);
        services.left = false;
    }
    // A chest beside the hero, pressed and let go with the cursor on it.
    TreasureChest* ClickedChest(const Vec3& at) {
        auto* c = new TreasureChest(20.0f, 12, 0);
        manager.Add(c);
        c->SetTexture(Sheet(16, 16, 32, 32));
        c->SetPosition(at);
        WorldMouse = at;
        services.left = true;
        Step(3);
        services.left = false;
        Step(1);
        return c;
    }
    // The mouth lies 128 x 0.75 x 0.48 = 46.08 units ahead of the hero along his facing. Facing
    // (1, 0) from the origin, that is (46.08, 0).
    Vec3 Mouth() const {
        float k = 128.0f * 0.75f * 0.48f;
        return Vec3(player.HeroPosition.x + hero->facing.x * k, player.HeroPosition.y + hero->facing.y * k,
                    0);
    }
    Vec3 BodyVelocity(Movable& m) {
        Vec3 v;
        m.Physics()->GetLinearVelocity(v);
        return v;
    }

    Creature* hero = nullptr;
    RecordingEffects effects;
};

TEST_F(CarryTest, CarriedObjectSitsInTheMouthAndIsSpatOnAFreshRightPress) {
    Movable* m = Loose(Vec3(40, 0, 0));
    services.right = true;  // already held when the hero takes it
    PickUp(*m);
    ASSERT_TRUE(m->carried);
    Step(3);
    Vec3 mouth = Mouth();
    EXPECT_NEAR(m->position.x, mouth.x, 0.5f);
    EXPECT_NEAR(m->position.y, mouth.y, 0.5f);
    EXPECT_FLOAT_EQ(m->GetSprite()->orientation.angle, hero->orientation.angle);
    EXPECT_TRUE(m->carried);  // the right button held since before is not a spit
    // The release needs steps of its own; without them the button would look held all along and
    // the next press would not be a fresh one.
    services.right = false;
    Step(2);
    EXPECT_TRUE(m->carried);
    services.right = true;
    Step(1);
    services.right = false;
    EXPECT_FALSE(m->carried);
    EXPECT_EQ(player.DragCallback, nullptr);
    EXPECT_FLOAT_EQ(m->GetSprite()->scale[0], 0.75f);
    Vec3 v = BodyVelocity(*m);
    EXPECT_NEAR(v.x, hero->facing.x * Movable::kSpitSpeed, 1.0f);
    EXPECT_NEAR(v.y, hero->facing.y * Movable::kSpitSpeed, 1.0f);
}

TEST_F(CarryTest, CarriedObjectDrawsFarFromTheHeroOnY) {
    Movable* m = Loose(Vec3(40, 0, 0));
    PickUp(*m);
    ASSERT_TRUE(m->carried);
    // Only the recorded hero position moves, so the object is suddenly 5000 units away on y.
    // Carried, it is drawn all the same; with the flag cleared by hand the same distance hides it.
    player.HeroPosition = Vec3(0, 5000, 0);
    EXPECT_TRUE(m->Render());
    m->carried = false;
    EXPECT_FALSE(m->Render());
}

TEST_F(CarryTest, StoredChestCheersOnceAndGoesWithoutADoubleFree) {
    TreasureChest* c = ClickedChest(Vec3(60, 0, 0));
    ASSERT_TRUE(c->IsDead());
    EXPECT_EQ(effects.Lines(), std::vector<std::string>{"Treasure!!"});
    EXPECT_EQ(effects.calls[0].frame, 1);
    // These steps may free the chest, so `c` is not touched again; only the recorded lines are.
    Step(2);
    EXPECT_EQ(effects.Lines().size(), 1u);
}

TEST_F(CarryTest, FullInventoryChestIsCarriedAndSpat) {
    ItemStorage& store = player.GetItemStorage();
    // With every slot marked as not free the chest cannot be stored, so the click that would open
    // it puts it in the hero's mouth instead.
    std::fill(std::begin(store.InventoryFree), std::end(store.InventoryFree), false);
    TreasureChest* c = ClickedChest(Vec3(60, 0, 0));
    ASSERT_TRUE(c->carried);
    EXPECT_EQ(player.DraggedItem, c);
    services.right = false;
    Step(1);
    services.right = true;
    Step(1);
    services.right = false;
    EXPECT_FALSE(c->carried);
    EXPECT_NEAR(BodyVelocity(*c).Length(), Movable::kSpitSpeed, 1.0f);
    EXPECT_TRUE(effects.Lines().empty());
}

// A bubble shutting a gate takes the carried object from the player but not from the hero's
// mouth; a right press still spits it, so it is never lost.
TEST_F(CarryTest, BubbleAtAGateLeavesTheCarriedObjectInTheMouth) {
    Movable* first = Loose(Vec3(40, 0, 0));
    PickUp(*first);
    ASSERT_EQ(player.DraggedItem, first);
    auto* gate = new ClamGateway(20.0f);
    manager.Add(gate);
    gate->SetTexture(Sheet(2, 1, 60, 60));
    gate->SetPosition(Vec3(600, 0, 0));
    gate->SetOpen(true);
    auto* bubble = Loose(Vec3(540, 0, 0));
    bubble->SetVelocity(Vec3(40, 0, 0));
    // Marks the loose object as a bubble for the gate; its velocity alone carries it from 540
    // towards the clam at 600.
    bubble->cruising = true;
    Step(60);
    EXPECT_FALSE(gate->open);
    EXPECT_EQ(player.DraggedItem, nullptr);
    EXPECT_TRUE(first->carried);
    player.Dragging = false;  // the player's update lets go once the button is up
    Movable* second = Loose(Vec3(40, 30, 0));
    PickUp(*second);
    EXPECT_EQ(player.DraggedItem, second);
    // The player now holds the second object while the first is still in the mouth, so one press
    // has to spit the first although it is no longer the dragged item.
    services.right = true;
    Step(1);
    services.right = false;
    Step(1);
    EXPECT_FALSE(first->carried);
    EXPECT_FALSE(first->IsDead());
    EXPECT_EQ(player.DragCallback, nullptr);  // the old object's spit cleared the new one's
}

TEST_F(CarryTest, LootSparklesMagentaWhenSomethingFellAndWhiteOtherwise) {
    // A fixed seed makes the 200 rounds the same on each run, so the check at the end that both
    // colours came up cannot fail by chance.
    Random::SeedWith(77);
    int magenta = 0;
    int white = 0;
    for (int i = 0; i < 200; ++i) {
        effects.calls.clear();
        size_t before = manager.Count();
        SpawnLoot(Vec3(100, 200, 0), 1.0f, 3, 0);
        bool chestOrCrystal = false;
        manager.ForEach([&](Entity* e) {
            chestOrCrystal = chestOrCrystal || e->GetCategory() == kCategoryTreasureChest ||
                             e->GetCategory() == kCategoryCrystal;
        });
        ASSERT_EQ(effects.Count("burst"), 1);
        const RecordingEffects::Call& burst = effects.calls.back();
        EXPECT_EQ(burst.text, "Textures/sparkle.png");
        EXPECT_FLOAT_EQ(burst.at.x, 100.0f);
        EXPECT_FLOAT_EQ(burst.at.y, 200.0f);
        EXPECT_EQ(burst.colour, chestOrCrystal ? 0xFFFF00FFu : 0xFFFFFFFFu);
        (chestOrCrystal ? magenta : white) += 1;
        // All but the hero goes after each round. A chest or crystal left over would be found in
        // the next round and make a white burst look wrong.
        manager.ForEach([&](Entity* e) {
            if (e != hero) {
                e->Kill();
            }
        });
        Step(1);
        EXPECT_EQ(manager.Count(), before);
    }
    EXPECT_GT(magenta, 0);
    EXPECT_GT(white, 0);
}

TEST_F(CarryTest, DefeatRewardCheersGivesExperienceAndDropsLoot) {
    auto* friendly = new Creature(20.0f);
    manager.Add(friendly);
    friendly->SetPositionKeepHome(Vec3(300, 300, 0));
    friendly->maxHealth = 400.0f;
    for (int seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Random::SeedWith(seed);
        effects.calls.clear();
        calls.sounds.clear();
        // Reset for each seed, so that the player's experience equals the number shown for this
        // one reward.
        player.Experience = 0;
        player.Level = 1;
        GrantDefeatReward(*friendly, Vec3(300, 300, 0), 10);
        EXPECT_FLOAT_EQ(friendly->speechCooldown, 2.5f);
        // The cooldown is registered by the address of the creature's field, and after many
        // rewards it is still there just once.
        EXPECT_EQ(SpeechCooldowns.count(&friendly->speechCooldown), 1u);
        ASSERT_GE(effects.calls.size(), 3u);
        const RecordingEffects::Call& cheer = effects.calls[0];
        EXPECT_EQ(cheer.kind, "float");
        EXPECT_EQ(cheer.text, "Friend Saved!");
        EXPECT_EQ(cheer.frame, 3);
        EXPECT_FLOAT_EQ(cheer.at.y, 350.0f);
        const RecordingEffects::Call& score = effects.calls[1];
        EXPECT_EQ(score.kind, "bare float");
        int xp = std::stoi(score.text);
        EXPECT_GE(xp, 28);  // trunc(10 x 0.35 + 25 + 400 x 0.01) = 32, give or take 4
        EXPECT_LE(xp, 36);
        EXPECT_EQ(player.Experience, xp);
        EXPECT_EQ(effects.Count("burst"), 1);
        ASSERT_GE(calls.sounds.size(), 2u);
        EXPECT_EQ(calls.sounds.front(), kFriendSavedSound);
        EXPECT_EQ(calls.sounds.back(), kLootSound);
    }
    // Takes the field's address out of the registry while the creature still exists.
    friendly->UnregisterSpeechCooldown();
}

}  // namespace
