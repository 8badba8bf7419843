/*
 * Plays out what the hero can do with treasure chests and gates, and what a defeated creature
 * drops. The mouse button, the cursor in WorldMouse and the hero's touch are the inputs; the
 * results are read from the objects, the player state and the list of sounds played. A chest acts
 * when the button is released, a gate while it is down. What the hero carries is shared between
 * the item's own flags and the player's drag fields, so tests that kill a carried item also clear
 * player.DraggedItem before the step that deletes it.
 */
#include <bit>
#include <limits>
#include <string>

#include "ObjectsFixture.h"
#include "base/Random.h"
#include "render/Sprite.h"
#include "world/objects/Crystal.h"
#include "world/objects/Gateway.h"
#include "world/objects/Loot.h"
#include "world/objects/Movable.h"
#include "world/objects/TreasureChest.h"

namespace {

// The helpers add each object to the manager, which from then on deletes it, and return a plain
// pointer that is good only until the pass after its Kill.
class TreasureTest : public ObjectsTest {
  protected:
    TreasureChest* Chest(const Vec3& at) {
        auto* c = new TreasureChest(20.0f, 10, 0);
        manager.Add(c);
        c->SetTexture(Sheet(16, 16, 32, 32));
        c->SetPosition(at);
        return c;
    }
    ClamGateway* Gate(const Vec3& at, uint32_t openKey, uint32_t closeKey) {
        auto* g = new ClamGateway(20.0f);
        manager.Add(g);
        g->SetTexture(Sheet(2, 1, 100, 100));
        g->SetPosition(at);
        g->SetKeysFromRecord(openKey, closeKey);
        return g;
    }
    // A key in the hero's mouth, as a pick-up leaves it.
    Movable* CarriedKey(int kind) {
        auto* k = new Movable(20.0f);
        manager.Add(k);
        k->SetTexture(Sheet(1, 1, 20, 20));
        // Far from the gates under test, so the key cannot touch one by itself; what counts for
        // its use is the cursor.
        k->SetPosition(Vec3(-3000, -3000, 0));
        k->keyKind = kind;
        k->carried = true;
        // Being carried is recorded twice, in the key and in these player fields. Using the key on
        // a gate has to undo both sides.
        player.Dragging = true;
        player.DraggedItem = k;
        player.DragCallback = UseCarriedItem;
        return k;
    }
    // Holds the button for some steps and then lets go for as many, so that both the press and the
    // release are seen by an update.
    void Click(int steps = 2) {
        services.left = true;
        Step(steps);
        services.left = false;
        Step(steps);
    }
};

TEST_F(TreasureTest, ReleasingTheButtonOnATouchedChestStoresItsItem) {
    TreasureChest* c = Chest(Vec3(500, 0, 0));
    // Copied now, because the chest is dead when the stored name is compared.
    std::string name(c->item.NameText());
    ASSERT_FALSE(name.empty());
    AddHero(Vec3(515, 0, 0));
    WorldMouse = Vec3(505, 10, 0);
    services.left = true;
    Step(4);
    EXPECT_FALSE(c->IsDead());  // pressing alone does nothing
    EXPECT_TRUE(c->showLabel);
    EXPECT_TRUE(calls.sounds.empty());
    size_t count = manager.Count();
    services.left = false;
    // One step only: the chest is already dead but not yet deleted, so its fields can still be
    // read below. After the three further steps the pointer must not be used.
    Step(1);
    ASSERT_TRUE(c->IsDead());
    EXPECT_EQ(calls.sounds, std::vector<int>{TreasureChest::kTreasureSound});
    EXPECT_EQ(c->Physics(), nullptr);
    ASSERT_NE(player.Storage, nullptr);
    EXPECT_FALSE(player.Storage->InventoryFree[0]);
    EXPECT_EQ(player.Storage->Inventory[0].NameText(), name);
    EXPECT_FALSE(player.Storage->Inventory[0].InWorld);
    EXPECT_FALSE(c->Render());
    Step(3);  // deleted by the next pass, its body already gone
    EXPECT_EQ(manager.Count(), count - 1);
    EXPECT_FALSE(player.Dragging);
}

TEST_F(TreasureTest, AChestThatCannotBeStoredIsCarriedInstead) {
    struct Case {
        const char* what;
        bool full;
        bool grotto;
    };
    for (Case k : {Case{"full inventory", true, false}, Case{"in the grotto", false, true}}) {
        SCOPED_TRACE(k.what);
        // Clears what the last case left in the player, so it has to come before the flag and the
        // full inventory are set up.
        player.Reset();
        player.GrottoFlag = k.grotto;
        if (k.full) {
            ItemStorage& store = player.GetItemStorage();
            std::fill(std::begin(store.InventoryFree), std::end(store.InventoryFree), false);
        }
        TreasureChest* c = Chest(Vec3(0, 0, 0));
        Ball* hero = AddHero(Vec3(15, 0, 0));
        WorldMouse = Vec3(0, 5, 0);
        Click();
        EXPECT_FALSE(c->IsDead());
        EXPECT_TRUE(c->carried);
        EXPECT_EQ(player.DraggedItem, c);
        EXPECT_TRUE(player.Dragging);
        EXPECT_TRUE(c->item.InWorld);
        EXPECT_TRUE(calls.sounds.empty());
        if (k.full) {
            EXPECT_FALSE(player.Storage->InventoryFree[35] ? true : false);
        } else {
            // Nothing was stored, so either the storage was never made or its first slot is still
            // free.
            EXPECT_TRUE(player.Storage == nullptr || player.Storage->InventoryFree[0]);
        }
        c->Kill();
        hero->Kill();
        // The next step deletes the chest, and the player would otherwise keep a pointer to it.
        player.DraggedItem = nullptr;
        Step(1);
    }
}

TEST_F(TreasureTest, LabelShowsNearTheCursorWhileTheLevelRuns) {
    TreasureChest* c = Chest(Vec3(0, 0, 0));
    struct Case {
        // Distance from the chest to the cursor, along y. The label's limit lies between 31 and
        // 33, and a stopped level hides the label even at 10.
        float cursor;
        bool running;
        bool label;
    };
    for (Case k :
         {Case{20, true, true}, Case{31, true, true}, Case{33, true, false}, Case{10, false, false}}) {
        SCOPED_TRACE(std::to_string(k.cursor) + (k.running ? " running" : " stopped"));
        player.LevelRunning = k.running;
        WorldMouse = Vec3(0, k.cursor, 0);
        Step(1);
        EXPECT_EQ(c->showLabel, k.label);
    }
    struct Colour {
        float q;
        uint32_t argb;
    };
    // Quality picks a band and does not blend: 20 and 49.9 share one grey, and 90 and 140 one
    // violet. White comes up twice, below the grey at 10 and above it at 55.
    const Colour colours[] = {{10, 0xFFFFFFFFu}, {20, 0xFFBEBEBEu}, {49.9f, 0xFFBEBEBEu}, {55, 0xFFFFFFFFu},
                              {60, 0xFFFFEE7Cu}, {85, 0xFFFF3217u}, {90, 0xFFA10DFFu},    {140, 0xFFA10DFFu}};
    for (const Colour& k : colours) {
        SCOPED_TRACE(k.q);
        EXPECT_EQ(QualityColour(k.q), k.argb);
    }
}

TEST_F(TreasureTest, ALongItemNameIsCutToItsField) {
    TreasureChest* c = Chest(Vec3(0, 0, 0));
    c->SetItemName(std::string(600, 'q'));
    // One place of the field is kept for the closing zero, so 600 letters are cut to kItemNameSize
    // - 1.
    EXPECT_EQ(c->item.NameText().size(), static_cast<size_t>(kItemNameSize - 1));
    EXPECT_EQ(c->item.Name[kItemNameSize - 1], '\0');
    // A chest has key kind -1, which is what lets it open a gate whose record word is all ones.
    EXPECT_EQ(c->keyKind, -1);
    EXPECT_TRUE(c->expires);
    EXPECT_EQ(c->GetTypeId(), SAVE_TREASURE);
}

TEST_F(TreasureTest, ClosedGateStopsTheHeroAndAnOpenOneLetsHimThrough) {
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        ClamGateway* g = Gate(Vec3(300, 0, 0), 1, 2);
        g->SetOpen(open);
        EXPECT_EQ(g->GetSprite()->frame, open ? 0 : 1);
        Ball* hero = AddHero(Vec3(150, 0, 0));
        hero->phys->SetLinearVelocity(Vec3(200, 0, 0));
        // 90 steps are 1.5 s, enough for 300 units at this speed. An unhindered hero would end
        // near 450, well past the gate at 300.
        Step(90);
        if (open) {
            EXPECT_GT(hero->position.x, 300.0f);
        } else {
            EXPECT_LT(hero->position.x, 300.0f - 50.0f);
        }
        g->Kill();
        hero->Kill();
        Step(1);
    }
}

TEST_F(TreasureTest, GateOpensWithItsKeyCarriedOntoItWithinTheUseWindow) {
    struct Case {
        const char* what;
        int key;
        float cursor;
        float afterTouch;  // seconds since the hero last touched the gate
        bool opens;
    };
    const Case cases[] = {
        {"its key at 40", 7, 40, 0.0f, true},
        {"its key at 60", 7, 60, 0.0f, false},
        {"its key 2 s after the touch", 7, 40, 2.0f, false},
        {"only the close key", 8, 40, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.sounds.clear();
        ClamGateway* g = Gate(Vec3(0, 0, 0), 7, 8);
        Ball touch(kCategoryHero);
        g->OnCollide(&touch);
        // Ages the touch with the button up and nothing carried, so these updates cannot use a
        // key. With 0 seconds the loop does not run and the touch is fresh.
        for (float t = 0.0f; t < c.afterTouch; t += 0.016666f) {
            g->Update(0.016666f);
        }
        Movable* k = CarriedKey(c.key);
        WorldMouse = Vec3(0, c.cursor, 0);
        services.left = true;
        // One update with the button down is enough: a gate does not wait for the release as a
        // chest does.
        g->Update(0.016666f);
        services.left = false;
        EXPECT_EQ(g->open, c.opens);
        EXPECT_EQ(g->GetSprite()->frame, c.opens ? 0 : 1);
        if (c.opens) {
            EXPECT_EQ(calls.sounds, std::vector<int>{Gateway::kOpenSound});
            EXPECT_EQ(player.DraggedItem, nullptr);
            EXPECT_EQ(player.DragCallback, nullptr);
            EXPECT_TRUE(k->released);
            EXPECT_FALSE(k->carried);
            EXPECT_EQ(g->openedBy, nullptr);  // an expiring key fades away on the gate
            EXPECT_FLOAT_EQ(k->lifetime, Movable::kFadeTime);
        } else {
            EXPECT_TRUE(calls.sounds.empty());
            EXPECT_EQ(player.DraggedItem, k);
        }
        g->Kill();
        k->Kill();
        player.DraggedItem = nullptr;
        Step(1);
    }
}

TEST_F(TreasureTest, CloseKeyClosesAnOpenGateOnceWhenItStays) {
    ClamGateway* g = Gate(Vec3(0, 0, 0), 7, 8);
    g->SetOpen(true);
    Ball touch(kCategoryHero);
    g->OnCollide(&touch);
    Movable* k = CarriedKey(8);
    // A key that does not expire stays on the gate and is remembered in closedBy, whereas the
    // expiring key in the test above fades away and leaves openedBy null.
    k->expires = false;
    WorldMouse = Vec3(10, 0, 0);
    services.left = true;
    g->Update(0.016666f);
    EXPECT_FALSE(g->open);
    EXPECT_EQ(g->closedBy, k);
    EXPECT_EQ(calls.sounds, std::vector<int>{Gateway::kCloseSound});
    // Opened again, it can no longer be closed by a key: one stays on it.
    g->SetOpen(true);
    // The touch is renewed and a second matching key is carried, with the button still down. That
    // leaves the key already on the gate as the reason it stays open.
    g->OnCollide(&touch);
    CarriedKey(8);
    g->Update(0.016666f);
    EXPECT_TRUE(g->open);
    services.left = false;
}

TEST_F(TreasureTest, ChestKeyOpensOnlyAGateWhoseRecordKeyIsAllOnes) {
    for (uint32_t word : {4294967295u, 0u}) {
        SCOPED_TRACE(word);
        ClamGateway* g = Gate(Vec3(0, 0, 0), word, 0);
        Ball touch(kCategoryHero);
        g->OnCollide(&touch);
        TreasureChest* c = Chest(Vec3(-900, 0, 0));
        c->carried = true;
        // Only DraggedItem is set, without Dragging or DragCallback; the gate goes by the item
        // itself.
        player.DraggedItem = c;
        WorldMouse = Vec3(0, 0, 0);
        services.left = true;
        g->Update(0.016666f);
        services.left = false;
        // The record word is read as a signed number, so 4294967295 becomes -1 and matches the
        // chest's key kind, while 0 stays 0 and does not.
        EXPECT_EQ(g->openKey, word == 0 ? 0 : -1);
        EXPECT_EQ(g->open, word != 0);
        g->Kill();
        c->Kill();
        player.DraggedItem = nullptr;
        Step(1);
    }
}

TEST_F(TreasureTest, DriftingBubbleShutsAnOpenGate) {
    ClamGateway* g = Gate(Vec3(200, 0, 0), 1, 2);
    g->SetOpen(true);
    Movable* carriedThing = CarriedKey(5);
    auto* bubble = new Movable(20.0f);
    manager.Add(bubble);
    bubble->SetTexture(Sheet(1, 1, 16, 16));
    bubble->SetPosition(Vec3(100, 0, 0));
    bubble->SetVelocity(Vec3(40, 0, 0));
    bubble->cruising = true;
    // Two seconds at 40 units a second take the bubble from 100 to about 180, close enough for its
    // sphere to meet that of the gate at 200.
    Step(120);
    EXPECT_FALSE(g->open);
    EXPECT_EQ(g->GetSprite()->frame, 1);
    // Shutting the gate also clears the player's drag fields, although the carried object had no
    // part in it.
    EXPECT_EQ(player.DraggedItem, nullptr);
    EXPECT_EQ(player.DragCallback, nullptr);
    // The object in the hero's mouth is left carried, though no longer the player's.
    EXPECT_TRUE(carriedThing->carried);
}

TEST_F(TreasureTest, LootDropsChestsCrystalsOrRocksWithASound) {
    struct Case {
        const char* what;
        uint8_t elite;
        int lowChests, highChests;  // of 400 defeats
    };
    // The bounds are wide, but the two kinds cannot be confused: 10 to 25 percent of normal
    // defeats give a chest, and 65 to 82.5 percent of elite ones.
    const Case cases[] = {{"normal", 0, 40, 100}, {"elite", 1, 260, 330}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fixed seed makes the drops repeat from run to run, so the counts cannot fail by
        // chance.
        Random::SeedWith(4242);
        int chests = 0;
        int crystals = 0;
        int rockDrops = 0;
        int bothChestAndCrystal = 0;
        for (int i = 0; i < 400; ++i) {
            calls.sounds.clear();
            SpawnLoot(Vec3(0, 0, 0), 1.0f, 5, c.elite);
            EXPECT_EQ(calls.sounds, std::vector<int>{kLootSound});
            int chest = 0, crystal = 0, rocks = 0;
            manager.ForEach([&](Entity* e) {
                if (auto* t = dynamic_cast<TreasureChest*>(e)) {
                    ++chest;
                    // The tag holds the bit pattern of the float passed to SpawnLoot, not its
                    // value turned into an integer: 1.0f is stored as 0x3F800000, not 1.
                    EXPECT_EQ(t->item.LootTag, std::bit_cast<uint32_t>(1.0f));
                    EXPECT_GE(t->item.BaseType, 1);
                    EXPECT_GE(std::abs(t->cruiseSpeed), 120.0f * 1.41f);
                } else if (auto* k = dynamic_cast<Crystal*>(e)) {
                    ++crystal;
                    EXPECT_TRUE(k->fireKind == 0.0f || k->fireKind == 1.0f);
                    EXPECT_EQ(k->heatSource, 0.0f);
                } else if (dynamic_cast<Movable*>(e)) {
                    ++rocks;
                }
            });
            EXPECT_LE(chest, 1);
            EXPECT_LE(rocks, 3);
            if (rocks > 0) {
                EXPECT_EQ(chest + crystal, 0);  // rocks only when nothing else fell
                ++rockDrops;
            }
            chests += chest;
            crystals += crystal;
            bothChestAndCrystal += chest && crystal;
            // ForEach visits everything in the manager, so one defeat's loot must be gone before
            // the next is counted.
            manager.DeleteAll();
        }
        EXPECT_GE(chests, c.lowChests);
        EXPECT_LE(chests, c.highChests);
        EXPECT_GT(crystals, 60);
        EXPECT_GT(bothChestAndCrystal, 0);
        EXPECT_GT(rockDrops, 0);
    }
}

// The loot bonus is a sum over saved items: one that is not a number drops loot as no bonus does.
TEST_F(TreasureTest, ALootBonusThatIsNotANumberDropsAsNoBonus) {
    auto chestsOf400 = [this](float bonus) {
        player.EquipmentBonus.Bonus14 = bonus;
        // Seeding again for each bonus gives the runs the same random numbers, which is what
        // allows the counts to be compared for equality.
        Random::SeedWith(4242);
        int chests = 0;
        for (int i = 0; i < 400; ++i) {
            SpawnLoot(Vec3(0, 0, 0), 1.0f, 5, 0);
            manager.ForEach([&](Entity* e) { chests += dynamic_cast<TreasureChest*>(e) ? 1 : 0; });
            manager.DeleteAll();
        }
        return chests;
    };
    const int none = chestsOf400(0.0f);
    EXPECT_GT(none, 0);
    EXPECT_EQ(chestsOf400(std::numeric_limits<float>::quiet_NaN()), none);
    // A defeat yields at most one chest, so 400 means that each of them dropped one.
    EXPECT_EQ(chestsOf400(std::numeric_limits<float>::infinity()), 400)
        << "a bonus past all bounds always drops";
    player.EquipmentBonus.Bonus14 = 0.0f;
}

}  // namespace
