/*
 * Checks how EntityManager numbers, updates, draws and deletes entities. The test entities append
 * to one shared list of strings, so a test can compare the exact order of updates, draws and
 * deletions. The fixture clears that list before each test and empties the manager after it.
 * Whatever is added to the manager is deleted by it, so tests create entities with new and delete
 * by hand only those that never reached it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Hooks.h"
#include "world/Entity.h"
#include "world/EntityManager.h"

namespace {

std::vector<std::string> events;

// Logs what happens to it; may spawn or kill during its update.
class Logged : public Entity {
  public:
    Logged(std::string tag, EntityManager* owner = nullptr) : tag(std::move(tag)), owner(owner) {}
    ~Logged() override {
        events.push_back("delete " + tag);
        // Runs whether or not the entity ever joined the draw set, so removing an entity that is
        // not in the set has to be harmless. Without an owner there is no manager to tell.
        if (owner) {
            owner->RemoveFromDrawSet(this);
        }
    }
    int GetCategory() override { return kCategoryEffect; }
    Vec3* GetPosition() override { return &position; }
    void Update(float) override {
        events.push_back("update " + tag);
        if (spawn && owner) {
            // Cleared before the child is made, so one update yields one child. The child starts
            // with its own flag off: "a" makes "a+", and "a+" makes nothing.
            spawn = false;
            owner->Add(new Logged(tag + "+", owner));
        }
        if (killOther) {
            killOther->Kill();
        }
    }
    bool Render() override {
        events.push_back("render " + tag);
        return draws;
    }
    // Only marks the entity. The deletion is left to the manager's next pass over it, which lets
    // one entity kill another in the middle of an update.
    void Kill() override { dead = true; }
    bool IsDead() override { return dead; }

    std::string tag;
    EntityManager* owner;
    Vec3 position;
    bool dead = false;
    bool spawn = false;
    bool draws = true;
    Entity* killOther = nullptr;
};

class Manager : public ::testing::Test {
  protected:
    void SetUp() override { events.clear(); }
    // Empties the manager while it still exists, because destructors of entities with an owner
    // call back into it. The deletions they log are wiped by the next SetUp.
    void TearDown() override { m.DeleteAll(); }
    EntityManager m;
};

TEST_F(Manager, IdsFollowInsertionAndUpdatesFollowIds) {
    auto* a = new Logged("a");
    auto* b = new Logged("b");
    auto* c = new Logged("c");
    EXPECT_EQ(m.Add(a), a);
    m.Add(b);
    m.Add(c);
    EXPECT_EQ(a->id, 0);
    EXPECT_EQ(c->id, 2);
    // Ids start at 0, so after three additions the next free one is 3.
    EXPECT_EQ(m.NextId(), 3);
    m.Update(0.016666f);
    EXPECT_EQ(events, std::vector<std::string>({"update a", "update b", "update c"}));
}

TEST_F(Manager, ADeadEntityIsDeletedWithoutAnUpdate) {
    auto* a = new Logged("a");
    a->dead = true;
    m.Add(a);
    m.Add(new Logged("b"));
    m.Update(0.016666f);
    // The dead entity's deletion takes the place of its update, and removing it in mid-pass does
    // not make the pass skip b.
    EXPECT_EQ(events, std::vector<std::string>({"delete a", "update b"}));
    EXPECT_EQ(m.Count(), 1u);
}

TEST_F(Manager, EntitiesMadeDuringThePassWaitForTheNextPass) {
    auto* a = new Logged("a", &m);
    a->spawn = true;
    m.Add(a);
    m.Add(new Logged("b", &m));
    m.Update(0.016666f);
    EXPECT_EQ(events, std::vector<std::string>({"update a", "update b"}));
    // The child is already counted, though the pass that made it did not update it. It took id 2,
    // which is why it comes last in the next pass.
    EXPECT_EQ(m.Count(), 3u);
    events.clear();
    m.Update(0.016666f);
    EXPECT_EQ(events, std::vector<std::string>({"update a", "update b", "update a+"}));
}

// A creature whose trigger reads an object list holding the same creature: every one spawns
// another at its first update.
EntityManager* spawnInto = nullptr;
int spawned = 0;

class Spawner : public Entity {
  public:
    Spawner() {
        TriggerRecord record;
        // Firing this action calls gHooks.ReadObjectList, which the test points at SpawnSelf. That
        // function ignores the path, so no such file has to exist.
        record.actions.push_back(TriggerAction{3, "Levels\\Cave\\self.map"});
        triggers.push_back(record);
    }
    int GetCategory() override { return kCategoryHostile; }
    Vec3* GetPosition() override { return &position; }
    void Update(float dt) override {
        ++updates;
        UpdateTriggers(dt);
    }
    static int updates;
    Vec3 position;
};
int Spawner::updates = 0;

bool SpawnSelf(const std::string&, int, float, float) {
    // Bounded, so a pass that never ends shows as a wrong count instead of a hang.
    if (spawned < 1000) {
        ++spawned;
        // The hook receives no manager, so the target has to come from a global that the test sets
        // before the first pass.
        spawnInto->Add(new Spawner());
    }
    return true;
}

TEST_F(Manager, ASelfSpawningTriggerChainEndsItsPass) {
    spawnInto = &m;
    spawned = 0;
    Spawner::updates = 0;
    gHooks.ReadObjectList = &SpawnSelf;
    m.Add(new Spawner());
    m.Update(0.016666f);
    EXPECT_EQ(Spawner::updates, 1);
    EXPECT_EQ(spawned, 1);
    // Each pass reaches the newest one once; the older ones wait out their trigger interval.
    m.Update(0.016666f);
    // The second pass updates the first spawner and its child, so updates go from 1 to 3. Only the
    // child fires its trigger, so spawned goes to 2 and the manager holds the original plus two.
    EXPECT_EQ(Spawner::updates, 3);
    EXPECT_EQ(spawned, 2);
    EXPECT_EQ(m.Count(), 3u);
    // The hook and the pointer are globals that outlive this fixture, so both are cleared before
    // the manager goes away.
    gHooks.ReadObjectList = nullptr;
    spawnInto = nullptr;
}

// Joins the draw set in its constructor, as trigger zones do.
class DrawnAtBirth : public Entity {
  public:
    // Joining here means an entity can be in the draw set before the manager owns it, or without
    // ever being added.
    explicit DrawnAtBirth(EntityManager& m) { m.AddToDrawSet(this); }
    int GetCategory() override { return kCategoryTriggerZone; }
    Vec3* GetPosition() override { return &position; }
    bool Render() override { return true; }
    Vec3 position;
};

TEST_F(Manager, AnEntityLeavesTheDrawSetWhenDestroyed) {
    // Deleted by its maker before it ever reached the manager.
    auto* early = new DrawnAtBirth(m);
    auto* kept = new DrawnAtBirth(m);
    m.Add(kept);
    ASSERT_TRUE(m.InDrawSet(early));
    delete early;
    // The entity is gone by now, so the lookup may use the pointer only as an address.
    EXPECT_FALSE(m.InDrawSet(early));
    EXPECT_EQ(m.Render(), 1);

    // A manager gone first leaves the entity nothing to reach.
    auto* orphan = new DrawnAtBirth(m);
    {
        EntityManager other;
        // Joining the second manager's set takes the entity out of the first. That manager is
        // destroyed at the closing brace while the entity lives on, and the delete below must not
        // reach back to it.
        other.AddToDrawSet(orphan);
        EXPECT_FALSE(m.InDrawSet(orphan)) << "one draw set at a time";
    }
    delete orphan;
    EXPECT_EQ(m.Render(), 1);
}

TEST_F(Manager, AKilledEntityStaysUntilTheNextPassReachesIt) {
    auto* a = new Logged("a");
    auto* b = new Logged("b");
    b->killOther = a;
    m.Add(a);
    m.Add(b);
    m.Update(0.016666f);
    // b kills a after the pass has already gone by a, so a survives this pass, dead but still
    // held.
    EXPECT_TRUE(m.Contains(a));
    // The next pass deletes a before it updates b, so b must let go of the pointer first or it
    // would call Kill on a deleted entity.
    b->killOther = nullptr;
    m.Update(0.016666f);
    EXPECT_EQ(events, std::vector<std::string>({"update a", "update b", "delete a", "update b"}));
    EXPECT_EQ(m.Count(), 1u);
}

TEST_F(Manager, DeleteAllResetsTheIdsOnlyWhenSomethingWasThere) {
    m.DeleteAll();
    m.Add(new Logged("a"));
    m.Add(new Logged("b"));
    m.DeleteAll();
    EXPECT_EQ(events, std::vector<std::string>({"delete a", "delete b"}));
    EXPECT_EQ(m.Count(), 0u);
    Entity* c = m.Add(new Logged("c"));
    EXPECT_EQ(c->id, 0);
    m.Add(new Logged("d"));
    m.DeleteAll();
    m.DeleteAll();
    // The second DeleteAll finds nothing to delete and leaves the numbering at its start.
    EXPECT_EQ(m.Add(new Logged("e"))->id, 0);
    EXPECT_EQ(m.NextId(), 1);
    // An empty set keeps counting.
    m.Update(0.016666f);
    m.Add(new Logged("f"))->Kill();
    m.Update(0.016666f);
    // e holds id 0 and f took id 1. Deleting f in a pass does not give its id back, so g gets 2;
    // only DeleteAll starts the count again.
    EXPECT_EQ(m.Add(new Logged("g"))->id, 2);
}

TEST_F(Manager, TheDrawSetDrawsInJoinOrderAndForgetsDeletedEntities) {
    EXPECT_EQ(m.Render(), 0);
    auto* a = new Logged("a", &m);
    auto* b = new Logged("b", &m);
    auto* c = new Logged("c", &m);
    b->draws = false;
    m.Add(a);
    m.Add(b);
    m.Add(c);
    m.AddToDrawSet(c);
    m.AddToDrawSet(a);
    m.AddToDrawSet(b);
    // Joining again neither adds a second entry nor moves the first, so the order stays c, a, b,
    // whatever the ids say.
    m.AddToDrawSet(a);
    // All three are asked to draw, but Render counts only those that return true, and b returns
    // false.
    EXPECT_EQ(m.Render(), 2);
    EXPECT_EQ(events, std::vector<std::string>({"render c", "render a", "render b"}));
    events.clear();
    c->Kill();
    m.Update(0.016666f);
    EXPECT_FALSE(m.InDrawSet(c));
    EXPECT_EQ(m.Render(), 1);
    EXPECT_EQ(events, std::vector<std::string>({"update a", "update b", "delete c", "render a", "render b"}));
    m.RemoveFromDrawSet(a);
    m.RemoveFromDrawSet(a);
    // Removing a twice does no harm. Only b is left in the set, and it draws nothing.
    EXPECT_EQ(m.Render(), 0);
}

TEST_F(Manager, AddingTwiceOrNothingChangesNothing) {
    EXPECT_EQ(m.Add(nullptr), nullptr);
    auto* a = new Logged("a");
    m.Add(a);
    m.Add(a);
    EXPECT_EQ(a->id, 0);
    EXPECT_EQ(m.Count(), 1u);
    // Neither the null nor the repeated addition uses up an id.
    EXPECT_EQ(m.NextId(), 1);
}

}  // namespace
